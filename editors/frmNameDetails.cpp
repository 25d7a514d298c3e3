/*
 * Runs the Name Details dialog over a shared clsName. SetObject attaches a name and lets its Valid
 * signal switch the OK button. DoModal resets and fills the controls, runs the dialog, and returns
 * 1 after OK or 2 after any other close. Prefix and suffix are editable lists, refilled from the
 * name class's known values on every run, and OK writes all five parts in one call.
 */
#include "editors/frmNameDetails.h"

#include "common/fpList20.h"
#include "common/modCommon.h"
#include "editors/EditorLayout.h"
#include "ftora700/clsName.h"
#include "platform/controls/ListCombo.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ListCombo *partList(QWidget *parent, const char *name, const QStringList &rows)
{
    auto *c = new ListCombo(parent);
    c->setObjectName(QString::fromLatin1(name));
    // Typed titles are taken as well as the listed ones.
    c->SetStyle(ListCombo::StyleDropDownCombo);
    c->setMinimumWidth(140);
    // The rows are kept as a dynamic property so that InitForm can refill the list on each run
    // without knowing which part it is.
    c->setProperty("rows", rows);
    return c;
}

QLineEdit *partBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Each typed part is limited to clsName::kMaxPart characters.
    e->setMaxLength(clsName::kMaxPart);
    return e;
}

// Selects the row that holds the value, or shows a value that is no row as typed text.
void showPart(ListCombo *list, const QString &value)
{
    fpList20::SelectListItem(*list, 0, value);
    if (list->Text() != value)
        list->SetText(value);
}

}  // namespace

frmNameDetails::frmNameDetails(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNameDetails"));
    setWindowTitle(QStringLiteral("Name Details"));

    acboPrefix = partList(this, "acboPrefix", clsName::KnownPrefixes());
    txtFirstName = partBox(this, "txtFirstName");
    txtMiddle = partBox(this, "txtMiddle");
    txtLastName = partBox(this, "txtLastName");
    acboSuffix = partList(this, "acboSuffix", clsName::KnownSuffixes());

    auto *frame = new QGroupBox(this);
    auto *form = new QFormLayout(frame);
    form->addRow(QStringLiteral("&Prefix:"), acboPrefix);
    form->addRow(QStringLiteral("&First:"), txtFirstName);
    form->addRow(QStringLiteral("&Middle:"), txtMiddle);
    form->addRow(QStringLiteral("&Last:"), txtLastName);
    form->addRow(QStringLiteral("S&uffix:"), acboSuffix);

    EditorLayout::partsDialog(this, frame, &cmdOK, &cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmNameDetails.cmdOK"), [this] { cmdOK_Click(); }));
    // Cancel closes without touching m_iResult, so DoModal returns 2.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmNameDetails::SetObject(std::shared_ptr<clsName> object)
{
    // The previous name's Valid connection is dropped first, so a name that is no longer attached
    // cannot toggle OK; a null object leaves no connection.
    disconnect(m_valid);
    m_objThis = std::move(object);
    if (m_objThis)
        m_valid = connect(m_objThis.get(), &clsName::Valid, cmdOK, &QPushButton::setEnabled);
}

int frmNameDetails::DoModal()
{
    // The result is reset on each call, so an OK from an earlier run cannot carry over.
    m_iResult = 2;
    InitForm();
    DisplayObject();
    ui::runModal(this);
    return m_iResult;
}

void frmNameDetails::InitForm()
{
    txtFirstName->clear();
    txtMiddle->clear();
    txtLastName->clear();
    for (ListCombo *list : {acboPrefix, acboSuffix}) {
        list->Clear();
        for (const QString &row : list->property("rows").toStringList())
            list->AddItem(row);
        // Index -1 leaves no row selected until DisplayObject selects or types the stored value.
        list->SetListIndex(-1);
    }
    // OK starts enabled, and only a later Valid signal from the name can disable it.
    cmdOK->setEnabled(true);
}

void frmNameDetails::DisplayObject()
{
    // With no name attached, the controls stay as InitForm left them.
    if (!m_objThis)
        return;
    showPart(acboPrefix, m_objThis->Prefix());
    txtFirstName->setText(m_objThis->FirstName());
    txtMiddle->setText(m_objThis->MiddleName());
    txtLastName->setText(m_objThis->LastName());
    showPart(acboSuffix, m_objThis->Suffix());
}

void frmNameDetails::cmdOK_Click()
{
    if (!m_objThis)
        return;
    // Prefix and suffix are trimmed, while the first, middle and last names are passed exactly as
    // typed.
    m_objThis->setAllParts(acboPrefix->Text().trimmed(), txtFirstName->text(), txtMiddle->text(), txtLastName->text(),
                           acboSuffix->Text().trimmed());
    m_iResult = 1;
    ui::endModal(this, 1);
}
