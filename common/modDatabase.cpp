/*
 * Fills the shared ListCombo controls and runs two single-record business operations. The
 * account-type and event-status lists are written out here, the department and unit lists come
 * from clsSystemCodes, and the venue, salesperson and sub-category lists come from clsQuery reads
 * over one table each. Each row is TAB-joined columns with the key first. The query loaders and
 * the two operations catch every failure and report it under their own name, so a caller is left
 * with at most a partly filled combo or a False.
 */
#include "common/modDatabase.h"

#include "common/modCommon.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsItem.h"
#include "ftora700/clsQuery.h"
#include "ftora700/clsSystemCodes.h"
#include "platform/controls/ListCombo.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Format.h"

namespace modDatabase {
namespace {

// Separates the columns of every row built here.
const QChar kTab = QLatin1Char('\t');

// An empty list keeps no selection, so index 0 is never set on a list without rows.
void selectFirstRow(ListCombo &combo)
{
    if (combo.ListCount() > 0)
        combo.SetListIndex(0);
}

// Clearing the text as well as the rows leaves no old value behind when Load finds no codes.
// Failures are not caught here; they pass through LoadItemDeptCombo and LoadUOMCombo to their
// callers.
void loadSystemCodes(ListCombo &combo, const QString &codeType)
{
    combo.Clear();
    combo.SetText(QString());
    clsSystemCodes codes;
    if (codes.Load(codeType)) {
        for (const auto &code : codes)
            combo.AddItem(code->Value());
    }
    selectFirstRow(combo);
}

QString fieldText(const clsQuery &query, const char *name)
{
    return vb::toText(query.Fields().Item(name).Value());
}

// Must run inside a catch handler, because AppError::fromCurrent reads the exception in flight;
// the procedure name goes into the message and the log line.
void reportUnexpected(const QString &procedure)
{
    modCommon::ShowUnexpectedError(AppError::fromCurrent().number(), procedure);
}

}  // namespace

void LoadItemDeptCombo(ListCombo &combo)
{
    loadSystemCodes(combo, QStringLiteral("ItemDept"));
}

void LoadUOMCombo(ListCombo &combo, bool labor)
{
    loadSystemCodes(combo, labor ? QStringLiteral("LaborUOM") : QStringLiteral("ItemUOM"));
}

void LoadSelectionSubCategoriesCombo(ListCombo &combo, const QString &parentKey, bool manualEntry)
{
    try {
        combo.Clear();
        combo.SetText(QString());
        // The manual-entry row comes before the query rows, and its key is the parent key with "z"
        // added; parent "A1" gives key "A1z".
        if (manualEntry)
            combo.AddItem(parentKey + QLatin1Char('z') + kTab + QStringLiteral("Manual Entry"));
        clsQuery query;
        query.setSource(QStringLiteral("ItemCategories"));
        query.Fields().Add(QStringLiteral("Key"), QStringLiteral("Key"), QString(), 0);
        query.Fields().Add(QStringLiteral("Description"), QStringLiteral("Description"), QString(), 0);
        // The parent key is bound as a parameter and is not spliced into the condition text.
        query.setWhere(QStringLiteral("ParentKey = ?"), {parentKey});
        if (query.Open()) {
            // The loop stops as soon as the cursor is past either end, so an empty result adds no
            // rows.
            while (!query.BOF() && !query.IsEOF()) {
                combo.AddItem(fieldText(query, "Key") + kTab + fieldText(query, "Description"));
                query.MoveNext();
            }
        }
        // Reached only when nothing failed; after a failure the combo keeps whatever rows were
        // already added and no row is selected.
        selectFirstRow(combo);
    } catch (...) {
        reportUnexpected(QStringLiteral("LoadSelectionSubCategoriesCombo"));
    }
}

void LoadAccountTypesCombo(ListCombo &combo)
{
    combo.Clear();
    combo.SetText(QString());
    combo.AddItem(QStringLiteral("0\tCorporate"));
    combo.AddItem(QStringLiteral("1\tSocial"));
    selectFirstRow(combo);
}

// Unlike the sub-category list, the typed text is not cleared and no row is selected after
// filling.
void LoadVenuesCombo(ListCombo &combo)
{
    try {
        combo.Clear();
        clsQuery query;
        query.setSource(QStringLiteral("Venues"));
        query.Fields().Add(QStringLiteral("VenueNum"), QStringLiteral("Venue ID"), QString(), 0);
        query.Fields().Add(QStringLiteral("VenueName"), QStringLiteral("Venue Name"), QString(), 0);
        if (query.Open()) {
            while (!query.BOF() && !query.IsEOF()) {
                combo.AddItem(fieldText(query, "VenueNum") + kTab + fieldText(query, "VenueName"));
                query.MoveNext();
            }
        }
    } catch (...) {
        reportUnexpected(QStringLiteral("LoadVenuesCombo"));
    }
}

void LoadEventStatusCombo(ListCombo &combo)
{
    // These rows have three columns: the key, a short code and the long text.
    combo.Clear();
    combo.AddItem(QStringLiteral("0\tPROP\tProposal"));
    combo.AddItem(QStringLiteral("1\tBNC\tBooked - No Contract"));
    combo.AddItem(QStringLiteral("2\tBWC\tBooked - With Contract"));
    combo.AddItem(QStringLiteral("3\tCXL\tCancelled"));
    combo.AddItem(QStringLiteral("4\tEXEC\tExecuted"));
    selectFirstRow(combo);
}

void LoadSalespersonCombo(ListCombo &combo)
{
    try {
        combo.Clear();
        clsQuery query;
        query.setSource(QStringLiteral("Employees"));
        query.Fields().Add(QStringLiteral("EmployeeID"), QStringLiteral("Employee ID"), QString(), 0);
        query.Fields().Add(QStringLiteral("LastName"), QStringLiteral("Last Name"), QString(), 0);
        query.Fields().Add(QStringLiteral("FirstName"), QStringLiteral("First Name"), QString(), 0);
        // Each row reads as ID, TAB, "Last, First"; for example 12 TAB "Smith, Ann".
        query.setWhere(QStringLiteral("IsSalesperson = 1"));
        if (query.Open()) {
            while (!query.BOF() && !query.IsEOF()) {
                combo.AddItem(fieldText(query, "EmployeeID") + kTab + fieldText(query, "LastName")
                              + QStringLiteral(", ") + fieldText(query, "FirstName"));
                query.MoveNext();
            }
        }
    } catch (...) {
        reportUnexpected(QStringLiteral("LoadSalespersonCombo"));
    }
}

// Loads the item, changes its sub-category and saves it with ApplyEdit; a failure in any of the
// three steps is reported and gives False.
bool ChangeSelectionSubCategory(qint64 selectionNum, const QString &subCategoryKey)
{
    try {
        clsItem item;
        item.Load(selectionNum);
        item.setSubCategory(subCategoryKey);
        item.ApplyEdit();
        return true;
    } catch (...) {
        reportUnexpected(QStringLiteral("ChangeSelectionSubCategory"));
        return false;
    }
}

// clsEvent::AssignInvoiceNumber does the work; this wrapper only turns a thrown failure into a
// reported message and False.
bool AssignInvoiceNumber(qint64 eventNum)
{
    try {
        clsEvent event;
        event.AssignInvoiceNumber(eventNum);
        return true;
    } catch (...) {
        reportUnexpected(QStringLiteral("AssignInvoiceNumber"));
        return false;
    }
}

}  // namespace modDatabase
