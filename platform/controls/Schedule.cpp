/*
 * Draws and edits a timeline of rows, each holding bars whose times are absolute minutes (day *
 * kDay + minute), scrolled by whole columns and whole rows. Callers reach rows and bars by 1-based
 * numbers checked in rowAt and barAt, which throw AppError on a bad number, and each setter that
 * changes what is shown repaints the viewport. The mouse drives a gesture: a press stores m_press,
 * m_pressPos and a preview bar as Pending, moving turns it into Draw, Move or a stretch and
 * reshapes m_preview, and release writes the preview into the rows and emits signals;
 * cancelGesture drops it at any time. Painting and hit testing share xOf, rowTop and barGeometry,
 * so what is drawn and what a click finds agree. The selection is m_selectedRow and m_selectedBar,
 * where 0 means none.
 */
#include "platform/controls/Schedule.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Format.h"

#include <QApplication>
#include <QDateTime>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Minutes in a day: bar times are counted as day * kDay + minute, and column widths must divide
// it.
constexpr qint64 kDay = 1440;

// Thrown for any row or bar number outside the current lists.
[[noreturn]] void badIndex()
{
    throw AppError(381, QStringLiteral("Invalid property array index"), QStringLiteral("Schedule"));
}

// Thrown for times, date ranges or column widths that the checks below refuse.
[[noreturn]] void badValue()
{
    throw AppError(380, QStringLiteral("Invalid property value"), QStringLiteral("Schedule"));
}

// Rounds toward negative infinity, where C++ '/' truncates: floorDiv(-1, 1440) is -1, so minute -1
// belongs to day -1 at minute 1439 and not to day 0 at minute -1.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Ceiling through the floor of the negation: ceilDiv(1441, 1440) = -floorDiv(-1441, 1440) = -(-2)
// = 2.
qint64 ceilDiv(qint64 a, qint64 b)
{
    return -floorDiv(-a, b);
}

// The colour is packed with red in the low byte, green in the next and blue in the third.
QColor fromBgr(uint color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QString timeText(qint64 minute)
{
    // Wraps any minute, negative ones included, into one day: -30 gives ((-30 % 1440) + 1440) %
    // 1440 = 1410, so only the time of day reaches the format.
    const qint64 m = ((minute % kDay) + kDay) % kDay;
    return vb::Format(QDateTime(QDate(1899, 12, 30), QTime(int(m / 60), int(m % 60))), QStringLiteral("h:nn AM/PM"));
}

QDate dateOfDay(qint64 day)
{
    // Day numbers are day offsets from a fixed base date; negative numbers fall before it.
    return QDate(1900, 1, 1).addDays(day);
}

}  // namespace

Schedule::Schedule(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Strong focus lets the arrow keys reach the bars, and mouse tracking sends moves without a
    // button so updateCursor can show the resize cursor over bar edges.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QFontMetrics fm(font());
    // Row and header heights follow the font: one line plus 10 px for a row, two lines (days
    // above, times below) for the header; a column is at least 36 px and wide enough for a time
    // label.
    m_rowHeight = fm.height() + 10;
    m_headerHeight = 2 * fm.height() + 10;
    m_columnWidth = std::max(36, fm.horizontalAdvance(QStringLiteral("12:00")) + 14);
    updateScrollBars();
}

Schedule::~Schedule() = default;

// ---------------------------------------------------------------- rows

Schedule::Row &Schedule::rowAt(int row)
{
    // Callers number rows from 1 while storage is 0-based; any other number throws before anything
    // is read, so callers use the result without checking.
    if (row < 1 || row > RowCount())
        badIndex();
    return m_rows[size_t(row - 1)];
}

const Schedule::Row &Schedule::rowAt(int row) const
{
    // Shares the index check of the non-const overload; nothing is written through the cast.
    return const_cast<Schedule *>(this)->rowAt(row);
}

int Schedule::AddRow(const QString &caption, const QString &key)
{
    // A new row starts unlocked and empty, and its number is the new row count.
    m_rows.push_back(Row{caption, key, false, {}});
    updateScrollBars();
    viewport()->update();
    return RowCount();
}

void Schedule::ClearRows()
{
    // The gesture holds row and bar numbers that would point at rows no longer there.
    cancelGesture();
    m_rows.clear();
    // With no rows left, neither a selected row nor a selected bar can remain.
    m_selectedRow = m_selectedBar = 0;
    updateScrollBars();
    viewport()->update();
}

QString Schedule::RowCaption(int row) const
{
    return rowAt(row).caption;
}
void Schedule::SetRowCaption(int row, const QString &caption)
{
    rowAt(row).caption = caption;
    viewport()->update();
}
QString Schedule::RowKey(int row) const
{
    return rowAt(row).key;
}
void Schedule::SetRowKey(int row, const QString &key)
{
    rowAt(row).key = key;
}
bool Schedule::RowLocked(int row) const
{
    return rowAt(row).locked;
}
void Schedule::SetRowLocked(int row, bool locked)
{
    Row &r = rowAt(row);
    // Setting the same state again changes nothing and does not repaint.
    if (r.locked == locked)
        return;
    r.locked = locked;
    // A gesture on a row that became locked under it is not the user's to finish.
    if (locked && m_gesture != Gesture::None && (m_press.row == row || m_targetRow == row))
        cancelGesture();
    viewport()->update();
}

// ---------------------------------------------------------------- bars

Schedule::Bar &Schedule::barAt(int row, int bar)
{
    Row &r = rowAt(row);
    if (bar < 1 || bar > int(r.bars.size()))
        badIndex();
    return r.bars[size_t(bar - 1)];
}

const Schedule::Bar &Schedule::barAt(int row, int bar) const
{
    return const_cast<Schedule *>(this)->barAt(row, bar);
}

int Schedule::AddBar(int row, int startDay, int startMinute, int endDay, int endMinute, const QString &key)
{
    // The bar is appended first because SetBarTimes needs an existing bar number to check and
    // store the times.
    Row &r = rowAt(row);
    Bar b;
    b.key = key;
    r.bars.push_back(b);
    try {
        SetBarTimes(row, int(r.bars.size()), startDay, startMinute, endDay, endMinute);
    } catch (...) {
        // A refused time (a minute outside 0 to 1439, or an end before the start) removes the
        // appended bar, so the row is as it was and the error reaches the caller: AddBar(1, 3,
        // 600, 2, 0) throws and leaves no bar.
        r.bars.pop_back();
        throw;
    }
    return int(r.bars.size());
}

void Schedule::RemoveBar(int row, int bar)
{
    // Called only for its check, so a bad number throws before the gesture is cancelled or
    // anything is erased.
    barAt(row, bar);
    // The erase shifts later bar numbers, which a running gesture would still use.
    cancelGesture();
    Row &r = rowAt(row);
    r.bars.erase(r.bars.begin() + (bar - 1));
    // The selection follows the erase: removing the selected bar leaves no bar selected, and
    // removing an earlier bar of the same row moves the selected number down by one, so a selected
    // bar 3 becomes 2 when bar 1 goes.
    if (m_selectedRow == row && m_selectedBar == bar)
        m_selectedBar = 0;
    else if (m_selectedRow == row && m_selectedBar > bar)
        --m_selectedBar;
    viewport()->update();
}

void Schedule::ClearBars()
{
    cancelGesture();
    for (Row &r : m_rows)
        r.bars.clear();
    // The selected row stays, since the rows themselves are kept.
    m_selectedBar = 0;
    viewport()->update();
}

int Schedule::BarCount(int row) const
{
    return int(rowAt(row).bars.size());
}
int Schedule::BarStartDay(int row, int bar) const
{
    // Floor division keeps the minute of the day in 0 to 1439 for negative times: a start of -60
    // reads as day -1, minute 1380.
    return int(floorDiv(barAt(row, bar).start, kDay));
}
int Schedule::BarStartMinute(int row, int bar) const
{
    const qint64 s = barAt(row, bar).start;
    return int(s - floorDiv(s, kDay) * kDay);
}
int Schedule::BarEndDay(int row, int bar) const
{
    return int(floorDiv(barAt(row, bar).end, kDay));
}
int Schedule::BarEndMinute(int row, int bar) const
{
    const qint64 e = barAt(row, bar).end;
    return int(e - floorDiv(e, kDay) * kDay);
}

void Schedule::SetBarTimes(int row, int bar, int startDay, int startMinute, int endDay, int endMinute)
{
    Bar &b = barAt(row, bar);
    // Only the minutes of the day are limited; days may be any int, and the 64-bit products below
    // hold any int day times kDay.
    if (startMinute < 0 || startMinute >= kDay || endMinute < 0 || endMinute >= kDay)
        badValue();
    const qint64 start = qint64(startDay) * kDay + startMinute;
    const qint64 end = qint64(endDay) * kDay + endMinute;
    // An end equal to the start is allowed, a bar of no length; drawing gives it a minimum width.
    if (end < start)
        badValue();
    b.start = start;
    b.end = end;
    viewport()->update();
}

QString Schedule::BarText(int row, int bar) const
{
    return barAt(row, bar).text;
}
void Schedule::SetBarText(int row, int bar, const QString &text)
{
    barAt(row, bar).text = text;
    viewport()->update();
}
uint Schedule::BarColor(int row, int bar) const
{
    return barAt(row, bar).color;
}
void Schedule::SetBarColor(int row, int bar, uint color)
{
    // Only the low 24 bits, the three colour bytes, are kept.
    barAt(row, bar).color = color & 0xFFFFFF;
    viewport()->update();
}
QString Schedule::BarKey(int row, int bar) const
{
    return barAt(row, bar).key;
}
void Schedule::SetBarKey(int row, int bar, const QString &key)
{
    barAt(row, bar).key = key;
}

// ---------------------------------------------------------------- axis and scrolling

void Schedule::SetDateRange(int firstDay, int lastDay)
{
    if (lastDay < firstDay)
        badValue();
    // The anchor and the preview were measured on the old range.
    cancelGesture();
    m_firstDay = firstDay;
    m_lastDay = lastDay;
    updateScrollBars();
    viewport()->update();
}

void Schedule::SetMinutesPerColumn(int minutes)
{
    // Columns must divide a day evenly so midnight always falls on a column line: 15, 60 and 1440
    // pass, 7 is refused since 1440 % 7 is 5.
    if (minutes < 1 || minutes > kDay || kDay % minutes != 0)
        badValue();
    cancelGesture();
    m_minutesPerColumn = minutes;
    updateScrollBars();
    viewport()->update();
}

int Schedule::ColumnCount() const
{
    // The range length in minutes divided by the column width, whole columns only.
    return int((rangeEnd() - rangeStart()) / m_minutesPerColumn);
}

int Schedule::FirstVisibleColumn() const
{
    // The horizontal scroll value counts columns, not pixels, which xOf and minuteAtX rely on.
    return horizontalScrollBar()->value();
}
void Schedule::SetFirstVisibleColumn(int column)
{
    horizontalScrollBar()->setValue(column);
}
int Schedule::TopRow() const
{
    // The vertical scroll value is the 0-based number of rows scrolled past; the row shown at the
    // top is that plus one, and 0 when there are no rows.
    return RowCount() ? verticalScrollBar()->value() + 1 : 0;
}
void Schedule::SetTopRow(int row)
{
    verticalScrollBar()->setValue(row - 1);
}

void Schedule::updateScrollBars()
{
    const QRect c = contentRect();
    // Counts the whole columns and rows that fit, at least one of each, so the last column or row
    // can be scrolled to the edge: 96 columns with 10 fitting gives a range of 0 to 86 and a page
    // of 10.
    const int columns = std::max(1, c.width() / m_columnWidth);
    const int rows = std::max(1, c.height() / m_rowHeight);
    horizontalScrollBar()->setRange(0, std::max(0, ColumnCount() - columns));
    horizontalScrollBar()->setPageStep(columns);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - rows));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);
}

void Schedule::scrollContentsBy(int, int)
{
    // Painting places everything from the scroll values at paint time, so scrolling only needs a
    // repaint and the deltas are unused.
    viewport()->update();
}

void Schedule::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The number of columns and rows that fit changes with the size.
    updateScrollBars();
}

// ---------------------------------------------------------------- selection

void Schedule::SetSelectedBar(int row, int bar)
{
    // (0, 0) clears the selection and is accepted; any other pair must name an existing bar.
    // Unlike select, no signal is emitted.
    if (row != 0 || bar != 0)
        barAt(row, bar);
    m_selectedRow = row;
    m_selectedBar = bar;
    viewport()->update();
}

void Schedule::select(int row, int bar, bool raise)
{
    // Selection made by the user. A row of 0 keeps the current row. Signals go out only when raise
    // is set and the selection changed: BarSelected for a bar, BarDeselected when no bar is now
    // selected but one was.
    const bool had = m_selectedBar != 0;
    const bool same = m_selectedRow == row && m_selectedBar == bar;
    if (row)
        m_selectedRow = row;
    m_selectedBar = bar;
    viewport()->update();
    if (!raise || same)
        return;
    if (bar)
        emit BarSelected(row, bar);
    else if (had)
        emit BarDeselected();
}

// ---------------------------------------------------------------- geometry

QRect Schedule::contentRect() const
{
    // The area right of the captions and below the header, kept at zero size when the viewport is
    // smaller than those.
    const QRect v = viewport()->rect();
    return QRect(m_captionWidth, m_headerHeight, std::max(0, v.width() - m_captionWidth),
                 std::max(0, v.height() - m_headerHeight));
}

int Schedule::rowTop(int row) const
{
    // Row 1 sits right under the header when unscrolled; rows scrolled past get tops above the
    // header.
    return m_headerHeight + (row - 1 - verticalScrollBar()->value()) * m_rowHeight;
}

int Schedule::rowAtY(int y) const
{
    if (y < m_headerHeight)
        return 0;
    // Gives 0 over the header and below the last row, so callers test the result for a row.
    const int row = (y - m_headerHeight) / m_rowHeight + verticalScrollBar()->value() + 1;
    return row >= 1 && row <= RowCount() ? row : 0;
}

double Schedule::xOf(qint64 minute) const
{
    // Minute to pixel, keeping fractions: with 36 px columns of 30 minutes and no scroll,
    // rangeStart() + 45 lies at m_captionWidth + 54.
    return m_captionWidth + double(minute - rangeStart()) * m_columnWidth / m_minutesPerColumn
        - double(horizontalScrollBar()->value()) * m_columnWidth;
}

qint64 Schedule::minuteAtX(int x) const
{
    // Snaps to the start of the column under x; floorDiv keeps x left of the captions on a
    // negative column, and the clamp keeps the result a minute inside the range.
    const qint64 column = floorDiv(qint64(x - m_captionWidth), m_columnWidth) + horizontalScrollBar()->value();
    return rangeStart() + std::clamp<qint64>(column, 0, ColumnCount() - 1) * m_minutesPerColumn;
}

QRect Schedule::barGeometry(int row, const Bar &bar) const
{
    const int x1 = int(std::lround(xOf(bar.start)));
    const int x2 = int(std::lround(xOf(bar.end)));
    // Bars keep at least 3 px of width so a zero-length bar stays visible and clickable, and sit 3
    // px in from the row's top and bottom.
    return QRect(x1, rowTop(row) + 3, std::max(3, x2 - x1), m_rowHeight - 6);
}

QRect Schedule::BarRect(int row, int bar) const
{
    const Bar &b = barAt(row, bar);
    const int rangeLeft = int(std::lround(xOf(rangeStart())));
    const int rangeRight = int(std::lround(xOf(rangeEnd())));
    const QRect range(rangeLeft, 0, rangeRight - rangeLeft, viewport()->height());
    // Only the part of the bar actually on screen: clipped to the content area and to the pixels
    // of the range, so it is empty for a bar scrolled away.
    return barGeometry(row, b) & contentRect() & range;
}

QPoint Schedule::PointAt(int row, int day, int minute) const
{
    // The vertical middle of the row, at the x of that day and minute.
    return QPoint(int(std::lround(xOf(qint64(day) * kDay + minute))), rowTop(row) + m_rowHeight / 2);
}

Schedule::Hit Schedule::hitTest(const QPoint &pos) const
{
    Hit hit;
    const QRect content = contentRect();
    // The area right of the range's end holds no time, so a click there counts as outside.
    hit.inContent = content.contains(pos) && pos.x() < xOf(rangeEnd());
    hit.row = rowAtY(pos.y());
    if (!hit.inContent || !hit.row)
        return hit;
    const Row &r = rowAt(hit.row);
    // The bar drawn last lies on top.
    for (int i = int(r.bars.size()); i >= 1; --i) {
        // Containment is tested on the visible rectangle so hidden parts of a bar never catch the
        // pointer.
        const QRect visible = BarRect(hit.row, i);
        if (!visible.contains(pos))
            continue;
        const QRect whole = barGeometry(hit.row, r.bars[size_t(i - 1)]);
        hit.bar = i;
        // The grip is a quarter of the bar, between 1 and 5 px: a 12 px bar gets 3 px. An edge
        // counts only when it is on screen, so a bar cut off at the right has no end grip.
        const int grip = std::min(5, std::max(1, whole.width() / 4));
        if (pos.x() >= whole.right() - grip && whole.right() <= visible.right())
            hit.part = Part::EndEdge;
        else if (pos.x() <= whole.left() + grip && whole.left() >= visible.left())
            hit.part = Part::StartEdge;
        else
            hit.part = Part::Body;
        break;
    }
    return hit;
}

// ---------------------------------------------------------------- the user's gestures

void Schedule::cancelGesture()
{
    if (m_gesture == Gesture::None)
        return;
    // The repaint removes the preview bar from the view.
    m_gesture = Gesture::None;
    viewport()->update();
}

void Schedule::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const Hit hit = hitTest(pos);
    // The right button only selects a bar under the pointer; it never starts a gesture.
    if (event->button() == Qt::RightButton) {
        if (hit.bar)
            select(hit.row, hit.bar, true);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // A new press abandons any gesture still running.
    cancelGesture();
    if (!hit.inContent || !hit.row) {
        event->accept();
        return;
    }
    // The selection signals go out before the gesture starts.
    select(hit.row, hit.bar, true);
    // A handler of the selection may have changed the rows.
    if (hit.row > RowCount() || (hit.bar && hit.bar > BarCount(hit.row)) || RowLocked(hit.row)) {
        event->accept();
        return;
    }
    m_press = hit;
    // The press is stored in content coordinates (scroll columns added as pixels), so a view that
    // scrolls during the drag counts as movement.
    m_pressPos = QPoint(pos.x() + horizontalScrollBar()->value() * m_columnWidth, pos.y());
    m_targetRow = hit.row;
    if (hit.bar) {
        // A press on a bar starts from a copy of it, so the bar itself keeps its place until the
        // release.
        m_preview = barAt(hit.row, hit.bar);
    } else {
        // A press on empty time anchors a new bar at the column start, one column long.
        m_anchor = minuteAtX(pos.x());
        m_preview = Bar();
        m_preview.start = m_anchor;
        m_preview.end = m_anchor + m_minutesPerColumn;
    }
    // Pending until the pointer travels the drag distance, so a plain click only selects.
    m_gesture = Gesture::Pending;
    event->accept();
}

void Schedule::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_gesture == Gesture::None) {
        updateCursor(pos);
        return;
    }
    // Same content coordinates as m_pressPos, so the distance includes any auto-scroll.
    const QPoint contentPos(pos.x() + horizontalScrollBar()->value() * m_columnWidth, pos.y());
    if (m_gesture == Gesture::Pending) {
        if ((contentPos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        // The part pressed decides the gesture: empty time draws, an edge stretches that edge, the
        // body moves the bar.
        if (!m_press.bar)
            m_gesture = Gesture::Draw;
        else if (m_press.part == Part::StartEdge)
            m_gesture = Gesture::StretchStart;
        else if (m_press.part == Part::EndEdge)
            m_gesture = Gesture::StretchEnd;
        else
            m_gesture = Gesture::Move;
    }
    // Past an edge of the time area the view follows the pointer, one column at a time.
    const QRect content = contentRect();
    // The scroll bar clamps its value, so auto-scroll stops at either end.
    if (pos.x() > content.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
    else if (pos.x() < content.left())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 1);

    const qint64 step = m_minutesPerColumn;
    // The pointer's offset rounded to whole columns: 50 px with 36 px columns is one column.
    const qint64 columns = qRound(double(contentPos.x() - m_pressPos.x()) / m_columnWidth);
    // When no step count is allowed (lo above hi) the bar stays where it was.
    const auto clampSteps = [&](qint64 wanted, qint64 lo, qint64 hi) {
        return lo > hi ? 0 : std::clamp(wanted, lo, hi);
    };
    switch (m_gesture) {
    case Gesture::Draw: {
        // The longest drawn bar is the largest whole number of columns below a day: 1380 minutes
        // with hour columns; with day-long columns that is 0 and the one-column preview stays.
        const qint64 maxLength = ((kDay - 1) / step) * step;
        if (maxLength <= 0)
            break;
        const qint64 here = minuteAtX(pos.x());
        // Both the anchor column and the pointer's column are included; past the limit the bar is
        // cut at the end away from the anchor.
        qint64 start = std::min(m_anchor, here);
        qint64 end = std::max(m_anchor, here) + step;
        if (end - start > maxLength) {
            if (here < m_anchor)
                start = end - maxLength;
            else
                end = start + maxLength;
        }
        m_preview.start = start;
        m_preview.end = end;
        break;
    }
    case Gesture::Move: {
        const Bar &orig = barAt(m_press.row, m_press.bar);
        const qint64 length = orig.end - orig.start;
        // Some of the bar stays inside the range, or the user could not reach it again.
        const qint64 lo = floorDiv(rangeStart() - length - orig.start, step) + 1;
        const qint64 hi = ceilDiv(rangeEnd() - orig.start, step) - 1;
        const qint64 k = clampSteps(columns, lo, hi);
        m_preview.start = orig.start + k * step;
        m_preview.end = orig.end + k * step;
        // The bar changes row only onto unlocked rows; elsewhere it keeps the last row it could
        // take.
        const int row = rowAtY(pos.y());
        if (row && !RowLocked(row))
            m_targetRow = row;
        break;
    }
    case Gesture::StretchEnd: {
        const Bar &orig = barAt(m_press.row, m_press.bar);
        // The new end stays after both the start and rangeStart(), and less than a day after the
        // start.
        const qint64 lo = floorDiv(std::max(orig.start, rangeStart()) - orig.end, step) + 1;
        const qint64 hi = ceilDiv(orig.start + kDay - orig.end, step) - 1;
        m_preview.start = orig.start;
        m_preview.end = orig.end + clampSteps(columns, lo, hi) * step;
        break;
    }
    case Gesture::StretchStart: {
        const Bar &orig = barAt(m_press.row, m_press.bar);
        // The new start stays before both the end and rangeEnd(), and less than a day before the
        // end.
        const qint64 lo = floorDiv(orig.end - kDay - orig.start, step) + 1;
        const qint64 hi = ceilDiv(std::min(orig.end, rangeEnd()) - orig.start, step) - 1;
        m_preview.start = orig.start + clampSteps(columns, lo, hi) * step;
        m_preview.end = orig.end;
        break;
    }
    default:
        break;
    }
    viewport()->update();
    event->accept();
}

void Schedule::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const Gesture gesture = m_gesture;
    // The gesture is over before any signal, so handlers see none running.
    m_gesture = Gesture::None;
    if (event->button() == Qt::LeftButton) {
        if (gesture == Gesture::Draw) {
            Row &r = rowAt(m_press.row);
            Bar bar = m_preview;
            // A drawn bar gets no text or key and the default colour of a new Bar.
            bar.text.clear();
            bar.key.clear();
            r.bars.push_back(bar);
            const int row = m_press.row;
            const int index = int(r.bars.size());
            // Selected quietly first, so BarAdded comes before BarSelected; BarSelected follows
            // only if the BarAdded handlers left that bar present and selected.
            select(row, index, false);
            emit BarAdded(row, index);
            if (row <= RowCount() && index <= BarCount(row) && m_selectedRow == row && m_selectedBar == index)
                emit BarSelected(row, index);
        } else if (gesture == Gesture::Move || gesture == Gesture::StretchStart || gesture == Gesture::StretchEnd) {
            const Bar &orig = barAt(m_press.row, m_press.bar);
            // A drag that ended where it started changes nothing and emits no signal.
            if (orig.start != m_preview.start || orig.end != m_preview.end || m_targetRow != m_press.row) {
                int row = m_press.row;
                int index = m_press.bar;
                if (m_targetRow != m_press.row) {
                    Bar moved = orig;
                    moved.start = m_preview.start;
                    moved.end = m_preview.end;
                    Row &from = rowAt(m_press.row);
                    // Moving to another row erases the bar from its row and appends it to the
                    // target, so it takes the target's last number and later bars of its old row
                    // move down by one.
                    from.bars.erase(from.bars.begin() + (m_press.bar - 1));
                    Row &to = rowAt(m_targetRow);
                    to.bars.push_back(moved);
                    row = m_targetRow;
                    index = int(to.bars.size());
                } else {
                    Bar &b = barAt(row, index);
                    b.start = m_preview.start;
                    b.end = m_preview.end;
                }
                select(row, index, false);
                emit BarChanged(row, index);
            }
        }
        viewport()->update();
    }
    // MouseUp codes the button as 1 for left, 2 for right, 4 for middle; other buttons raise no
    // MouseUp.
    const int button = event->button() == Qt::LeftButton ? 1
        : event->button() == Qt::RightButton             ? 2
        : event->button() == Qt::MiddleButton            ? 4
                                                         : 0;
    event->accept();
    if (button)
        emit MouseUp(button, pos.x(), pos.y());
}

void Schedule::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first press of a double-click left a Pending gesture, which is dropped here.
    cancelGesture();
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitTest(event->position().toPoint());
    if (!hit.bar)
        return;
    select(hit.row, hit.bar, true);
    // The selection handlers may have removed the bar, so it is checked again before BarDblClick.
    if (hit.row <= RowCount() && hit.bar <= BarCount(hit.row))
        emit BarDblClick(hit.row, hit.bar);
}

void Schedule::keyPressEvent(QKeyEvent *event)
{
    // Escape drops a running gesture; other keys during one go to the scroll area.
    if (event->key() == Qt::Key_Escape && m_gesture != Gesture::None) {
        cancelGesture();
        event->accept();
        return;
    }
    if (m_gesture != Gesture::None || RowCount() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // The keyboard reaches every bar: Up and Down choose the row, Left and Right its bars in
    // time order, Enter opens the selected bar.
    const int row = m_selectedRow >= 1 && m_selectedRow <= RowCount() ? m_selectedRow : 0;
    // Bar numbers in order of start time; the stable sort keeps bars with equal starts in number
    // order.
    const auto barsInOrder = [this](int r) {
        std::vector<int> order;
        for (int i = 1; i <= BarCount(r); ++i)
            order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [this, r](int a, int b) {
            return rowAt(r).bars[size_t(a - 1)].start < rowAt(r).bars[size_t(b - 1)].start;
        });
        return order;
    };
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Clamped to the first and last row; with no row selected, Up and Down both select row 1.
        // Moving to a row clears the bar.
        const int next = std::clamp(row + (event->key() == Qt::Key_Up ? -1 : 1), 1, RowCount());
        if (!row || next != row)
            select(next, 0, true);
        // Scrolls just enough to bring the new row into view.
        if (next < TopRow() || next >= TopRow() + verticalScrollBar()->pageStep())
            SetTopRow(next < TopRow() ? next : next - verticalScrollBar()->pageStep() + 1);
        break;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!row || BarCount(row) == 0)
            break;
        const std::vector<int> order = barsInOrder(row);
        const auto at = std::find(order.begin(), order.end(), m_selectedBar);
        // With no bar of the row selected, Left takes the last bar in time and Right the first; at
        // either end the clamp keeps the current bar.
        int index = at == order.end() ? (event->key() == Qt::Key_Left ? int(order.size()) - 1 : 0)
                                      : int(at - order.begin()) + (event->key() == Qt::Key_Left ? -1 : 1);
        index = std::clamp(index, 0, int(order.size()) - 1);
        const int bar = order[size_t(index)];
        select(row, bar, true);
        const QRect r = barGeometry(row, rowAt(row).bars[size_t(bar - 1)]);
        // A bar off screen is brought in with its start, or the range start if earlier, at the
        // first visible column.
        if (!contentRect().intersects(r)) {
            const qint64 start = std::max(rowAt(row).bars[size_t(bar - 1)].start, rangeStart());
            SetFirstVisibleColumn(int((start - rangeStart()) / m_minutesPerColumn));
        }
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the selected bar as a double-click would.
        if (row && m_selectedBar)
            emit BarDblClick(row, m_selectedBar);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void Schedule::focusOutEvent(QFocusEvent *event)
{
    // The release may never arrive once focus is gone.
    cancelGesture();
    QAbstractScrollArea::focusOutEvent(event);
}

void Schedule::updateCursor(const QPoint &pos)
{
    const Hit hit = hitTest(pos);
    // Only the edges of bars on unlocked rows show the resize cursor, as only those can be
    // stretched.
    if (hit.bar && !RowLocked(hit.row) && (hit.part == Part::StartEdge || hit.part == Part::EndEdge))
        viewport()->setCursor(Qt::SizeHorCursor);
    else
        viewport()->unsetCursor();
}

bool Schedule::viewportEvent(QEvent *event)
{
    // Shows the bar's text, if any, above its start and end times; the event is taken even when no
    // bar is under the pointer.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Hit hit = hitTest(help->pos());
        if (hit.bar) {
            const Bar &b = barAt(hit.row, hit.bar);
            QString tip = timeText(b.start) + QStringLiteral(" - ") + timeText(b.end);
            if (!b.text.isEmpty())
                tip = b.text + QLatin1Char('\n') + tip;
            QToolTip::showText(help->globalPos(), tip, viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// ---------------------------------------------------------------- painting

void Schedule::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().base());
    // The header is painted last, on top of everything else.
    paintRows(p);
    paintHeader(p);
}

void Schedule::paintHeader(QPainter &p) const
{
    const QRect v = viewport()->rect();
    const QRect header(0, 0, v.width(), m_headerHeight);
    p.fillRect(header, palette().button());
    const int half = m_headerHeight / 2;
    const QRect content = contentRect();
    p.save();
    p.setClipRect(QRect(content.left(), 0, content.width(), m_headerHeight));
    p.setPen(palette().color(QPalette::ButtonText));
    // The days of the range on the upper line.
    const int rangeRight = int(std::lround(xOf(rangeEnd())));
    // Each day's name goes into its span clipped to the visible time area; days entirely off
    // screen are skipped.
    for (qint64 day = m_firstDay; day <= m_lastDay; ++day) {
        const int x1 = std::max(content.left(), int(std::lround(xOf(day * kDay))));
        const int x2 = std::min(content.right() + 1, int(std::lround(xOf((day + 1) * kDay))));
        if (x2 <= x1)
            continue;
        const QString text = vb::Format(QDateTime(dateOfDay(day), QTime(0, 0)), QStringLiteral("dddd, mmmm d, yyyy"));
        p.drawText(QRect(x1 + 4, 0, x2 - x1 - 8, half), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, x2 - x1 - 8));
    }
    // The times on the lower line: whole hours where a column starts one, every column when
    // columns are an hour or longer; a label that would run into the one before is left out.
    const int first = horizontalScrollBar()->value();
    // Two more columns than fit whole, for the partial ones at either side.
    const int visible = content.width() / m_columnWidth + 2;
    const int last = std::min(ColumnCount(), first + visible);
    p.setPen(palette().color(QPalette::Mid));
    for (int c = first; c < last; ++c) {
        const qint64 minute = rangeStart() + qint64(c) * m_minutesPerColumn;
        const int x = int(std::lround(xOf(minute)));
        // Ticks run the full header height at midnight, from the middle line at hours and a
        // quarter height otherwise.
        p.drawLine(x, minute % kDay == 0 ? 0 : half + (minute % 60 == 0 ? 0 : half / 2), x, m_headerHeight);
    }
    // Labels go over the ticks they span, on the header's own colour.
    int lastRight = std::numeric_limits<int>::min();
    p.setPen(palette().color(QPalette::ButtonText));
    for (int c = first; c < last; ++c) {
        const qint64 minute = rangeStart() + qint64(c) * m_minutesPerColumn;
        if (minute % 60 != 0 && m_minutesPerColumn < 60)
            continue;
        const int x = int(std::lround(xOf(minute)));
        const QString text = timeText(minute);
        const int width = p.fontMetrics().horizontalAdvance(text);
        // A label is dropped when it would start within 6 px of the previous label's end or run
        // past the range.
        if (x + 3 <= lastRight + 6 || x + 3 + width > rangeRight)
            continue;
        const QRect label(x + 3, half, width + 2, half - 1);
        p.fillRect(label, palette().button());
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text);
        lastRight = x + 3 + width;
    }
    p.restore();
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, m_headerHeight - 1, v.width(), m_headerHeight - 1);
    // Lines under the header and between the captions and the time area.
    p.drawLine(m_captionWidth - 1, 0, m_captionWidth - 1, v.height());
}

void Schedule::paintRows(QPainter &p) const
{
    const QRect v = viewport()->rect();
    const QRect content = contentRect();
    const int rangeRight = int(std::lround(xOf(rangeEnd())));
    // Captions.
    p.fillRect(QRect(0, m_headerHeight, m_captionWidth, v.height()), palette().button());
    const int top = verticalScrollBar()->value() + 1;
    // One more row than fits whole, for the partly shown row at the bottom, limited to the row
    // count.
    const int bottom = std::min(RowCount(), top + content.height() / m_rowHeight + 1);
    const QColor lockedBack(0xEE, 0xEE, 0xEE);
    for (int row = top; row <= bottom; ++row) {
        const Row &r = rowAt(row);
        const int y = rowTop(row);
        const QRect caption(0, y, m_captionWidth - 1, m_rowHeight);
        const bool current = row == m_selectedRow;
        if (current)
            p.fillRect(caption, palette().highlight());
        p.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::ButtonText));
        p.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(r.caption, Qt::ElideRight, caption.width() - 12));
        // Locked rows are tinted across the time area only up to the range end.
        if (r.locked)
            p.fillRect(QRect(content.left(), y, rangeRight - content.left(), m_rowHeight), lockedBack);
    }
    // Beyond the last day there is no time to show.
    if (rangeRight <= content.right())
        p.fillRect(QRect(rangeRight, m_headerHeight, content.right() - rangeRight + 1, content.height()),
                   palette().window());

    p.save();
    // Grid and bars are clipped to the part of the time area the range covers.
    p.setClipRect(QRect(content.left(), content.top(),
                        std::max(0, std::min(content.right() + 1, rangeRight) - content.left()), content.height()));
    // Grid: column lines, stronger at hours and at midnight; a line under every row.
    const int first = horizontalScrollBar()->value();
    const int visible = content.width() / m_columnWidth + 2;
    // Column lines stop under the last row instead of the content bottom.
    const int gridBottom = std::min(content.bottom(), rowTop(RowCount() + 1));
    for (int c = first; c < std::min(ColumnCount(), first + visible); ++c) {
        const qint64 minute = rangeStart() + qint64(c) * m_minutesPerColumn;
        const int x = int(std::lround(xOf(minute)));
        p.setPen(minute % kDay == 0     ? QColor(0x80, 0x80, 0x80)
                     : minute % 60 == 0 ? QColor(0xC8, 0xC8, 0xC8)
                                        : QColor(0xE4, 0xE4, 0xE4));
        p.drawLine(x, content.top(), x, gridBottom);
    }
    p.setPen(QColor(0xD0, 0xD0, 0xD0));
    for (int row = top; row <= bottom; ++row)
        p.drawLine(content.left(), rowTop(row) + m_rowHeight - 1, rangeRight, rowTop(row) + m_rowHeight - 1);

    // Bars; the one under a gesture is drawn where it would go.
    const bool changing =
        m_gesture == Gesture::Move || m_gesture == Gesture::StretchStart || m_gesture == Gesture::StretchEnd;
    for (int row = top; row <= bottom; ++row) {
        const Row &r = rowAt(row);
        for (int i = 1; i <= int(r.bars.size()); ++i) {
            // The bar under a move or stretch is left out and drawn where the gesture would put
            // it.
            if (changing && row == m_press.row && i == m_press.bar)
                continue;
            paintBar(p, barGeometry(row, r.bars[size_t(i - 1)]), r.bars[size_t(i - 1)].text,
                     r.bars[size_t(i - 1)].color, row == m_selectedRow && i == m_selectedBar);
        }
    }
    if (changing)
        paintBar(p, barGeometry(m_targetRow, m_preview), m_preview.text, m_preview.color, true);
    else if (m_gesture == Gesture::Draw)
        paintBar(p, barGeometry(m_press.row, m_preview), QString(), 0xC0C0C0, true);
    p.restore();
}

void Schedule::paintBar(QPainter &p, const QRect &r, const QString &text, uint color, bool selected) const
{
    const QColor fill = fromBgr(color);
    p.fillRect(r, fill);
    // A selected bar gets a 2 px outline in the text colour, inset so it stays inside the bar;
    // others a 1 px darker edge of their fill.
    p.setPen(selected ? QPen(palette().color(QPalette::Text), 2) : QPen(fill.darker(160), 1));
    p.drawRect(selected ? r.adjusted(1, 1, -1, -1) : r.adjusted(0, 0, -1, -1));
    if (text.isEmpty())
        return;
    // The text starts where the bar shows, so a bar that begins off screen stays readable.
    const QRect shown = r & p.clipBoundingRect().toAlignedRect();
    if (shown.width() < 8)
        return;
    // Weighted brightness of the fill from 0 to 255; darker fills get white text.
    const int luminance = (299 * fill.red() + 587 * fill.green() + 114 * fill.blue()) / 1000;
    p.setPen(luminance < 128 ? Qt::white : Qt::black);
    const QRect textRect = shown.adjusted(4, 0, -4, 0);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
}
