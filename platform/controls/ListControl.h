#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

class QStandardItemModel;

// Rows of TAB-separated columns shared by the list combo and the list: hidden
// key columns, shown columns, a text column, and the search that finds a row
// by the text of one column.
class ListControl : public QWidget {
    Q_OBJECT
public:
    enum SearchMethods {
        SearchExact = 0,
        SearchBeginsWith = 1
    };
    enum Actions {
        ActionSearch = 0
    };

    explicit ListControl(QWidget *parent = nullptr);
    ~ListControl() override;

    // Rows
    void Clear();
    // Adds one row (its columns separated by TAB) at the end, or before the 0-based index.
    void AddItem(const QString &row, int index = -1);
    void RemoveItem(int index);
    int ListCount() const;
    QString List(int index) const;  // the whole row text, TABs included
    void SetList(int index, const QString &row);
    QString ColText(int row, int column) const;  // one column of a row, "" outside
    int Columns() const;
    void SetColumns(int count);
    void SetColumnHidden(int column, bool hidden);
    bool ColumnHidden(int column) const;
    // The column whose text stands for the row (combo text, search while typing).
    int TextColumn() const { return m_textColumn; }
    void SetTextColumn(int column);

    // Per-row look
    void SetItemForeColor(int row, const QColor &color);
    QColor ItemForeColor(int row) const;
    void SetItemBold(int row, bool bold);
    bool ItemBold(int row) const;

    // Selection
    virtual int ListIndex() const = 0;
    virtual void SetListIndex(int index) = 0;
    virtual QString Text() const = 0;

    // Search: set the method, column and text, then Action = 0; SearchIndex is the
    // first matching row or -1.
    void SetSearchMethod(int method) { m_searchMethod = method; }
    int SearchMethod() const { return m_searchMethod; }
    void SetColumnSearch(int column) { m_columnSearch = column; }
    int ColumnSearch() const { return m_columnSearch; }
    void SetSearchText(const QString &text) { m_searchText = text; }
    QString SearchText() const { return m_searchText; }
    void SetSearchIgnoreCase(bool ignore) { m_searchIgnoreCase = ignore; }
    bool SearchIgnoreCase() const { return m_searchIgnoreCase; }
    void SetAction(int action);
    int SearchIndex() const { return m_searchIndex; }
    // The first row whose column equals (or begins with) the text; -1 when none.
    int FindRow(int column, const QString &text, int method = SearchExact) const;

protected:
    QStandardItemModel *model() const { return m_model; }
    void setSearchIndex(int index) { m_searchIndex = index; }
    // Hooks for the views.
    virtual void columnsChanged() {}
    virtual void beforeStructureChange() {}
    virtual void afterStructureChange() {}
    bool structureChanging() const { return m_structureChanging > 0; }

private:
    void ensureColumns(int count);

    QStandardItemModel *m_model;
    QList<bool> m_hidden;
    int m_textColumn = 0;
    int m_searchMethod = SearchExact;
    int m_columnSearch = 0;
    QString m_searchText;
    bool m_searchIgnoreCase = true;
    int m_searchIndex = -1;
    int m_structureChanging = 0;
};
