/*
 * Builds the menu item editor: description, unit, cost, price, code, department and a taxable flag
 * on General, and free-text memos on Detail and Prep Notes. The category key set by the opener
 * steers the form. InitForm uses its first letter to choose the units and to lock or free the
 * taxable box, and CopyToObject stores the key as the item's sub-category, whose own combo is
 * hidden. DisplayObject shows the record, passing to each code list whether the item already
 * exists.
 */
#include "editors/frmItem.h"

#include "common/modDatabase.h"
#include "editors/CodeList.h"
#include "editors/EditorLayout.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/Guard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

EditorFrame::Setup itemSetup()
{
    EditorFrame::Setup s;
    s.formName = QStringLiteral("frmItem");
    s.captionWord = QStringLiteral(" Item");
    s.savePrompt = QStringLiteral("Save changes to this item?");
    s.area = QStringLiteral("Selections");
    s.toolKeys = {QStringLiteral("New"), QStringLiteral("Save"), QStringLiteral("Close"), QStringLiteral("Help")};
    s.pages = QStringLiteral("&General|&Detail|&Prep Notes");
    s.selectFirstPage = false;
    return s;
}

}  // namespace

frmItem::frmItem(QWidget *parent) : RecordEditor(itemSetup(), parent)
{
    txtDescription = textBox("txtDescription", 80, [this](const QString &t) { m_objThis->setDescription(t); });
    acboUOM = codeList("acboUOM", "Change", [this](const QString &v) { m_objThis->setUOM(v); });
    acurCost = numberBox(new CurrencyEdit, "acurCost", 0, 100000,
                         [this](const NumberEdit &e) { m_objThis->setCost(e.CurrencyValue()); });
    acurPrice = numberBox(new CurrencyEdit, "acurPrice", 0, 100000,
                          [this](const NumberEdit &e) { m_objThis->setPrice(e.CurrencyValue()); });
    amskItemCode = maskBox("amskItemCode", QStringLiteral("AAAAAAAAAAAAAAAAAAAA"),
                           [this](const QString &t) { m_objThis->setItemCode(t); });
    // Unfilled positions of the 20-character code are shown with "_" as the prompt character.
    amskItemCode->SetPromptChar(QStringLiteral("_"));
    acboDepartments = codeList("acboDepartments", "Change", [this](const QString &v) { m_objThis->setDepartment(v); });
    chkTaxable =
        checkBox("chkTaxable", QStringLiteral("Item is &Taxable"), [this](int v) { m_objThis->setTaxable(v); });
    acboSubCategories =
        codeList("acboSubCategories", "Change", [this](const QString &v) { m_objThis->setSubCategory(v); });
    // The label is kept in a member, with an object name, so it can be hidden together with its
    // combo below.
    lblSubCategory = label(QStringLiteral("Sub-Category:"), acboSubCategories);
    lblSubCategory->setObjectName(QStringLiteral("lblSubCategory"));
    // The item always goes to the opener's category: the choice is never offered.
    acboSubCategories->setVisible(false);
    lblSubCategory->setVisible(false);

    auto *g = EditorLayout::grid(tabMain->Page(0));
    EditorLayout::row(g, 0, label(QStringLiteral("&Description:"), txtDescription), txtDescription, 0, 3);
    EditorLayout::row(g, 1, label(QStringLiteral("&UOM:"), acboUOM), acboUOM);
    EditorLayout::row(g, 1, label(QStringLiteral("Item &Code:"), amskItemCode), amskItemCode, 2);
    EditorLayout::row(g, 2, label(QStringLiteral("Unit C&ost:"), acurCost), acurCost);
    EditorLayout::row(g, 2, label(QStringLiteral("D&ept.:"), acboDepartments), acboDepartments, 2);
    EditorLayout::row(g, 3, label(QStringLiteral("Unit &Price:"), acurPrice), acurPrice);
    g->addWidget(chkTaxable, 3, 3);
    EditorLayout::row(g, 4, lblSubCategory, acboSubCategories);
    // Column 3 and the empty row 5 take the spare width and height, keeping the fields packed
    // toward the top left.
    g->setColumnStretch(3, 1);
    g->setRowStretch(5, 1);

    txtDetails = memoBox("txtDetails", 0, [this](const QString &t) { m_objThis->setDetails(t); });
    (new QVBoxLayout(tabMain->Page(1)))->addWidget(txtDetails);
    txtPrepNotes = memoBox("txtPrepNotes", 0, [this](const QString &t) { m_objThis->setPrepNotes(t); });
    (new QVBoxLayout(tabMain->Page(2)))->addWidget(txtPrepNotes);
    resize(560, 320);
}

void frmItem::InitForm()
{
    txtDescription->clear();
    txtDetails->clear();
    txtPrepNotes->clear();
    acurCost->SetValue(0.0);
    acurPrice->SetValue(0.0);
    // letter() lower-cases the first character, so a key starting with "a" or "A" locks the box.
    // An empty key gives an empty letter, which leaves the box enabled.
    chkTaxable->setEnabled(letter() != QLatin1String("a"));
    // The second argument is true only for a category whose first letter is "d".
    modDatabase::LoadUOMCombo(*acboUOM, letter() == QLatin1String("d"));
    // The hidden sub-category list is still loaded for the category's letter, so DisplayObject can
    // select the record's value in it.
    modDatabase::LoadSelectionSubCategoriesCombo(*acboSubCategories, letter(), false);
    modDatabase::LoadItemDeptCombo(*acboDepartments);
}

void frmItem::DisplayObject()
{
    const clsItem &i = *m_objThis;
    const bool keep = !i.IsNew();
    txtDescription->setText(i.Description());
    txtDetails->setPlainText(i.Details());
    txtPrepNotes->setPlainText(i.PrepNotes());
    CodeList::ShowCode(*acboUOM, i.UOM(), keep);
    // Unlike unit and department, the sub-category is always shown with false, whether or not the
    // item is new.
    CodeList::ShowCode(*acboSubCategories, i.SubCategory(), false);
    CodeList::ShowCode(*acboDepartments, i.Department(), keep);
    amskItemCode->SetValue(i.ItemCode());
    // A stored cost or price outside 0 to 100000 is shown as an empty box; the record keeps its
    // value.
    if (!acurCost->SetValue(i.Cost()))
        acurCost->Clear();
    if (!acurPrice->SetValue(i.Price()))
        acurPrice->Clear();
    chkTaxable->SetValue(i.Taxable());
}

// Department and unit are taken from the selected entry of each code list. The sub-category always
// becomes the opener's category key, which replaces anything set through the hidden combo's
// callback.
void frmItem::CopyToObject()
{
    m_objThis->setDepartment(CodeList::SelectedCode(*acboDepartments));
    // If setCategory was never called, this stores an empty string.
    m_objThis->setSubCategory(m_strCategory);
    m_objThis->setUOM(CodeList::SelectedCode(*acboUOM));
}
