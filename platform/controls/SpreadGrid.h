#pragma once

#include "platform/runtime/Currency.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QVariant>
#include <QWidget>

#include <optional>
#include <vector>

class QTableView;
class SpreadModel;
class SpreadDelegate;

// Spreadsheet grid with 1-based rows and columns, a row-number column (0) and
// a heading row (0). Cells are painted by a model/view; an editor exists only
// for the active cell while the user edits it.
//
// Column, row and cell settings: a setter with row -1 sets the whole column,
// with column -1 the whole row, with both -1 the grid; a cell's own setting
// wins over its row's, which wins over its column's.
//
// Events come only from the user: program writes (SetText, SetFloat, block
// operations, row counts) raise none of them.
class SpreadGrid : public QWidget {
    Q_OBJECT
public:
    enum CellTypes {
        CellTypeDate = 0,
        CellTypeEdit = 1,
        CellTypeFloat = 2,
        CellTypeInteger = 3,
        CellTypeStaticText = 5,
        CellTypeComboBox = 8,
        CellTypeCheckBox = 10,
    };
    enum Actions {
        ActionActivateCell = 0,
        ActionClear = 3,
        ActionDeleteRow = 5,
        ActionSwap = 21,
    };

    explicit SpreadGrid(QWidget *parent = nullptr);
    ~SpreadGrid() override;

    // Size
    int MaxRows() const;
    void SetMaxRows(int rows);
    int MaxCols() const;
    void SetMaxCols(int cols);

    // Active cell (0 when the grid has no rows)
    int ActiveRow() const;
    int ActiveCol() const;
    void SetActiveCell(int col, int row);

    // Registers for the numbered actions: current cell or block, destination.
    int Col() const { return m_col; }
    void SetCol(int col) { m_col = col; }
    int Row() const { return m_row; }
    void SetRow(int row) { m_row = row; }
    int Col2() const { return m_col2; }
    void SetCol2(int col) { m_col2 = col; }
    int Row2() const { return m_row2; }
    void SetRow2(int row) { m_row2 = row; }
    bool BlockMode() const { return m_blockMode; }
    void SetBlockMode(bool on) { m_blockMode = on; }
    int DestCol() const { return m_destCol; }
    void SetDestCol(int col) { m_destCol = col; }
    int DestRow() const { return m_destRow; }
    void SetDestRow(int row) { m_destRow = row; }
    // 0 activate cell (Col, Row); 3 clear the block (or cell); 5 delete the rows
    // Row..Row2 (the rows below move up, the row count stays); 21 swap the block
    // with the block of the same size at DestCol, DestRow.
    void SetAction(int action);

    bool ReDraw() const { return m_reDraw; }
    void SetReDraw(bool on);

    // Block operations (program calls)
    void ClearBlock(int col, int row, int col2, int row2);
    void DeleteRows(int row, int count);
    void SwapBlocks(int col, int row, int col2, int row2, int destCol, int destRow);

    // Data. Reads outside the grid give empty values; writes outside raise error 9.
    QString GetText(int col, int row) const;  // the value as text ("1234.5", "1", "12/14/2026")
    void SetText(int col, int row, const QString &text);
    QString GetFormattedText(int col, int row) const;  // as shown ("$1,234.50")
    double GetFloat(int col, int row, bool *ok = nullptr) const;
    void SetFloat(int col, int row, double value);
    Currency GetCurrency(int col, int row) const;
    qint32 GetInteger(int col, int row) const;
    void SetInteger(int col, int row, qint32 value);
    bool IsCellEmpty(int col, int row) const;

    // Columns and headings
    void SetColWidth(int col, double chars);  // in characters of the grid font
    double ColWidth(int col) const;
    void SetColHidden(int col, bool hidden);
    bool ColHidden(int col) const;
    void SetColHeading(int col, const QString &text);
    QString ColHeading(int col) const;
    void SetDisplayRowHeaders(bool show);
    void SetDisplayColHeaders(bool show);
    void SetRowHeaderWidth(double chars);

    // Cell types and settings (-1 for all rows or columns)
    void SetCellType(int col, int row, int type);
    int CellType(int col, int row) const;
    void SetTypeEdit(int col, int row, int maxLength = 0);
    void SetTypeMaxEditLen(int col, int row, int maxLength);
    void SetTypeFloat(int col, int row, int decimals, double min, double max, bool money = false);
    void SetTypeInteger(int col, int row, qint32 min, qint32 max);
    void SetTypeDate(int col, int row, const QDate &min, const QDate &max);
    void SetTypeComboBox(int col, int row, const QString &tabJoinedList);
    QString TypeComboBoxList(int col, int row) const;
    void SetTypeCheckBox(int col, int row);
    void SetTypeStaticText(int col, int row);
    // Horizontal alignment of the text: 0 left, 1 right, 2 centre (unset: by cell type).
    enum HAligns {
        HAlignLeft = 0,
        HAlignRight = 1,
        HAlignCenter = 2
    };
    void SetTypeHAlign(int col, int row, int align);
    int TypeHAlign(int col, int row) const;
    void SetLock(int col, int row, bool locked);
    bool Lock(int col, int row) const;
    void SetBackColor(int col, int row, const QColor &color);
    QColor BackColor(int col, int row) const;

    QString Tag() const { return m_tag; }
    void SetTag(const QString &tag) { m_tag = tag; }

    QTableView *view() const { return m_view; }
    // Centre of a cell in the view's viewport (row 0 / col 0: the headers).
    QPoint cellCenter(int col, int row) const;
    QSize sizeHint() const override;

signals:
    void Click(int col, int row);
    void DblClick(int col, int row);
    // mode 1: the user starts editing the cell; mode 0: the edit ended, with
    // changeMade telling whether the value changed.
    void EditMode(int col, int row, int mode, bool changeMade);
    // The user changed the cell's value.
    void Change(int col, int row);
    void KeyDown(int keyCode, int shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

public:
    // Settings of one level (column, row or cell); unset parts fall through.
    struct Format {
        std::optional<int> type;
        std::optional<int> maxLength;
        std::optional<int> decimals;
        std::optional<Currency> min;
        std::optional<Currency> max;
        std::optional<bool> money;
        std::optional<QDate> dateMin;
        std::optional<QDate> dateMax;
        std::optional<QString> list;
        std::optional<bool> lock;
        std::optional<QColor> backColor;
        std::optional<int> hAlign;
        bool isEmpty() const;
    };
    // The resolved settings of a cell.
    struct CellFormat {
        int type = CellTypeEdit;
        int maxLength = 0;
        int decimals = 2;
        Currency min = Currency::fromRaw(-(std::int64_t(1) << 52));
        Currency max = Currency::fromRaw(std::int64_t(1) << 52);
        bool money = false;
        QDate dateMin;
        QDate dateMax;
        QString list;
        bool lock = false;
        QColor backColor;
        int hAlign = -1;
    };
    CellFormat formatOf(int col, int row) const;
    // Values: text cells QString, number cells Currency (exact), dates QDate, checks int.
    QVariant valueOf(int col, int row) const;
    QString shownText(int col, int row) const;
    // User edits, from the editor; returns whether the value changed.
    bool userSetValue(int col, int row, const QVariant &value);
    void userToggle(int col, int row);
    void userEditStarted(int col, int row);
    void userEditEnded(int col, int row, bool changed);

private:
    template <typename F>
    void applyFormat(int col, int row, F &&f);
    void checkCell(int col, int row) const;
    QVariant toValue(const CellFormat &f, const QString &text) const;
    void setValue(int col, int row, const QVariant &value);
    void refresh(int col, int row, int col2, int row2);
    void refreshAll();
    void applyColumnWidth(int col);
    // Widens the column (never narrows it) so the cell's number or display-only text shows whole.
    void fitColumn(int col, int row);
    int charWidth() const;
    void ensureCurrent(int preferredRow);
    void activateRow(int row);
    int firstShownCol() const;

    SpreadModel *m_model;
    SpreadDelegate *m_delegate;
    QTableView *m_view;
    int m_maxCols = 0;
    std::vector<std::vector<QVariant>> m_data;  // [row][col], 0-based inside
    std::vector<Format> m_colFormats;
    std::vector<Format> m_rowFormats;
    QHash<quint64, Format> m_cellFormats;
    Format m_gridFormat;
    std::vector<double> m_colWidths;
    std::vector<bool> m_colHidden;
    std::vector<std::optional<QString>> m_headings;  // unset: column letters
    double m_rowHeaderChars = 4.25;
    int m_col = 1, m_row = 1, m_col2 = 1, m_row2 = 1, m_destCol = 1, m_destRow = 1;
    bool m_blockMode = false;
    bool m_reDraw = true;
    bool m_destroying = false;
    QString m_tag;

    friend class SpreadModel;
};
