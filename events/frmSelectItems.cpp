/*
 * Shows item categories in a tree and, for the clicked category, the items with unit, cost and
 * price in a multi-select list. Selected items are loaded one by one, handed to the editor's
 * callback, then dropped from the list. DoModal fills the tree and the column headers before
 * running the modal loop, and the window stays open until Close. Each list row is keyed by the
 * item number plus '*', which numberOfKey reads back when an item is loaded. The tree remembers
 * the last category shown, so a repeat click only clears the selection.
 */
#include "events/frmSelectItems.h"

#include "ftora700/clsItem.h"
#include "ftora700/clsQuery.h"
#include "ftora700/clsSelectionCategories.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/KeyedTree.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr double kTwipsPerPixel = 15.0;

bool isTopLevel(const QString &code)
{
    // A top-level category code is one letter from 'a' to 'e'; any other code is placed under its
    // parent key.
    return code.size() == 1 && code.at(0) >= QLatin1Char('a') && code.at(0) <= QLatin1Char('e');
}

qint64 numberOfKey(const QString &key)
{
    // Reads the leading digits of a row key, so "42*" gives 42, and a key with no leading digit
    // gives 0.
    int digits = 0;
    while (digits < key.size() && key.at(digits).isDigit())
        ++digits;
    return key.left(digits).toLongLong();
}

}  // namespace

frmSelectItems::frmSelectItems(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectItems"));
    setWindowTitle(QStringLiteral("Available Items"));

    tvwCategories = new KeyedTree(this);
    tvwCategories->setObjectName(QStringLiteral("tvwCategories"));
    // Images 3 and 4 of the form's image list: a closed and an open folder.
    QStyle *s = style();
    const QIcon closed = s->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = s->standardIcon(QStyle::SP_DirOpenIcon);
    tvwCategories->SetImageList({closed, open, closed, open});
    lvwItems = new KeyedListView(this);
    lvwItems->setObjectName(QStringLiteral("lvwItems"));
    lvwItems->SetMultiSelect(true);
    // The columns follow the width the list has for its rows.
    lvwItems->treeWidget()->viewport()->installEventFilter(this);

    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(tvwCategories);
    split->addWidget(lvwItems);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setSizes({220, 660});
    split->setChildrenCollapsible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addLayout(buttons);
    resize(900, 440);
    setTabOrder(tvwCategories, lvwItems);
    setTabOrder(lvwItems, cmdSelect);
    setTabOrder(cmdSelect, cmdClose);

    connect(tvwCategories, &KeyedTree::NodeClick, this,
            vb::guard(QStringLiteral("frmSelectItems.tvwCategories_NodeClick"),
                      [this](const TreeNode &node) { tvwCategories_NodeClick(node); }));
    connect(lvwItems, &KeyedListView::ColumnClick, this,
            vb::guard(QStringLiteral("frmSelectItems.lvwItems_ColumnClick"),
                      [this](int column) { lvwItems_ColumnClick(column); }));
    connect(lvwItems, &KeyedListView::MouseDown, this, [this](int, int, int x, int y) {
        m_sngMouseX = x;
        m_sngMouseY = y;
    });
    connect(lvwItems, &KeyedListView::DblClick, this,
            vb::guard(QStringLiteral("frmSelectItems.lvwItems_DblClick"), [this] { lvwItems_DblClick(); }));
    connect(cmdSelect, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSelectItems.cmdSelect"), [this] { AddItemsToEvent(); }));
    connect(cmdClose, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSelectItems.cmdClose"), [this] { cmdClose_Click(); }));
}

void frmSelectItems::DoModal()
{
    InitForm();
    ui::runModal(this);
}

void frmSelectItems::InitForm()
{
    GetItemCategories();
    SetupItemColumns();
}

void frmSelectItems::GetItemCategories()
{
    vb::guardedCall(QStringLiteral("frmSelectItems.GetItemCategories"), [this] {
        tvwCategories->Clear();
        clsSelectionCategories categories;
        categories.Items();
        // The top-level categories first, so that no sub-category comes before its parent.
        for (const auto &c : categories)
            if (isTopLevel(c->CategoryCode()))
                tvwCategories->AddNode(QString(), c->CategoryCode(), c->Description(), 3, 4);
        for (const auto &c : categories)
            if (!isTopLevel(c->CategoryCode()))
                tvwCategories->AddNode(c->ParentKey(), c->CategoryCode(), c->Description(), 3, 4);
    });
}

void frmSelectItems::SetupItemColumns()
{
    lvwItems->ClearColumnHeaders();
    // Starting widths converted from twips: 3150 / 15 = 210 pixels for Description and 900 / 15 =
    // 60 for each number column, until resizeColumns can use the viewport width.
    lvwItems->AddColumnHeader(QStringLiteral("Description"), 3150 / kTwipsPerPixel);
    for (const char *heading : {"UOM", "Cost", "Price"})
        lvwItems->AddColumnHeader(QString::fromLatin1(heading), 900 / kTwipsPerPixel, Qt::AlignRight);
    resizeColumns();
}

void frmSelectItems::resizeColumns()
{
    // With a viewport 800 pixels wide, Description gets 400 and UOM, Cost and Price 80 each.
    // Nothing happens before the viewport has a width or while fewer than four columns exist, so
    // the call from SetupItemColumns may do nothing until the first resize.
    const int width = lvwItems->treeWidget()->viewport()->width();
    if (width <= 0 || lvwItems->ColumnHeaderCount() < 4)
        return;
    lvwItems->SetColumnWidth(1, width / 2);
    for (int column = 2; column <= 4; ++column)
        lvwItems->SetColumnWidth(column, width / 10);
}

bool frmSelectItems::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvwItems->treeWidget()->viewport() && event->type() == QEvent::Resize)
        resizeColumns();
    // The event is passed on, so the list still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void frmSelectItems::GetSelections(const QString &categoryCode)
{
    vb::guardedCall(QStringLiteral("frmSelectItems.GetSelections"), [&] {
        lvwItems->ClearItems();
        clsQuery query;
        query.setSource(QStringLiteral("Items"));
        query.Fields().Add(QStringLiteral("ItemNum"), QStringLiteral("ItemNum"), QString(), 0);
        query.Fields().Add(QStringLiteral("Description"), QStringLiteral("Description"), QString(), 0);
        query.Fields().Add(QStringLiteral("UOM"), QStringLiteral("UOM"), QString(), 0);
        query.Fields().Add(QStringLiteral("Cost"), QStringLiteral("Cost"), QStringLiteral("currency"), 1);
        query.Fields().Add(QStringLiteral("Price"), QStringLiteral("Price"), QStringLiteral("currency"), 1);
        // The category code is bound as a parameter, and the list is left empty if the query does
        // not open.
        query.setWhere(QStringLiteral("CategoryCode = ?"), {categoryCode});
        if (query.Open())
            FillItemsList(query);
    });
}

void frmSelectItems::FillItemsList(clsQuery &query)
{
    const clsQueryFields &fields = query.Fields();
    // Fields 1 and 2 make the row key and text; fields 3 to 5 fill sub-items 1 to 3 (UOM, Cost,
    // Price).
    while (!query.IsEOF() && !query.BOF()) {
        const QVariant key = fields.Item(1).Value();
        const QVariant text = fields.Item(2).Value();
        const int row = lvwItems->AddItem(vb::toText(key) + QLatin1Char('*'), vb::toText(text));
        for (int i = 3; i <= fields.Count(); ++i) {
            const clsQueryField &f = fields.Item(i);
            const QVariant v = f.Value();
            // Null values show as empty cells and get no sort value.
            lvwItems->SetSubItem(row, i - 2, v.isNull() ? QString() : vb::Format(v, f.Format()));
            // Cost and price sort by amount, not by their text.
            if (!v.isNull() && f.Format() == QLatin1String("currency"))
                lvwItems->SetSubItemSortValue(row, i - 2,
                                              v.canConvert<Currency>() ? v.value<Currency>().toDouble() : v.toDouble());
        }
        query.MoveNext();
    }
}

bool frmSelectItems::IsAnyItemSelected() const
{
    return !lvwItems->SelectedIndexes().isEmpty();
}

void frmSelectItems::ClearItemSelection()
{
    lvwItems->SetSelectedIndex(0);
}

void frmSelectItems::AddItemsToEvent()
{
    // Without a selection there is nothing to load or remove.
    if (!IsAnyItemSelected())
        return;
    ui::WaitCursor wait;
    // Each selected row's item is loaded by its number and passed to the editor callback. If
    // anything throws, the guard reports it, added is false and every row stays in the list.
    const bool added = vb::guardedCall(QStringLiteral("frmSelectItems.AddItemsToEvent"), [this] {
        const QList<int> selected = lvwItems->SelectedIndexes();
        for (int index : selected) {
            auto item = std::make_shared<clsItem>();
            item->Load(numberOfKey(lvwItems->ItemKey(index)));
            if (m_addSelection)
                m_addSelection(item);
        }
    });
    if (!added)
        return;
    const QList<int> selected = lvwItems->SelectedIndexes();
    // Removed from the last index back, so each removal leaves the lower indexes still to remove
    // in place; for rows 2 and 5, row 5 goes first.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
        lvwItems->RemoveItem(*it);
}

void frmSelectItems::tvwCategories_NodeClick(const TreeNode &node)
{
    // The flag stops a nested NodeClick while this one runs; Reset clears it on every exit, thrown
    // errors included.
    if (m_bInNodeClick || node.isNull())
        return;
    m_bInNodeClick = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_bInNodeClick};
    // A category with a child node shows the child's items. The clicked node's key is what is
    // remembered, so clicking it again only clears the selection.
    if (node.Key() != m_sLastCategoryKey) {
        const TreeNode child = node.Child();
        GetSelections(child.isNull() ? node.Key() : child.Key());
        m_sLastCategoryKey = node.Key();
    }
    ClearItemSelection();
}

void frmSelectItems::lvwItems_ColumnClick(int column)
{
    // Each click flips the order, whichever column was sorted before, so a second click on one
    // column reverses it.
    lvwItems->SetSortKey(column - 1);
    lvwItems->SetSortOrder(lvwItems->SortOrder() == KeyedListView::SortAscending ? KeyedListView::SortDescending
                                                                                 : KeyedListView::SortAscending);
    lvwItems->SetSorted(true);
}

void frmSelectItems::lvwItems_DblClick()
{
    // Items are added only when the press recorded by MouseDown hit a row; the position is then
    // zeroed for the next click.
    if (lvwItems->ListItemCount() > 0 && lvwItems->HitTest(m_sngMouseX, m_sngMouseY) > 0)
        AddItemsToEvent();
    m_sngMouseX = 0;
    m_sngMouseY = 0;
}

void frmSelectItems::cmdClose_Click()
{
    // Closing takes nothing back: every selected item was already handed to the editor.
    ui::endModal(this, 2);
}
