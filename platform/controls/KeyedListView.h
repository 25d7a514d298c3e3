#pragma once

#include <QHash>
#include <QIcon>
#include <QVariant>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

// Report-style list of rows with a unique key (or none), sub-items, a small
// icon and a tag that ties the row to an object. Rows are numbered from 1 in
// the order shown (after sorting too); 0 means "no row".
class KeyedListView : public QWidget {
    Q_OBJECT
public:
    enum SortOrders {
        SortAscending = 0,
        SortDescending = 1
    };

    explicit KeyedListView(QWidget *parent = nullptr);

    // Columns. A width above 1 is in pixels; 0 < width <= 1 is a fraction of the
    // list's width at the time of the call; 0 leaves the default width.
    void ClearColumnHeaders();
    int AddColumnHeader(const QString &caption, double width = 0, Qt::Alignment alignment = Qt::AlignLeft);
    int ColumnHeaderCount() const;
    QString ColumnHeaderText(int column) const;  // 1-based
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, double width);

    // Small icons by number (1-based), like an image list.
    void SetSmallIcons(const QList<QIcon> &icons);

    // Rows. A key must be unique when it is not empty (else error 35602).
    int AddItem(const QString &key, const QString &text, int smallIcon = 0);
    int ListItemCount() const;
    void RemoveItem(int index);
    void RemoveItem(const QString &key);
    void ClearItems();
    int FindKey(const QString &key) const;  // 0 when no row has it
    QString ItemKey(int index) const;
    void SetItemKey(int index, const QString &key);
    QString ItemText(int index) const;
    void SetItemText(int index, const QString &text);
    QString SubItem(int index, int subItem) const;  // sub-item 1 is column 2
    void SetSubItem(int index, int subItem, const QString &text);
    // A number the sub-item sorts by instead of its text, so that "$9.00" comes before "$30.00".
    void SetSubItemSortValue(int index, int subItem, double value);
    int SmallIcon(int index) const;
    void SetSmallIcon(int index, int icon);
    QVariant Tag(int index) const;
    void SetTag(int index, const QVariant &tag);

    // Selection
    bool MultiSelect() const;
    void SetMultiSelect(bool multi);
    int SelectedIndex() const;  // current selected row, 0 when none
    void SetSelectedIndex(int index);  // 0 clears the selection
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    QList<int> SelectedIndexes() const;  // in list order

    // Sorting by the text of a column (0 = row text, n = sub-item n).
    int SortKey() const { return m_sortKey; }
    void SetSortKey(int key);
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);

    // Lets the user drag the selected rows; the drag carries their keys, one per
    // line, as KeyedTree::rowsMimeType().
    void SetDragEnabled(bool enabled);

    // The row under a point of the list's own coordinates, 0 when none.
    int HitTest(const QPoint &point) const;
    int HitTest(int x, int y) const { return HitTest(QPoint(x, y)); }

    QTreeWidget *treeWidget() const { return m_tree; }
    QTreeWidgetItem *item(int index) const;
    // The point of a row's middle, for clicks in tests and hit tests.
    QPoint itemCenter(int index) const;

signals:
    void ItemClick(int index);
    void ColumnClick(int column);  // 1-based
    void DblClick();
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void KeyDown(int keyCode, int shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySort();
    QTreeWidgetItem *itemOrThrow(int index) const;

    QTreeWidget *m_tree;
    QList<QIcon> m_icons;
    QHash<QString, QTreeWidgetItem *> m_byKey;
    int m_sortKey = 0;
    int m_sortOrder = SortAscending;
    bool m_sorted = false;
};
