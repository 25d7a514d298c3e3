/*
 * Builds the employee editor on the shared record-editor frame. The constructor creates each input
 * with a callback that hands its value to the matching clsEmployee setter, then lays the inputs
 * out on the General and Personal pages. InitForm resets every control to an empty or default
 * state, and DisplayObject copies the current record into the controls. The mail and letter
 * actions read the record's e-mail, name and address.
 */
#include "editors/frmEmployee.h"

#include "common/modForms.h"
#include "editors/EditorLayout.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/Clock.h"

#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The toolbar keys include Mail and MSWord, and the actions enable mail and letter;
// CreateMailMessage and WriteLetter below serve them. The pages string gives one tab per
// "|"-separated caption, reached below as Page(0) and Page(1).
EditorFrame::Setup employeeSetup()
{
    EditorFrame::Setup s;
    s.formName = QStringLiteral("frmEmployee");
    s.captionWord = QStringLiteral(" Employee");
    s.savePrompt = QStringLiteral("Save changes to this employee?");
    s.area = QStringLiteral("Employees");
    s.toolKeys = {QStringLiteral("New"),  QStringLiteral("Save"),   QStringLiteral("Close"),
                  QStringLiteral("Mail"), QStringLiteral("MSWord"), QStringLiteral("Help")};
    s.pages = QStringLiteral("&General|&Personal");
    s.saveCloseCaption = QStringLiteral("Save And Close");
    s.actions = EditorFrame::ActionMail | EditorFrame::ActionLetter;
    return s;
}

}  // namespace

frmEmployee::frmEmployee(QWidget *parent) : RecordEditor(employeeSetup(), parent)
{
    // ---- General
    txtName = textBox("txtName", 80, [this](const QString &t) { m_objThis->Name()->setFullName(t); });
    // editName receives both the display box and the record's own name object, so the parts are
    // edited on the record itself.
    cmdName = button("cmdName", QStringLiteral("Name..."), [this] { editName(txtName, m_objThis->Name()); });
    txtAddress = memoBox("txtAddress", 256, [this](const QString &t) { m_objThis->Address()->setFullAddress(t); });
    // The height fits four text lines plus 12 pixels; for example, a line spacing of 16 gives 16 *
    // 4 + 12 = 76 pixels.
    txtAddress->setFixedHeight(txtAddress->fontMetrics().lineSpacing() * 4 + 12);
    cmdAddress =
        button("cmdAddress", QStringLiteral("Address..."), [this] { editAddress(txtAddress, m_objThis->Address()); });
    txtPosition = textBox("txtPosition", 40, [this](const QString &t) { m_objThis->setPosition(t); });
    txtDepartment = textBox("txtDepartment", 40, [this](const QString &t) { m_objThis->setDepartment(t); });
    chkSalesperson =
        checkBox("chkSalesperson", QStringLiteral("Sa&lesperson"), [this](int v) { m_objThis->setIsSalesperson(v); });
    amskEmployeeID =
        maskBox("amskEmployeeID", QStringLiteral("AAA"), [this](const QString &t) { m_objThis->setEmployeeID(t); });
    amskPhone1 = maskBox("amskPhone1", EditorLayout::kPhoneMask, [this](const QString &t) { m_objThis->setPhone1(t); });
    amskPhone2 = maskBox("amskPhone2", EditorLayout::kPhoneMask, [this](const QString &t) { m_objThis->setPhone2(t); });
    amskFax = maskBox("amskFax", EditorLayout::kFaxMask, [this](const QString &t) { m_objThis->setFax(t); });
    txtEMail = textBox("txtEMail", 50, [this](const QString &t) { m_objThis->setEMail(t); });
    // The e-mail box is styled like a link, with underlined blue text, but it stays an ordinary
    // editable text box.
    QFont linkFont = txtEMail->font();
    linkFont.setUnderline(true);
    txtEMail->setFont(linkFont);
    QPalette linkPalette = txtEMail->palette();
    linkPalette.setColor(QPalette::Text, Qt::blue);
    txtEMail->setPalette(linkPalette);

    auto *g = EditorLayout::grid(tabMain->Page(0));
    // A call with a trailing column of 2 places a second label and field pair further right on the
    // same row, as with Position and Employee ID on row 2.
    EditorLayout::row(g, 0, cmdName, txtName, 0, 3);
    EditorLayout::row(g, 1, cmdAddress, txtAddress, 0, 3);
    // Without this, the button is centred against the four-line address memo; aligned to the top,
    // it sits level with the memo's first line.
    g->setAlignment(cmdAddress, Qt::AlignTop);
    EditorLayout::row(g, 2, label(QStringLiteral("P&osition:"), txtPosition), txtPosition);
    EditorLayout::row(g, 2, label(QStringLiteral("Employee &ID:"), amskEmployeeID), amskEmployeeID, 2);
    EditorLayout::row(g, 3, label(QStringLiteral("&Dept.:"), txtDepartment), txtDepartment);
    g->addWidget(chkSalesperson, 3, 3);
    EditorLayout::row(g, 4, label(QStringLiteral("Phone &1:"), amskPhone1), amskPhone1);
    EditorLayout::row(g, 4, label(QStringLiteral("&Fax:"), amskFax), amskFax, 2);
    EditorLayout::row(g, 5, label(QStringLiteral("Phone &2:"), amskPhone2), amskPhone2);
    EditorLayout::row(g, 6, label(QStringLiteral("&e-mail:"), txtEMail), txtEMail, 0, 3);
    // The empty row 7 takes all spare height, which keeps rows 0 to 6 packed at the top of the
    // page.
    g->setRowStretch(7, 1);

    // ---- Personal
    amskSocialSecurityNum = maskBox("amskSocialSecurityNum", QStringLiteral("###-##-####"),
                                    [this](const QString &t) { m_objThis->setSocialSecurityNum(t); });
    adatDOB = dateBox("adatDOB", [this](const QString &t) { m_objThis->setDOB(t); });
    adatDateHired = dateBox("adatDateHired", [this](const QString &t) { m_objThis->setDateHired(t); });
    // Strength accepts only 1 to 10 and pay rate 0 to 100000, and each callback reads the value in
    // its own numeric type.
    alngStrength = numberBox(new LongEdit, "alngStrength", 1, 10,
                             [this](const NumberEdit &e) { m_objThis->setStrength(e.LongValue()); });
    acurPayRate = numberBox(new CurrencyEdit, "acurPayRate", 0, 100000,
                            [this](const NumberEdit &e) { m_objThis->setPayRate(e.CurrencyValue()); });
    auto *p = EditorLayout::grid(tabMain->Page(1));
    EditorLayout::row(p, 0, label(QStringLiteral("S.S. &#:"), amskSocialSecurityNum), amskSocialSecurityNum);
    EditorLayout::row(p, 1, label(QStringLiteral("D.O.&B:"), adatDOB), adatDOB);
    EditorLayout::row(p, 2, label(QStringLiteral("Date &Hired:"), adatDateHired), adatDateHired);
    EditorLayout::row(p, 3, label(QStringLiteral("S&trength:"), alngStrength), alngStrength);
    EditorLayout::row(p, 4, label(QStringLiteral("Pay &Rate:"), acurPayRate), acurPayRate);
    // Column 1 gets no stretch and column 2 takes the spare width, so the personal fields keep
    // their width when the window grows.
    p->setColumnStretch(1, 0);
    p->setColumnStretch(2, 1);
    p->setRowStretch(5, 1);

    resize(560, 420);
}

// Returns every control to a blank state before a record is shown: text and mask boxes are
// emptied, the check box is cleared and the dates are cleared.
void frmEmployee::InitForm()
{
    for (QLineEdit *e : {txtName, txtPosition, txtDepartment, txtEMail})
        e->clear();
    txtAddress->clear();
    chkSalesperson->SetValue(0);
    for (MaskEdit *m : {amskEmployeeID, amskPhone1, amskPhone2, amskFax, amskSocialSecurityNum})
        m->SetValue(QString());
    adatDOB->Clear();
    adatDateHired->Clear();
    acurPayRate->SetValue(0.0);
    // Strength starts at 1 because 0 lies outside its 1 to 10 range, while pay rate can start at
    // 0.
    alngStrength->SetValue(1.0);
}

void frmEmployee::DisplayObject()
{
    // The record is read through a const reference, so showing it never changes it.
    const clsEmployee &e = *m_objThis;
    txtName->setText(e.Name()->FullName());
    txtPosition->setText(e.Position());
    chkSalesperson->SetValue(e.IsSalesperson());
    amskEmployeeID->SetValue(e.EmployeeID());
    txtDepartment->setText(e.Department());
    txtAddress->setPlainText(e.Address()->FullAddress());
    amskPhone1->SetValue(e.Phone1());
    amskPhone2->SetValue(e.Phone2());
    amskFax->SetValue(e.Fax());
    txtEMail->setText(e.EMail());
    acurPayRate->SetValue(e.PayRate());
    // The strength is converted to double to match the number box's SetValue, which reports
    // through its return value whether the value fits the range.
    if (!alngStrength->SetValue(double(e.Strength())))
        alngStrength->Clear();  // a stored strength outside 1 to 10 shows as empty and stays stored
    amskSocialSecurityNum->SetValue(e.SocialSecurityNum());
    adatDOB->SetText(e.DOB());
    adatDateHired->SetText(e.DateHired());
}

// The displayed address is written into the record before it is read back, so the message goes to
// the text the box shows.
void frmEmployee::CreateMailMessage()
{
    m_objThis->setEMail(txtEMail->text());
    modForms::MAPISendMail(m_objThis->EMail(), QString(), QString(), QString());
}

// The letter text is built from today's date, the full name, an empty third part and the full
// address, then passed to CreateWordDocument.
void frmEmployee::WriteLetter()
{
    modForms::CreateWordDocument(modForms::LetterText(Clock::today(), m_objThis->Name()->FullName(), QString(),
                                                      m_objThis->Address()->FullAddress()));
}
