/*
 * Edits one line item of an event in a modal dialog with three tabs: general fields, a detail
 * description and prep notes. SetObject hands over the line. DoModal then loads the lists for the
 * line's letter through InitForm, fills the controls through DisplayObject and runs the dialog.
 * Nothing is written into the line until OK: cmdOK_Click copies every control into it and ends
 * with 1. Cancel ends with 2 and leaves the line as it was. The list helpers keep a unit,
 * sub-category or department that the line holds but the loaded codes no longer contain.
 */
#include "events/frmEventItem.h"

#include "common/fpList20.h"
#include "common/modCommonSession.h"
#include "common/modDatabase.h"
#include "editors/EditorLayout.h"
#include "events/EventFormParts.h"
#include "ftora700/clsEventItem.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using EventForms::caption;

namespace {

// The component whose installation makes the unit and department lists of food and beverage lines
// read-only.
const QString kCostingInterface = QStringLiteral("bvIfaceA.clsApplication");
constexpr int kMaxDescription = 60;
constexpr int kMaxDetail = 255;
// The item code mask is this many 'A' places.
constexpr int kMaxItemCode = 20;

ListCombo *dropDownList(QWidget *parent, const char *name)
{
    auto *c = new ListCombo(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->SetStyle(ListCombo::StyleDropDownList);
    c->setMinimumWidth(150);
    return c;
}

QPlainTextEdit *memo(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new QPlainTextEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setTabChangesFocus(true);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A maxLength of 0 means no limit, as for the prep notes.
    if (maxLength > 0) {
        // The plain-text box has no length limit of its own. Longer text, typed or pasted, is cut
        // to maxLength with signals blocked so the cut does not run this handler again, and the
        // cursor then moves to the end.
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, maxLength] {
            const QString text = e->toPlainText();
            if (text.size() > maxLength) {
                QSignalBlocker b(e);
                e->setPlainText(text.left(maxLength));
                e->moveCursor(QTextCursor::End);
            }
        });
    }
    return e;
}

// Selects the row whose column holds the value. A value no row holds (a unit or department
// since removed from the codes) gets a row of its own, so the line keeps it unless the user
// picks another row; an empty value leaves the list without a selection.
void showValue(ListCombo &list, int column, const QString &value, const QString &extraRow)
{
    fpList20::SelectListItem(list, column, value);
    const int index = list.ListIndex();
    // The selection is accepted only when its column matches the value, ignoring case. Any other
    // outcome either clears the list or adds a row.
    if (index >= 0 && list.ColText(index, column).compare(value, Qt::CaseInsensitive) == 0)
        return;
    if (value.isEmpty()) {
        list.SetListIndex(-1);
        return;
    }
    // The extra row becomes the last row and is selected, so chosen later reads this value back.
    list.AddItem(extraRow);
    list.SetListIndex(list.ListCount() - 1);
}

// The chosen row's column, or the value the line holds when no row is chosen.
QString chosen(const ListCombo &list, int column, const QString &stored)
{
    const int index = list.ListIndex();
    // With no row chosen, the line's stored value is written back, so OK never clears it on its
    // own.
    return index >= 0 ? list.ColText(index, column) : stored;
}

}  // namespace

frmEventItem::frmEventItem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEventItem"));
    setWindowTitle(QStringLiteral("Edit Item"));

    tabItem = new IndexTab(this);
    tabItem->setObjectName(QStringLiteral("tabItem"));
    // The caption is split at '|' into three tabs, and their pages 0, 1 and 2 are filled below.
    tabItem->SetCaption(QStringLiteral("&General|&Detail|&Prep Notes"));

    QWidget *general = tabItem->Page(0);
    txtDescription = new QLineEdit(general);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setMaxLength(kMaxDescription);
    amskItemCode = new MaskEdit(general);
    amskItemCode->setObjectName(QStringLiteral("amskItemCode"));
    amskItemCode->SetMask(QString(kMaxItemCode, QLatin1Char('A')));
    // With no prompt character, empty places show nothing.
    amskItemCode->SetPromptChar(QString());
    acboSubCategories = dropDownList(general, "acboSubCategories");
    // Column 0 holds the code that showValue and chosen use; only column 1 is shown.
    acboSubCategories->SetColumns(2);
    acboSubCategories->SetColumnHidden(0, true);
    acboSubCategories->SetTextColumn(1);
    acboDepartments = dropDownList(general, "acboDepartments");
    adblQty = new DoubleEdit(general);
    adblQty->setObjectName(QStringLiteral("adblQty"));
    adblQty->SetDecimals(2);
    // The ranges come from the line's own limits. Cost and price may go as far below zero as above
    // it.
    adblQty->SetRange(0, clsEventItem::kMaxQty);
    acboUOM = dropDownList(general, "acboUOM");
    acurCost = new CurrencyEdit(general);
    acurCost->setObjectName(QStringLiteral("acurCost"));
    acurCost->SetRange(-clsEventItem::kMaxPrice, clsEventItem::kMaxPrice);
    acurPrice = new CurrencyEdit(general);
    acurPrice->setObjectName(QStringLiteral("acurPrice"));
    acurPrice->SetRange(-clsEventItem::kMaxPrice, clsEventItem::kMaxPrice);
    chkTaxable = new CheckBox(QStringLiteral("Item is Taxable"), general);
    chkTaxable->setObjectName(QStringLiteral("chkTaxable"));

    auto *g = new QGridLayout(general);
    EditorLayout::row(g, 0, caption(nullptr, QStringLiteral("Description:"), txtDescription), txtDescription, 0, 3);
    EditorLayout::row(g, 1, caption(nullptr, QStringLiteral("Item Code:"), amskItemCode), amskItemCode);
    EditorLayout::row(g, 2, caption(nullptr, QStringLiteral("Sub-Cat:"), acboSubCategories), acboSubCategories);
    EditorLayout::row(g, 3, caption(nullptr, QStringLiteral("Dept.:"), acboDepartments), acboDepartments);
    // Quantity, unit, cost and price share rows 1 to 4 with the fields on the left, placed from
    // column 2.
    EditorLayout::row(g, 1, caption(nullptr, QStringLiteral("Qty:"), adblQty), adblQty, 2);
    EditorLayout::row(g, 2, caption(nullptr, QStringLiteral("UOM:"), acboUOM), acboUOM, 2);
    EditorLayout::row(g, 3, caption(nullptr, QStringLiteral("Unit Cost:"), acurCost), acurCost, 2);
    EditorLayout::row(g, 4, caption(nullptr, QStringLiteral("Unit Price:"), acurPrice), acurPrice, 2);
    g->addWidget(chkTaxable, 4, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(5, 1);

    txtDetailDescription = memo(tabItem->Page(1), "txtDetailDescription", kMaxDetail);
    (new QVBoxLayout(tabItem->Page(1)))->addWidget(txtDetailDescription);
    txtPrepNotes = memo(tabItem->Page(2), "txtPrepNotes", 0);
    (new QVBoxLayout(tabItem->Page(2)))->addWidget(txtPrepNotes);

    EditorLayout::partsDialog(this, tabItem, &cmdOK, &cmdCancel);

    // The tab order goes down the left fields, then the taxable box, then down the right fields,
    // and then to the buttons.
    setTabOrder(txtDescription, amskItemCode);
    setTabOrder(amskItemCode, acboSubCategories);
    setTabOrder(acboSubCategories, acboDepartments);
    setTabOrder(acboDepartments, chkTaxable);
    setTabOrder(chkTaxable, adblQty);
    setTabOrder(adblQty, acboUOM);
    setTabOrder(acboUOM, acurCost);
    setTabOrder(acurCost, acurPrice);
    setTabOrder(acurPrice, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmEventItem.cmdOK"), [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmEventItem.cmdCancel"), [this] { cmdCancel_Click(); }));
}

void frmEventItem::SetObject(std::shared_ptr<clsEventItem> object)
{
    m_objThis = std::move(object);
}

int frmEventItem::DoModal()
{
    // The result starts at 2, so closing the window any way other than OK answers 2.
    m_iResult = 2;
    InitForm();
    DisplayObject();
    ui::runModal(this);
    return m_iResult;
}

void frmEventItem::InitForm()
{
    // A dialog without a line gets an empty letter, which matches none of the letters tested
    // below.
    const QChar letter = m_objThis ? m_objThis->Letter() : QChar();
    txtDescription->clear();
    txtDetailDescription->clear();
    txtPrepNotes->clear();
    adblQty->SetValue(0.0);
    acurCost->SetValue(Currency());
    acurPrice->SetValue(Currency());

    // Food lines follow the event's own food tax switch.
    chkTaxable->setEnabled(letter != QLatin1Char('a'));
    modDatabase::LoadUOMCombo(*acboUOM, letter == QLatin1Char('d'));
    modDatabase::LoadSelectionSubCategoriesCombo(*acboSubCategories, QString(letter), true);
    modDatabase::LoadItemDeptCombo(*acboDepartments);

    // Units and departments of food and beverage lines belong to the costing program.
    const bool costing = (letter == QLatin1Char('a') || letter == QLatin1Char('b'))
        && modCommon::IsComponentInstalled(kCostingInterface);
    acboUOM->setEnabled(!costing);
    acboDepartments->setEnabled(!costing);

    // Without Selections permission 1, OK is disabled, so nothing can be written into the line.
    cmdOK->setEnabled(modCommon::GetUserPermission(QStringLiteral("Selections")) == 1);
    tabItem->SetCurrTab(0);
}

void frmEventItem::DisplayObject()
{
    if (!m_objThis)
        return;
    txtDescription->setText(m_objThis->Description());
    txtDetailDescription->setPlainText(m_objThis->DetailDescription());
    txtPrepNotes->setPlainText(m_objThis->PrepNotes());
    adblQty->SetValue(m_objThis->Qty());
    showValue(*acboUOM, 0, m_objThis->UOM(), m_objThis->UOM());
    const QString code = m_objThis->CategoryCode();
    // For sub-categories the extra row is the code, a tab, then the code again, so it fills both
    // columns. A missing code X becomes a row with X hidden in column 0 and X shown in column 1.
    showValue(*acboSubCategories, 0, code, code + QLatin1Char('\t') + code);
    showValue(*acboDepartments, 0, m_objThis->Department(), m_objThis->Department());
    amskItemCode->SetValue(m_objThis->ItemCode());
    acurCost->SetValue(m_objThis->Cost());
    acurPrice->SetValue(m_objThis->Price());
    chkTaxable->SetValue(m_objThis->Taxable());
}

void frmEventItem::cmdOK_Click()
{
    if (!m_objThis)
        return;
    // Each list writes back its code column, or the line's stored value when nothing is selected.
    m_objThis->setCategoryCode(chosen(*acboSubCategories, 0, m_objThis->CategoryCode()));
    m_objThis->setDepartment(chosen(*acboDepartments, 0, m_objThis->Department()));
    m_objThis->setItemCode(amskItemCode->ClipText());
    m_objThis->setDescription(txtDescription->text());
    m_objThis->setDetailDescription(txtDetailDescription->toPlainText());
    m_objThis->setPrepNotes(txtPrepNotes->toPlainText());
    m_objThis->setUOM(chosen(*acboUOM, 0, m_objThis->UOM()));
    // A quantity or price the event refuses (its amounts would pass the range of money) is
    // taken back, and the boxes show what the line keeps.
    const double qty = m_objThis->Qty();
    try {
        m_objThis->setQty(adblQty->Value());
        m_objThis->setCost(acurCost->CurrencyValue());
        m_objThis->setPrice(acurPrice->CurrencyValue());
    } catch (...) {
        try {
            m_objThis->setQty(qty);
        } catch (...) {
            // It fitted before; should it not, the line keeps what it took.
        }
        // The quantity and price boxes are refreshed from the line. The exception is thrown again
        // for the guard connected in the constructor, so the dialog stays open and neither the
        // taxable flag nor the result is written.
        adblQty->SetValue(m_objThis->Qty());
        acurPrice->SetValue(m_objThis->Price());
        throw;
    }
    m_objThis->setTaxable(chkTaxable->Value());
    m_iResult = 1;
    ui::endModal(this, 1);
}

void frmEventItem::cmdCancel_Click()
{
    m_iResult = 2;
    ui::endModal(this, 2);
}
