// The options dialog driven by control names: company data, defaults and the default documents.
#include "MainShellFixture.h"

#include "common/clsIObjectDialog.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsCompany.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/Currency.h"
#include "shell/frmOptions.h"

#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace vb;

namespace {

// Adds four documents of three types to the Documents table. The two invoices share the
// description "Invoice", so the tests can tell them apart only by file name.
class OptionsDialogTest : public MainShellTest {
protected:
    void SetUp() override
    {
        MainShellTest::SetUp();
        dao::Database &db = modCommon::g_objApp->database();
        // Each row holds type, file name, description and details. Type 1 has one document, type 2
        // has two and type 3 has one; the Invoices count of 2 and the Function Sheets count of 1
        // below depend on this.
        const char *docs[][4] = {
            {"1", "fsheet6.fad", "Function Sheet", "The full function sheet"},
            {"2", "invoice.fad", "Invoice", "Lines by category"},
            {"2", "invoice2.fad", "Invoice", "The short invoice"},
            {"3", "proposal.fad", "Proposal", "A proposal"},
        };
        for (const auto &d : docs)
            db.execute(QStringLiteral("INSERT INTO [Documents] ([DocumentType], [FileName], [Description], [Details]) "
                                      "VALUES (?, ?, ?, ?)"),
                       {QString::fromLatin1(d[0]).toInt(), QString::fromLatin1(d[1]), QString::fromLatin1(d[2]),
                        QString::fromLatin1(d[3])});
    }

    // Loads the stored company and hands it to a new frmOptions. The hook is queued on modals
    // before DoModal, so it runs inside the modal loop with the dialog as its widget. The return
    // value is DoModal's result: 1 after OK and 2 after Cancel in these tests.
    int runOptions(testkit::ModalScript::Hook hook)
    {
        auto company = std::make_shared<clsCompany>();
        company->Load();
        frmOptions dialog;
        dialog.SetObject(company);
        modals.expect(QStringLiteral("frmOptions"), std::move(hook));
        return dialog.DoModal();
    }
    static ListCombo *combo(QWidget *w, const char *name)
    {
        return testkit::find<ListCombo>(w, QString::fromLatin1(name));
    }
    // Selects the row whose given column holds text. The ASSERT stops the hook on a missing text
    // instead of letting it select row -1.
    static void choose(QWidget *w, const char *name, int column, const QString &text)
    {
        ListCombo *c = combo(w, name);
        const int row = c->FindRow(column, text);
        ASSERT_GE(row, 0) << text.toStdString();
        c->SetListIndex(row);
    }
    // Returns the field of the first row the query yields, or a null QVariant when the table has
    // no rows. Options and Master are read here as one-row tables.
    QVariant stored(const char *table, const char *field)
    {
        auto rs = modCommon::g_objApp->database().openRecordset(
            QStringLiteral("SELECT [%1] FROM [%2]").arg(QString::fromLatin1(field), QString::fromLatin1(table)));
        return rs->eof() ? QVariant() : rs->value(0);
    }
};

TEST_F(OptionsDialogTest, OpensOnTheCompanyPageWithTheStoredValues)
{
    auto options = modCommon::g_objApp->Options();
    options->setDefaultAccountType(1);
    options->setTerms(QStringLiteral("Net 30"));
    options->setDefaultOnPremise(true);
    options->Save();
    // Runs inside the dialog. After the stored values are checked, typing "Guests arrive" (13
    // characters) into a label box with maxLength 10 leaves "Guests arr".
    runOptions([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Options"));
        EXPECT_EQ(combo(w, "acboAccountTypes")->Text(), QStringLiteral("Social"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtTerms")), QStringLiteral("Net 30"));
        EXPECT_EQ(combo(w, "acboTypes")->Text(), QStringLiteral("Function Sheets"));
        EXPECT_FALSE(testkit::find<QWidget>(w, QStringLiteral("fraLocation"))->isVisibleTo(w));
        EXPECT_TRUE(testkit::find<QRadioButton>(w, QStringLiteral("optOffPremise"))->isChecked());
        for (int i = 1; i <= 4; ++i) {
            auto *label = testkit::find<QLineEdit>(w, QStringLiteral("txtTime%1Label").arg(i));
            EXPECT_EQ(label->maxLength(), 10);
        }
        testkit::setText(w, QStringLiteral("txtTime1Label"), QStringLiteral("Guests arrive"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtTime1Label")), QStringLiteral("Guests arr"));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    // The location frame is hidden and opens on Off Premise, which OK stores.
    EXPECT_FALSE(modCommon::g_objApp->Options()->DefaultOnPremise());
    EXPECT_EQ(stored("Options", "DefaultOnPremise").toInt(), 0);
    // Time1Label is saved to Master, and it is saved as the cut text the box held when OK was
    // clicked.
    EXPECT_EQ(stored("Master", "Time1Label").toString(), QStringLiteral("Guests arr"));
}

// gone.fad has no row in Documents. The dialog still lists it, marked with a trailing '*', and OK
// saves it back unchanged.
TEST_F(OptionsDialogTest, DefaultDocumentsSurviveTypeChangesAndAnUnknownOneIsKept)
{
    auto options = modCommon::g_objApp->Options();
    options->setDefaultProposalDocument(QStringLiteral("gone.fad"));
    options->Save();
    const int result = runOptions([](QWidget *w) {
        auto *details = testkit::find<QLabel>(w, QStringLiteral("lblDetails"));
        choose(w, "acboTypes", 1, QStringLiteral("Invoices"));
        // There are two invoices and no stored invoice default, so nothing is selected (-1).
        EXPECT_EQ(combo(w, "acboDocuments")->ListCount(), 2);
        EXPECT_EQ(combo(w, "acboDocuments")->ListIndex(), -1);
        // The second of two documents with one description.
        choose(w, "acboDocuments", 1, QStringLiteral("invoice2.fad"));
        EXPECT_EQ(details->text(), QStringLiteral("The short invoice"));
        // Switching to Function Sheets and back to Invoices keeps invoice2.fad selected, so each
        // type's choice survives a change of type.
        choose(w, "acboTypes", 1, QStringLiteral("Function Sheets"));
        EXPECT_EQ(combo(w, "acboDocuments")->ListCount(), 1);
        choose(w, "acboTypes", 1, QStringLiteral("Invoices"));
        EXPECT_EQ(combo(w, "acboDocuments")->ColText(combo(w, "acboDocuments")->ListIndex(), 1),
                  QStringLiteral("invoice2.fad"));
        choose(w, "acboTypes", 1, QStringLiteral("Proposals"));
        // The unknown stored name is listed in row 0, but nothing is selected, so lblDetails stays
        // empty.
        EXPECT_EQ(combo(w, "acboDocuments")->ListIndex(), -1);
        EXPECT_EQ(details->text(), QString());
        EXPECT_TRUE(combo(w, "acboDocuments")->ColText(0, 0).endsWith(QLatin1Char('*')));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    // After OK, the invoice choice is saved and the unknown proposal name is kept. The function
    // sheet default, which was never chosen, stays empty.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(stored("Options", "DefaultInvoiceDocument").toString(), QStringLiteral("invoice2.fad"));
    EXPECT_EQ(stored("Options", "DefaultProposalDocument").toString(), QStringLiteral("gone.fad"));
    EXPECT_EQ(stored("Options", "DefaultFunctionSheetDocument").toString(), QString());
}

TEST_F(OptionsDialogTest, CancelLeavesCompanyAndOptionsUnchanged)
{
    // Read before the dialog opens so they can be compared after Cancel.
    const QVariant name = stored("Master", "CompanyName");
    const QVariant terms = stored("Options", "Terms");
    const int result = runOptions([](QWidget *w) {
        testkit::setText(w, QStringLiteral("txtCompany"), QStringLiteral("Changed Catering"));
        testkit::setText(w, QStringLiteral("txtTerms"), QStringLiteral("Cash only"));
        choose(w, "acboTypes", 1, QStringLiteral("Invoices"));
        choose(w, "acboDocuments", 1, QStringLiteral("invoice.fad"));
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    // After Cancel, neither the stored company and options nor the in-memory
    // DefaultInvoiceDocument changed.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(stored("Master", "CompanyName"), name);
    EXPECT_EQ(stored("Options", "Terms"), terms);
    EXPECT_EQ(modCommon::g_objApp->Options()->DefaultInvoiceDocument(), QString());
}

TEST_F(OptionsDialogTest, OkSavesBothAndTheMainWindowTakesTheNewName)
{
    loadMainWindow();
    // The dialog opens through the main window's Options tool, so the hook must be queued before
    // ClickTool. Afterwards the window title carries the new company name.
    modals.expect(QStringLiteral("frmOptions"), [](QWidget *w) {
        testkit::setText(w, QStringLiteral("txtCompany"), QStringLiteral("Harbour Feasts"));
        testkit::setText(w, QStringLiteral("txtAddress"), QStringLiteral("12 Quay Street\nPortsmouth, NH 03801"));
        testkit::find<MaskEdit>(w, QStringLiteral("amskPhone1"))->SetText(QStringLiteral("6035550101"));
        // The mask shows the ten digits as "(603) 555-0101", while Phone1 below stores the digits
        // only.
        EXPECT_EQ(testkit::find<MaskEdit>(w, QStringLiteral("amskPhone1"))->Text(), QStringLiteral("(603) 555-0101"));
        testkit::find<NumberEdit>(w, QStringLiteral("adblTaxRate"))->SetText(QStringLiteral("7.125"));
        testkit::find<NumberEdit>(w, QStringLiteral("alngNextInvoice"))->SetText(QStringLiteral("1500"));
        // Each box is clicked once from the new database's state; the nonzero ServiceChgOnLabor
        // and TaxOnFood checks below show that both end up on.
        testkit::click(w, QStringLiteral("achkLabor"));
        testkit::click(w, QStringLiteral("chkTaxOnFood"));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    window->ClickTool(QStringLiteral("Options"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("FEASTORA - Harbour Feasts"));
    clsCompany company;
    company.Load();
    EXPECT_EQ(company.CompanyName(), QStringLiteral("Harbour Feasts"));
    // City comes out of the second address line "Portsmouth, NH 03801", so the typed text is split
    // into parts on save.
    EXPECT_EQ(company.Address()->City(), QStringLiteral("Portsmouth"));
    EXPECT_EQ(company.NextInvoice(), 1500);
    EXPECT_EQ(company.Phone1(), QStringLiteral("6035550101"));
    // Compared as Currency, so 7.125 is checked by value and not as text.
    EXPECT_EQ(stored("Options", "SalesTaxRate").value<Currency>(), Currency::fromString(QStringLiteral("7.125")));
    EXPECT_NE(stored("Options", "ServiceChgOnLabor").toInt(), 0);
    EXPECT_NE(stored("Options", "TaxOnFood").toInt(), 0);
}

TEST_F(OptionsDialogTest, ARefusedSaveIsListedAndTheDialogStaysOpen)
{
    // A 60-character company name is refused on OK. A box titled "Validation Failure" with any
    // text is expected, the dialog stays open with the text intact, and Cancel then leaves the
    // stored name as before.
    const QVariant before = stored("Master", "CompanyName");
    boxes.expectContaining(QString()).title(QStringLiteral("Validation Failure"));
    runOptions([](QWidget *w) {
        testkit::setText(w, QStringLiteral("txtCompany"), QString(60, QLatin1Char('x')));
        testkit::click(w, QStringLiteral("cmdOK"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtCompany")).size(), 60);
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    EXPECT_EQ(stored("Master", "CompanyName"), before);
}

// An address dialog that records the text it was handed and changes the city.
class ScriptedAddress : public QDialog, public clsIObjectDialog<clsAddress> {
public:
    // DoModal opens no window and just returns m_result; here that is 1, which the options dialog
    // takes as accepted.
    ScriptedAddress(QStringList *seen, int result, QWidget *parent) : QDialog(parent), m_seen(seen), m_result(result) {}
    void SetObject(std::shared_ptr<clsAddress> address) override { m_address = std::move(address); }
    int DoModal() override
    {
        // Logs the full address as the options dialog handed it over, so the test sees how the
        // typed text was parsed into the address.
        m_seen->append(m_address->FullAddress());
        m_address->setCity(QStringLiteral("Dover"));
        return m_result;
    }

private:
    QStringList *m_seen;
    int m_result;
    std::shared_ptr<clsAddress> m_address;
};

TEST_F(OptionsDialogTest, TheAddressButtonHandsTheTypedTextToTheAddressDialog)
{
    QStringList seen;
    // The lambda captures seen by reference. The fixture does not know this name, so the test
    // unregisters it itself before seen goes out of scope.
    modForms::RegisterForm(QStringLiteral("frmAddressDetails"),
                           [&](QWidget *parent) -> QWidget * { return new ScriptedAddress(&seen, 1, parent); });
    runOptions([](QWidget *w) {
        auto *ok = testkit::find<QPushButton>(w, QStringLiteral("cmdOK"));
        auto *address = testkit::find<QPlainTextEdit>(w, QStringLiteral("txtAddress"));
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(address, &in);
        EXPECT_FALSE(ok->isDefault());
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(address, &out);
        EXPECT_TRUE(ok->isDefault());
        testkit::setText(w, QStringLiteral("txtAddress"), QStringLiteral("1 Main St\nSalem, MA 01970"));
        testkit::click(w, QStringLiteral("cmdAddress"));
        // Only the city changed: "Salem" became "Dover" and the rest of the text kept its form.
        EXPECT_EQ(address->toPlainText(), QStringLiteral("1 Main St\nDover, MA 01970"));
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    modForms::UnregisterForm(QStringLiteral("frmAddressDetails"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("1 Main St\nSalem, MA 01970")});
}

}  // namespace
