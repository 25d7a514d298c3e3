#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <QString>

#include <vector>

// A time schedule: rows with a caption and a key, bars within a row from a start to an end
// (each a day number and a minute after midnight), with a text, a colour (0x00BBGGRR) and a
// key. The time axis covers a date range of whole days in columns of a fixed number of
// minutes; the rows and columns scroll. Rows and bars are numbered from 1; 0 means none.
//
// Only the user raises the events: the user draws a bar in an empty part of a row, moves a
// bar (also to another row) or stretches it by an end, always in column steps and only on
// unlocked rows; Esc cancels the gesture. A bar the user makes or changes is longer than 0
// and shorter than 24 hours. Bars may reach past the range; only their part inside it shows.
// From the keyboard, Up and Down choose a row, Left and Right its bars, Enter opens a bar.
class Schedule : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit Schedule(QWidget *parent = nullptr);
    ~Schedule() override;

    // ---- rows
    int AddRow(const QString &caption, const QString &key = {});
    void ClearRows();
    int RowCount() const { return int(m_rows.size()); }
    QString RowCaption(int row) const;
    void SetRowCaption(int row, const QString &caption);
    QString RowKey(int row) const;
    void SetRowKey(int row, const QString &key);
    bool RowLocked(int row) const;
    void SetRowLocked(int row, bool locked);

    // ---- bars
    // The end must not lie before the start; minutes are 0 .. 1439.
    int AddBar(int row, int startDay, int startMinute, int endDay, int endMinute, const QString &key = {});
    void RemoveBar(int row, int bar);
    // Every bar of every row; the rows stay.
    void ClearBars();
    int BarCount(int row) const;
    int BarStartDay(int row, int bar) const;
    int BarStartMinute(int row, int bar) const;
    int BarEndDay(int row, int bar) const;
    int BarEndMinute(int row, int bar) const;
    void SetBarTimes(int row, int bar, int startDay, int startMinute, int endDay, int endMinute);
    QString BarText(int row, int bar) const;
    void SetBarText(int row, int bar, const QString &text);
    uint BarColor(int row, int bar) const;
    void SetBarColor(int row, int bar, uint color);
    QString BarKey(int row, int bar) const;
    void SetBarKey(int row, int bar, const QString &key);

    // ---- time axis
    int FirstDay() const { return m_firstDay; }
    int LastDay() const { return m_lastDay; }
    void SetDateRange(int firstDay, int lastDay);
    // A divisor of 1440 (a day is a whole number of columns).
    int MinutesPerColumn() const { return m_minutesPerColumn; }
    void SetMinutesPerColumn(int minutes);
    int ColumnCount() const;

    // ---- scrolling (0-based first visible column; 1-based top row)
    int FirstVisibleColumn() const;
    void SetFirstVisibleColumn(int column);
    int TopRow() const;
    void SetTopRow(int row);

    // ---- selection (setting it raises no event)
    int SelectedRow() const { return m_selectedRow; }
    int SelectedBar() const { return m_selectedBar; }
    void SetSelectedBar(int row, int bar);

    // ---- geometry, in viewport coordinates
    // The visible part of a bar; empty when none of it shows.
    QRect BarRect(int row, int bar) const;
    // The point of a time in the middle of a row (it may lie outside the viewport).
    QPoint PointAt(int row, int day, int minute) const;
    int ColumnWidth() const { return m_columnWidth; }

signals:
    void BarAdded(int row, int bar);
    void BarSelected(int row, int bar);
    void BarDeselected();
    // The user moved or stretched a bar; row and bar are where it is now.
    void BarChanged(int row, int bar);
    void BarDblClick(int row, int bar);
    // button: 1 left, 2 right, 4 middle; x and y in the viewport.
    void MouseUp(int button, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct Bar {
        qint64 start = 0;  // minutes from day 0, 00:00
        qint64 end = 0;
        QString text, key;
        uint color = 0xC0C0C0;
    };
    struct Row {
        QString caption, key;
        bool locked = false;
        std::vector<Bar> bars;
    };
    enum class Gesture {
        None,
        Pending,
        Draw,
        Move,
        StretchStart,
        StretchEnd
    };
    enum class Part {
        None,
        Body,
        StartEdge,
        EndEdge
    };
    struct Hit {
        int row = 0, bar = 0;
        Part part = Part::None;
        bool inContent = false;
    };

    Row &rowAt(int row);
    const Row &rowAt(int row) const;
    Bar &barAt(int row, int bar);
    const Bar &barAt(int row, int bar) const;
    qint64 rangeStart() const { return qint64(m_firstDay) * 1440; }
    qint64 rangeEnd() const { return (qint64(m_lastDay) + 1) * 1440; }
    QRect contentRect() const;
    int rowTop(int row) const;
    int rowAtY(int y) const;
    double xOf(qint64 minute) const;
    qint64 minuteAtX(int x) const;
    QRect barGeometry(int row, const Bar &bar) const;
    Hit hitTest(const QPoint &pos) const;
    void select(int row, int bar, bool raise);
    void cancelGesture();
    void updateScrollBars();
    void updateCursor(const QPoint &pos);
    void paintHeader(class QPainter &p) const;
    void paintRows(class QPainter &p) const;
    void paintBar(class QPainter &p, const QRect &r, const QString &text, uint color, bool selected) const;

    std::vector<Row> m_rows;
    int m_firstDay = 0;
    int m_lastDay = 0;
    int m_minutesPerColumn = 30;
    int m_columnWidth = 44;
    int m_rowHeight = 24;
    int m_headerHeight = 40;
    int m_captionWidth = 170;
    int m_selectedRow = 0;
    int m_selectedBar = 0;

    // The gesture under way: the row and bar it works on, the pointer where it began, and
    // the bar as it would be if the user let go now.
    Gesture m_gesture = Gesture::None;
    Hit m_press;
    QPoint m_pressPos;
    qint64 m_anchor = 0;
    int m_targetRow = 0;
    Bar m_preview;
};
