/*
 * A month-calendar widget that shows a grid of month blocks, m_cols by m_rows, each holding
 * kCellsPerBlock day cells backed by CDay objects in a CDaysCollection. The date puts and the
 * navigation steps change the selected year, month and day and the first shown month (m_first),
 * then call fillDays, which replaces every day object and dates it. layout() turns the size and
 * settings into cell rectangles and copies them into the day objects. Hit tests and every painter
 * need it to have run first. Painting goes into m_lastPicture, built from a cached frame and
 * cached per-cell pictures in PaintCache. A held arrow button repeats through a single-shot timer.
 */
#include "calendar/CalendarCtrl.h"

#include "calendar/CalendarAbout.h"
#include "calendar/DayObjects.h"
#include "platform/com/Ambient.h"
#include "platform/com/Dispatch.h"
#include "platform/com/PropertyBag.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/KeyCodes.h"

#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>
#include <QTimer>

#include <algorithm>

namespace calendar {
namespace {

// Indexed by month minus one, both for the captions and for the rows of the hidden month list.
const char *const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Starts at Sunday. drawDayNames picks mod7(FirstDayOfWeek - 1 + column), so FirstDayOfWeek 1
// starts the week on Sunday and 2 starts it on Monday.
const char *const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The delay before a held arrow steps again. Each step restarts the single-shot timer from
// leftButtonDown, so the repeat lasts as long as the press.
constexpr int kRepeatMilliseconds = 400;

// A remainder in 0..6 even for negative input. For example, mod7(-1): -1 % 7 is -1, and adding 7
// gives 6.
int mod7(int v)
{
    const int r = v % 7;
    return r < 0 ? r + 7 : r;
}

// The four arrow pictures: one or two black triangles pointing left or right.
QPixmap arrowPicture(int button)
{
    // The year buttons hold two triangles, so their picture is 21 pixels wide, against 16 for a
    // month button.
    const bool year = button == CCalendarCtrl::PrevYear || button == CCalendarCtrl::NextYear;
    const bool left = button == CCalendarCtrl::PrevYear || button == CCalendarCtrl::PrevMonth;
    QPixmap pm(year ? 21 : 16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    auto triangle = [&](int x) {  // 5 wide, 9 high, tip at x
        // With dir +1 the base lies 4 pixels right of the tip, so the triangle points left.
        const int dir = left ? 1 : -1;
        const QPoint pts[] = {QPoint(x, 8), QPoint(x + dir * 4, 4), QPoint(x + dir * 4, 12)};
        p.drawPolygon(pts, 3);
    };
    // A year picture has tips at 5 and 10 when pointing left, and at 15 and 10 when pointing
    // right, so the two triangles sit 5 pixels apart.
    if (year) {
        triangle(left ? 5 : 15);
        triangle(left ? 10 : 10);
    } else {
        triangle(left ? 5 : 10);
    }
    return pm;
}

// Windows line drawing leaves out the last point; QPainter draws it.
void line(QPainter &p, int x1, int y1, int x2, int y2)
{
    // A zero-length line draws nothing, just as a line without its last point would.
    if (x1 == x2 && y1 == y2)
        return;
    // Horizontal and vertical lines are cut one pixel short toward their start; diagonal lines are
    // drawn whole.
    if (x1 == x2)
        p.drawLine(x1, y1, x2, y2 + (y2 > y1 ? -1 : 1));
    else if (y1 == y2)
        p.drawLine(x1, y1, x2 + (x2 > x1 ? -1 : 1), y2);
    else
        p.drawLine(x1, y1, x2, y2);
}

}  // namespace

// Texts laid out once per font and kept between paints: a paint draws up to 504 numbers and
// texts, and laying each out again would cost more than the rest of the paint.
struct CCalendarCtrl::PaintCache {
    // Laid-out texts for a single font. laidOut empties the set whenever it is asked for another
    // font.
    struct Set {
        QFont font;
        QHash<QString, QStaticText> texts;
    };
    // There is one set per kind of text, so the numbers, day texts, day names and captions, each
    // with its own font, never flush each other's layouts.
    Set numbers, dayTexts, dayNames, captions;
    QFont heightFont;
    // -1 means not measured yet. layout() measures again only when m_font differs from heightFont.
    int captionFontHeight = -1;
    // Everything the frame (background, day-name strips, grid lines, block frames) is drawn from:
    // none of it changes from month to month.
    struct FrameKey {
        QSize size;
        std::vector<Edges> cells;
        int gridEffect = 0;
        bool headerDisplay = false;
        QRgb back = 0, face = 0, light = 0, dark = 0, headerFore = 0;
        QFont headerFont;
        int firstDayOfWeek = 0, dayNameLength = 0;
        bool operator==(const FrameKey &) const = default;
    };
    FrameKey frameKey;
    QPixmap frame;
    // The last picture holds the frame under what was drawn over it: a paint restores only the
    // caption strips and the buttons.
    bool pictureHasFrame = false;
    // Each cell's picture by everything it is drawn from; what all cells share is the look, whose
    // change drops them. A null picture: the cell draws past its edges and is drawn in place.
    struct CellKey {
        // Two cells with equal keys look alike under the same CellLook, so they share one picture.
        int width = 0, height = 0;
        QRgb back = 0, fore = 0;
        int day = 0;
        bool selected = false;
        QString text;
        bool operator==(const CellKey &) const = default;
        // Hashes the same fields that operator== compares, so equal keys always hash alike.
        friend size_t qHash(const CellKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.width, k.height, k.back, k.fore, k.day, k.selected, k.text);
        }
    };
    struct CellLook {
        QFont dayFont, textFont;
        QRgb textColor = 0, selection = 0;
        int textAlign = 0;
        bool operator==(const CellLook &) const = default;
    };
    CellLook cellLook;
    // Holds at most 512 pictures; drawCells clears them all when the limit is reached.
    QHash<CellKey, QPixmap> cells;
};

namespace {

// Counts only printable ASCII, 0x20 through 0x7e; an empty string counts as plain.
bool plainAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Returns the text prepared for font, laying it out on first use. A font change empties the set,
// and a set of 1024 entries is emptied before an insert. The reference holds only until the next
// call on the same set.
const QStaticText &laidOut(CCalendarCtrl::PaintCache::Set &set, const QFont &font, const QString &text)
{
    if (set.font != font) {
        set.font = font;
        set.texts.clear();
    }
    auto it = set.texts.find(text);
    if (it == set.texts.end()) {
        if (set.texts.size() >= 1024)
            set.texts.clear();
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        laid.prepare(QTransform(), font);
        it = set.texts.insert(text, laid);
    }
    return *it;
}

// Draws the text where drawText puts it in r with that alignment. Text that does not fit in r
// (which drawText clips) or is not plain ASCII goes through drawText itself.
void drawFitted(QPainter &p, CCalendarCtrl::PaintCache::Set &set, const QRect &r, int align, const QString &text)
{
    if (!plainAscii(text)) {
        p.drawText(r, align, text);
        return;
    }
    const QStaticText &laid = laidOut(set, p.font(), text);
    const QSizeF size = laid.size();
    // A laid-out text wider or taller than r would need clipping, so it takes the drawText path.
    if (size.width() > r.width() || size.height() > r.height()) {
        p.drawText(r, align, text);
        return;
    }
    // Horizontal placement: right alignment puts the slack on the left, and centring halves it.
    // For example, r 30 wide and text 12 wide gives an offset of 9. Vertically only bottom
    // alignment moves the text; anything else stays at the top.
    qreal x = r.x(), y = r.y();
    if (align & Qt::AlignRight)
        x += r.width() - size.width();
    else if (align & Qt::AlignHCenter)
        x += (r.width() - size.width()) / 2;
    if (align & Qt::AlignBottom)
        y += r.height() - size.height();
    p.drawStaticText(QPointF(x, y), laid);
}

// Measures with the painter's current font; as a side effect the text stays laid out for the
// drawFitted call that follows.
QSizeF fittedSize(CCalendarCtrl::PaintCache::Set &set, const QPainter &p, const QString &text)
{
    return laidOut(set, p.font(), text).size();
}

}  // namespace

// The paint cache exists before the first paint. Each paint covers the whole widget from
// m_lastPicture, so the widget is marked opaque.
CCalendarCtrl::CCalendarCtrl(QWidget *parent) : QWidget(parent), m_paintCache(std::make_unique<PaintCache>())
{
    setObjectName(QStringLiteral("CalendarCtrl"));
    // Tracking lets mouseMoveEvent see the pointer with no button held, which keeps the hover
    // frames on the arrows current.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // An empty collection; rebuildDays replaces it with the real day objects.
    m_days = new CDaysCollection(this);
    // Today is read once here; InitNew takes the starting date from it.
    m_dtToday = Clock::today();

    m_repeat = new QTimer(this);
    m_repeat->setObjectName(QStringLiteral("tmrRepeat"));
    m_repeat->setSingleShot(true);
    connect(m_repeat, &QTimer::timeout, this,
            [this] { vb::guarded(QStringLiteral("CCalendarCtrl.OnTimer"), [this] { onRepeatTimer(); }); });

    // The hidden month and year lists follow the selection; choosing in them puts Month or Year.
    QFont small(QStringLiteral("MS Sans Serif"));
    small.setPointSize(8);
    m_wndMonthList = new QComboBox(this);
    m_wndMonthList->setObjectName(QStringLiteral("m_wndMonthList"));
    m_wndMonthList->setFont(small);
    m_wndMonthList->setGeometry(10, 1, 90, 20);
    for (const char *name : kMonthNames)
        m_wndMonthList->addItem(QLatin1String(name));
    m_wndYearList = new QComboBox(this);
    m_wndYearList->setObjectName(QStringLiteral("m_wndYearList"));
    m_wndYearList->setFont(small);
    m_wndYearList->setGeometry(150, 1, 60, 20);
    // One row per year from 1900 on. syncSelectorLists relies on the row being the year minus the
    // first row's year.
    for (int y = 1900; y <= 2100; ++y)
        m_wndYearList->addItem(QString::number(y));
    m_wndMonthList->hide();
    m_wndYearList->hide();
    // Rows run from 0 while months run from 1, so row 0 puts month 1.
    connect(m_wndMonthList, &QComboBox::activated, this, [this](int index) {
        vb::guarded(QStringLiteral("CCalendarCtrl.OnSelChangeMonth"), [&] { setMonth(index + 1); });
    });
    connect(m_wndYearList, &QComboBox::activated, this, [this](int index) {
        vb::guarded(QStringLiteral("CCalendarCtrl.OnSelChangeYear"),
                    [&] { setYear(m_wndYearList->itemText(index).toInt()); });
    });
}

CCalendarCtrl::~CCalendarCtrl() = default;

bool CCalendarCtrl::userMode() const
{
    // Design mode and user mode differ in the Redraw handling, the cursor, visibility and clicks.
    return com::ambientUserMode(this);
}

QColor CCalendarCtrl::sys(int index) const
{
    return com::systemColorValue(index, &palette());
}

QColor CCalendarCtrl::ole(uint color) const
{
    return com::toQColor(color, &palette());
}

// ---------------------------------------------------------------- persistence

void CCalendarCtrl::exchange(QObject *bag, bool loading)
{
    // One routine serves both directions: on load each exchange fills the variable, on save it
    // writes the variable out. The version goes first.
    com::PropExchange px(bag, loading);
    px.version(kVersion);
    // Each colour's fallback is the current system colour, converted to an OLE colour value.
    auto rgb = [this](int index) { return com::toOleColor(sys(index)); };
    const QFont ambient = com::ambientFont(this).value<QFont>();

    // Stock state: extent and the stock properties.
    int cx = width(), cy = height();
    px.exchange("_ExtentX", cx, width());
    px.exchange("_ExtentY", cy, height());
    // A loaded extent is applied only when it is positive and differs from the current size.
    if (loading && (cx != width() || cy != height()) && cx > 0 && cy > 0)
        resize(cx, cy);
    // The colours pass through 32-bit locals and are stored back after the exchange.
    std::uint32_t back = m_backColor, fore = m_foreColor;
    px.exchange("BackColor", back, rgb(com::ColorWindow));
    px.exchange("ForeColor", fore, rgb(com::ColorWindowText));
    m_backColor = back;
    m_foreColor = fore;
    px.exchange("Caption", m_caption, QString());
    QVariant font = QVariant::fromValue(m_font);
    px.exchange("Font", font, QVariant::fromValue(ambient));
    m_font = font.value<QFont>();

    px.exchange("AutoSwitch", m_autoSwitch, true);
    px.exchange("CaptionDisplay", m_captionDisplay, true);
    px.exchange("HeaderDisplay", m_headerDisplay, true);
    px.exchange("DisplaySelectors", m_displaySelectors, true);
    px.exchange("Redraw", m_redraw, true);
    px.exchange("Visible", m_visible, true);
    px.exchange("Day", m_lDay, 1);
    px.exchange("Month", m_lMonth, 1);
    px.exchange("Year", m_lYear, 1900);
    px.exchange("CalendarCols", m_cols, 1);
    px.exchange("CalendarRows", m_rows, 1);
    px.exchange("PaddingCols", m_paddingCols, 2);
    px.exchange("PaddingRows", m_paddingRows, 2);
    px.exchange("CaptionAlign", m_captionAlign, 2);
    px.exchange("DayNameLength", m_dayNameLength, 1);
    px.exchange("FirstDayOfWeek", m_firstDayOfWeek, 1);
    px.exchange("GridEffect", m_gridEffect, 1);
    px.exchange("MousePointer", m_mousePointer, 0);
    px.exchange("DayTextAlign", m_dayTextAlign, 0);
    // The three fonts share one pattern: each is wrapped in a QVariant, exchanged with the ambient
    // font as the third argument, and read back.
    for (auto [name, field] : {std::pair{"DayFont", &m_dayFont}, std::pair{"HeaderFont", &m_headerFont},
                               std::pair{"UserTextFont", &m_dayTextFont}}) {
        QVariant v = QVariant::fromValue(*field);
        px.exchange(name, v, QVariant::fromValue(ambient));
        *field = v.value<QFont>();
    }
    // Each colour property is paired with its field and the system colour used as its third
    // argument, so one loop exchanges all eight.
    const struct {
        const char *name;
        uint *field;
        int system;
    } colours[] = {{"HeaderForeColor", &m_headerForeColor, com::ColorButtonText},
                   {"DayForeColor", &m_dayForeColor, com::ColorWindowText},
                   {"DayForeColor2", &m_dayForeColor2, com::ColorGrayText},
                   {"DayBackColor", &m_dayBackColor, com::ColorWindow},
                   {"DayBackColor2", &m_dayBackColor2, com::ColorWindow},
                   {"SelectionColor", &m_selectionColor, com::ColorHighlight},
                   {"UserTextColor", &m_dayTextColor, com::ColorWindowText},
                   {"WeekendColor", &m_weekendColor, com::ColorWindowText}};
    for (const auto &c : colours) {
        std::uint32_t v = *c.field;
        px.exchange(c.name, v, rgb(c.system));
        *c.field = v;
    }
    // A null icon is exchanged as an empty QVariant.
    QVariant icon = m_mouseIcon.isNull() ? QVariant() : QVariant::fromValue(m_mouseIcon);
    px.exchange("MouseIcon", icon, QVariant());
    m_mouseIcon = icon.value<QPixmap>();

    if (loading) {
        // Block counts a put would refuse would leave no sound view: they load as the defaults.
        if (m_cols <= 0 || m_rows <= 0 || m_cols * m_rows > kMaxBlocks)
            m_cols = m_rows = 1;
        // After a load the cursor is the arrow; the loaded MousePointer is only stored here.
        setCursor(Qt::ArrowCursor);
        // Visibility is applied only in user mode, so in design mode the control stays visible.
        if (userMode())
            setVisible(m_visible);
    }
    // The view starts at the loaded month and year, passed through serial() and back so m_first
    // takes the form YearMonth gives that serial.
    m_first = {m_lYear, m_lMonth};
    m_first = YearMonth::fromSerial(m_first.serial());
    // Day objects are made and dated afresh for the loaded block counts and view.
    fillDays();
    update();
}

void CCalendarCtrl::InitNew()
{
    // A null bag with loading set gives every property its third-argument value; the caption, the
    // date and two fonts are then replaced.
    exchange(nullptr, true);
    m_caption = com::ambientDisplayName(this);
    m_lYear = m_dtToday.year();
    m_lMonth = m_dtToday.month();
    m_lDay = m_dtToday.day();
    const QFont ambient = com::ambientFont(this).value<QFont>();
    // Both puts mark the layout dirty; setDayFont also refills the days.
    setHeaderFont(ambient);
    setDayFont(ambient);
}

void CCalendarCtrl::Load(QObject *bag)
{
    exchange(bag, true);
}

void CCalendarCtrl::Save(QObject *bag)
{
    exchange(bag, false);
}

void CCalendarCtrl::OnAmbientPropertyChange(int dispId)
{
    // Only a change of user mode repaints, because paintEvent treats Redraw differently in the two
    // modes.
    if (dispId == com::kAmbientUserMode)
        update();
}

// ---------------------------------------------------------------- methods

void CCalendarCtrl::Refresh()
{
    // Paints at once, where update() would wait for the event loop.
    repaint();
}

void CCalendarCtrl::AboutBox()
{
    showAboutBox(this);
}

QVariantList CCalendarCtrl::ShownDays() const
{
    QDate first, last;
    // The cells are scanned whole rather than by position, so their order does not matter; undated
    // cells are skipped.
    for (const CDay *day : m_cells) {
        const QDate &date = day->cachedDate;
        if (!date.isValid())
            continue;
        if (!first.isValid() || date < first)
            first = date;
        if (!last.isValid() || date > last)
            last = date;
    }
    // Always two entries; an entry is a null QDateTime when no cell has a date.
    return {first.isValid() ? localMidnight(first) : QDateTime(), last.isValid() ? localMidnight(last) : QDateTime()};
}

void CCalendarCtrl::SetDayTexts(const QVariantList &Dates, const QVariantList &Texts)
{
    const auto refused = [] {
        return AppError(AppError::kInvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
    };
    // Every check runs before any day changes, so a refused call leaves all texts as they were.
    if (Dates.size() != Texts.size())
        throw refused();
    QHash<QDate, QString> texts;
    texts.reserve(Dates.size());
    for (qsizetype i = 0; i < Dates.size(); ++i) {
        const QDate date = Dates.at(i).toDate();
        if (!date.isValid())
            throw refused();
        // When a date appears twice, the later text replaces the earlier.
        texts.insert(date, Texts.at(i).toString());
    }
    // Each day as a put of its Text would set it: the same text again draws nothing.
    for (CDay *day : std::as_const(m_cells))
        day->setText(day->cachedDate.isValid() ? texts.value(day->cachedDate) : QString());
}

// ---------------------------------------------------------------- date puts

void CCalendarCtrl::setDay(int d)
{
    // Checked against the current month and year. An invalid day throws and changes nothing.
    if (!isValidDate(m_lMonth, d, m_lYear))
        throw com::invalidPropertyValue();
    m_lDay = d;
    selectDay(d);
    update();
}

void CCalendarCtrl::setMonth(int m)
{
    // An unchanged month returns early except inside a click. There, selectDateAt has already
    // stored the new month, so m equals m_lMonth and only m_bInClick lets the view move.
    if (m == m_lMonth && !m_bInClick)
        return;
    // The day is clamped to the new month's length. For example, day 31 moving to a 30-day month
    // becomes 30.
    const int d = std::min(m_lDay, daysInMonth(m, m_lYear));
    if (!isValidDate(m, d, m_lYear))
        throw com::invalidPropertyValue();
    m_lDay = d;
    m_lMonth = m;
    // The view moves first, so fillDays dates the cells of the month now selected.
    showSelectedMonth();
    fillDays();
    // Drawn when the host is back in the event loop, once with the day texts it writes now.
    repaintLater();
    emit MonthChanged();
}

void CCalendarCtrl::setYear(int y)
{
    if (y == m_lYear && !m_bInClick)
        return;
    const int d = std::min(m_lDay, daysInMonth(m_lMonth, y));
    if (!isValidDate(m_lMonth, d, y))
        throw com::invalidPropertyValue();
    const int previous = m_lYear;
    m_lDay = d;
    m_lYear = y;
    // The view moves by as many years as the selection.
    m_first.year += y - previous;
    showSelectedMonth();
    fillDays();
    repaintLater();
    emit YearChanged();
}

// Moves the view so that it starts at the selected month when that month is not shown.
void CCalendarCtrl::showSelectedMonth()
{
    const YearMonth selected{m_lYear, m_lMonth};
    const int blocks = m_cols * m_rows;
    // The view shows serials m_first through m_first + blocks - 1. For example, 2 by 2 blocks from
    // serial s show s to s + 3.
    if (selected.serial() < m_first.serial() || selected.serial() > m_first.serial() + blocks - 1)
        m_first = selected;
}

// ---------------------------------------------------------------- other puts

void CCalendarCtrl::setHeaderFont(const QFont &f)
{
    m_headerFont = f;
    m_layoutDirty = true;
    update();
}

void CCalendarCtrl::setDayFont(const QFont &f)
{
    m_dayFont = f;
    fillDays();
    m_layoutDirty = true;
    update();
}

void CCalendarCtrl::repaintLater()
{
    // Several puts before a paint queue one update; paintEvent clears the flag.
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    update();
}

void CCalendarCtrl::refillAndUpdate()
{
    fillDays();
    update();
}

void CCalendarCtrl::setShownProperty(bool on)
{
    m_visible = on;
    if (userMode())
        setVisible(on);
}

void CCalendarCtrl::setRedraw(bool on)
{
    m_redraw = on;
    // Turning Redraw on paints at once; turning it off leaves paintEvent showing the last picture.
    if (on)
        repaint();
}

void CCalendarCtrl::setMousePointer(int v)
{
    // The value indexes this table. Value 99 uses m_mouseIcon, or the arrow when there is no icon.
    // Any other value unsets the cursor.
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,     Qt::ArrowCursor,   Qt::CrossCursor,     Qt::IBeamCursor,
        Qt::ArrowCursor,     Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,   Qt::WaitCursor,
        Qt::ForbiddenCursor, Qt::BusyCursor,    Qt::WhatsThisCursor, Qt::SizeAllCursor};
    // Only user mode shows the cursor, but the value is always stored.
    if (userMode()) {
        if (v >= 0 && v < static_cast<int>(std::size(shapes)))
            setCursor(shapes[v]);
        else if (v == 99 && !m_mouseIcon.isNull())
            setCursor(QCursor(m_mouseIcon));
        else if (v == 99)
            setCursor(Qt::ArrowCursor);
        else
            unsetCursor();
    }
    m_mousePointer = v;
}

void CCalendarCtrl::setCalendarCols(int v)
{
    // Refused without an error when unchanged, not positive, or when the block count would pass
    // kMaxBlocks.
    if (v == m_cols || v <= 0 || v * m_rows > kMaxBlocks)
        return;
    m_cols = v;
    rebuildDays();
    update();
}

void CCalendarCtrl::setCalendarRows(int v)
{
    if (v == m_rows || v <= 0 || v * m_cols > kMaxBlocks)
        return;
    m_rows = v;
    rebuildDays();
    update();
}

void CCalendarCtrl::setPaddingCols(int v)
{
    // Padding changes only the layout, so the day objects stay as they are.
    if (v == m_paddingCols || v <= 0)
        return;
    m_paddingCols = v;
    m_layoutDirty = true;
    update();
}

void CCalendarCtrl::setPaddingRows(int v)
{
    if (v == m_paddingRows || v <= 0)
        return;
    m_paddingRows = v;
    m_layoutDirty = true;
    update();
}

void CCalendarCtrl::setDayTextAlign(int v)
{
    if (v == m_dayTextAlign)
        return;
    m_dayTextAlign = v;
    update();
}

QObject *CCalendarCtrl::days() const
{
    return m_days.data();
}

// ---------------------------------------------------------------- day objects

// New day objects, all without a date; the old ones are released once the
// caller is back in the event loop, so a host still holding one is safe until then.
// They go with their collection, whose children they are: one deferred release instead of
// one per day, each of which would have searched the posted events again.
void CCalendarCtrl::rebuildDays()
{
    // Old day objects die with their collection, whose children they are.
    if (m_days)
        m_days->deleteLater();
    m_cells.clear();
    m_days = new CDaysCollection(this);
    const int count = m_cols * m_rows * kCellsPerBlock;
    m_cells.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Each day is created with the control and then moved under the collection, so deleting
        // the collection deletes it.
        auto *day = new CDay(this);
        day->setParent(m_days);
        m_cells.append(day);
        m_days->append(day);
    }
    m_layoutDirty = true;
}

void CCalendarCtrl::fillDays()
{
    // Rebuilds every time, so day objects handed out before a refill are not the ones shown after
    // it.
    rebuildDays();
    // The loop relies on the returned cells lining up one to one with m_cells: the same blocks
    // times kCellsPerBlock, in the same order.
    const std::vector<Cell> cells = calendar::fillDays(m_first, m_cols * m_rows, m_firstDayOfWeek);
    for (int i = 0; i < m_cells.size(); ++i) {
        const Cell &c = cells[static_cast<size_t>(i)];
        CDay *day = m_cells[i];
        day->year = c.year;
        day->month = c.month;
        day->day = c.day;
        day->kind = c.kind;
        day->cachedDate = toDate(c);
    }
    // The new cells carry no selection until it is marked again here.
    selectDay(m_lDay);
}

void CCalendarCtrl::selectDay(int d)
{
    bool marked = false;
    for (CDay *day : std::as_const(m_cells)) {
        // Only the first matching cell in cell order is marked, though the same date may appear in
        // two blocks. A day of 0 marks none.
        day->selected = !marked && day->month == m_lMonth && day->day == d && d != 0;
        marked = marked || day->selected;
    }
}

// ---------------------------------------------------------------- layout

const Layout &CCalendarCtrl::layout()
{
    // Recomputed only when dirty or resized; the caption font height is measured again only when
    // m_font changed.
    if (m_layoutDirty || m_layoutSize != size()) {
        LayoutInput in;
        in.width = width();
        in.height = height();
        in.cols = m_cols;
        in.rows = m_rows;
        in.paddingCols = m_paddingCols;
        in.paddingRows = m_paddingRows;
        in.captionDisplay = m_captionDisplay;
        in.displaySelectors = m_displaySelectors;
        if (m_paintCache->captionFontHeight < 0 || m_paintCache->heightFont != m_font) {
            m_paintCache->heightFont = m_font;
            m_paintCache->captionFontHeight = QFontMetrics(m_font).height();
        }
        in.captionFontHeight = m_paintCache->captionFontHeight;
        in.gridEffect = m_gridEffect;
        m_layout = computeLayout(in);
        m_layoutSize = size();
        m_layoutDirty = false;
    }
    // Rectangles are copied into the day objects on every call, since rebuildDays may have
    // replaced them. The copy is bounded by both counts.
    for (int i = 0; i < m_cells.size() && i < static_cast<int>(m_layout.cells.size()); ++i)
        m_cells[i]->rect = m_layout.cells[static_cast<size_t>(i)];
    return m_layout;
}

void CCalendarCtrl::resizeEvent(QResizeEvent *event)
{
    m_layoutDirty = true;
    QWidget::resizeEvent(event);
}

// ---------------------------------------------------------------- mouse

CCalendarCtrl::Hit CCalendarCtrl::hitTest(const QPoint &point)
{
    const Layout &l = layout();
    const int x = point.x(), y = point.y();
    // The four buttons are tested before any cell, so a button wins where they overlap.
    if (l.prevYear.contains(x, y))
        return {PrevYear, -1};
    if (l.nextYear.contains(x, y))
        return {NextYear, -1};
    if (l.prevMonth.contains(x, y))
        return {PrevMonth, -1};
    if (l.nextMonth.contains(x, y))
        return {NextMonth, -1};
    for (int i = 0; i < m_cells.size(); ++i)
        if (m_cells[i]->rect.contains(x, y))
            return {NoButton, i};
    return {};
}

// One step of a navigation button. A step that would leave the years the
// calendar knows does nothing.
bool CCalendarCtrl::step(int button)
{
    // The step works on copies, so a refused step leaves the view and the selection untouched.
    YearMonth first = m_first;
    YearMonth selected{m_lYear, m_lMonth};
    switch (button) {
    // Year steps keep the month and move both the view and the selection by one year.
    case PrevYear:
        first.year -= 1;
        selected.year -= 1;
        break;
    case NextYear:
        first.year += 1;
        selected.year += 1;
        break;
    case PrevMonth:
        first = first.plus(-1);
        selected = selected.plus(-1);
        break;
    case NextMonth:
        first = first.plus(1);
        selected = selected.plus(1);
        break;
    default:
        return false;
    }
    // The day is clamped to the new month's length, as in setMonth.
    const int d = std::min(m_lDay, daysInMonth(selected.month, selected.year));
    // The step is refused when the selected date is invalid or the view's first year falls outside
    // kFirstYear..kLastYear.
    if (!isValidDate(selected.month, d, selected.year) || first.year < kFirstYear || first.year > kLastYear)
        return false;
    m_first = first;
    m_lYear = selected.year;
    m_lMonth = selected.month;
    // setDay marks the selection on the old cells; fillDays then dates the new cells and marks it
    // again.
    setDay(d);
    fillDays();
    repaintLater();
    emit ViewChanged();
    emit DateSelected(m_lYear, m_lMonth, m_lDay);
    return true;
}

void CCalendarCtrl::leftButtonDown(const QPoint &point)
{
    // The repeat button is cleared first, so a press on a cell or on nothing starts no timer.
    m_nTimerButton = NoButton;
    m_ptLastPress = point;
    m_bButtonPressed = true;
    const Hit hit = hitTest(point);
    if (hit.cell >= 0) {
        // Filler cells carry no date to select.
        if (m_cells[hit.cell]->kind != Filler)
            selectDateAt(point);
    } else if (hit.button != NoButton) {
        m_nTimerButton = hit.button;
        step(hit.button);
    }
    // The timer starts even when the step was refused, so a held button keeps trying.
    if (m_nTimerButton != NoButton)
        m_repeat->start(kRepeatMilliseconds);
}

void CCalendarCtrl::onRepeatTimer()
{
    const int button = m_nTimerButton;
    // The button is read before the timer stops; leftButtonDown then restarts the timer, giving
    // one step per kRepeatMilliseconds while held.
    m_repeat->stop();
    if (button == NextMonth || button == PrevMonth || button == NextYear || button == PrevYear)
        leftButtonDown(m_ptLastPress);
}

void CCalendarCtrl::selectDateAt(const QPoint &point)
{
    // In design mode a click selects nothing.
    if (!userMode())
        return;
    // Sets m_bInClick for the rest of the call and clears it on every return, including when an
    // exception leaves the call.
    struct InClick {
        bool &flag;
        explicit InClick(bool &f) : flag(f) { flag = true; }
        ~InClick() { flag = false; }
    } inClick(m_bInClick);

    const Hit hit = hitTest(point);
    if (hit.cell < 0)
        return;
    // A cell in a neighbouring month selects that month's date.
    const int y = m_cells[hit.cell]->year, m = m_cells[hit.cell]->month, d = m_cells[hit.cell]->day;
    if (!isValidDate(m, d, y))
        return;
    bool cancel = false;
    // Handlers get cancel by reference; setting it stops the selection before any state changes.
    emit PreSelectDate(y, m, d, cancel);
    if (cancel)
        return;
    const int oldYear = m_lYear, oldMonth = m_lMonth;
    // The new date is stored before setMonth and setYear, so they see unchanged values and go on
    // only because of m_bInClick.
    m_lYear = y;
    m_lMonth = m;
    m_lDay = d;
    if (m_autoSwitch) {
        if (m != oldMonth)
            setMonth(m);
        if (y != oldYear)
            setYear(y);
    } else {
        // Without AutoSwitch the view stays where it is; only the hidden lists follow the new
        // date.
        syncSelectorLists();
    }
    setDay(d);
    emit DateSelected(y, m, d);
}

short CCalendarCtrl::vbShift(Qt::KeyboardModifiers modifiers)
{
    return static_cast<short>(VbKeys::shiftState(modifiers));
}

short CCalendarCtrl::vbButton(Qt::MouseButtons buttons)
{
    // A bit mask: 1 for left, 2 for right, 4 for middle. For example, left and middle held
    // together give 5.
    return static_cast<short>((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
                              | (buttons & Qt::MiddleButton ? 4 : 0));
}

void CCalendarCtrl::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    vb::guarded(QStringLiteral("CCalendarCtrl.OnButtonDown"), [&] {
        // A right press selects a date but never steps or repeats.
        if (event->button() == Qt::LeftButton)
            leftButtonDown(point);
        else if (event->button() == Qt::RightButton)
            selectDateAt(point);
    });
    emit MouseDown(vbButton(event->button()), vbShift(event->modifiers()), point.x(), point.y());
}

void CCalendarCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // (-1, -1) lies in no button rectangle, so drawButton draws no frame for the last press.
        m_ptLastPress = QPoint(-1, -1);
        m_bButtonPressed = false;
        m_repeat->stop();
        update();
    }
    emit MouseUp(vbButton(event->button()), vbShift(event->modifiers()), point.x(), point.y());
    // Click fires only for a left release inside the widget.
    if (event->button() == Qt::LeftButton && rect().contains(point))
        emit Click();
}

void CCalendarCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && userMode()) {
        const Hit hit = hitTest(point);
        // Filler cells raise no DateDblClick.
        if (hit.cell >= 0 && m_cells[hit.cell]->kind != Filler) {
            const CDay *c = m_cells[hit.cell];
            emit DateDblClick(c->year, c->month, c->day);
        }
    }
    if (event->button() == Qt::LeftButton)
        m_bButtonPressed = true;  // the second press of the pair is held like any other
    emit DblClick();
}

void CCalendarCtrl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const Layout &l = layout();
    const int x = point.x(), y = point.y();
    int over = NoButton;
    // Where button rectangles overlap, the last one tested wins.
    for (auto [button, rect] : {std::pair{int(PrevYear), l.prevYear}, std::pair{int(NextYear), l.nextYear},
                                std::pair{int(PrevMonth), l.prevMonth}, std::pair{int(NextMonth), l.nextMonth}})
        if (rect.contains(x, y))
            over = button;
    // Leaving a held button ends its repeat; coming back does not restart it.
    if (m_repeat->isActive() && over != m_nTimerButton)
        m_repeat->stop();
    // A repaint is queued only when the hovered button changes.
    if (over != m_hoverButton) {
        m_hoverButton = over;
        update();
    }
    emit MouseMove(vbButton(event->buttons()), vbShift(event->modifiers()), x, y);
}

void CCalendarCtrl::leaveEvent(QEvent *event)
{
    if (m_repeat->isActive())
        m_repeat->stop();
    if (m_hoverButton != NoButton) {
        m_hoverButton = NoButton;
        update();
    }
    QWidget::leaveEvent(event);
}

// ---------------------------------------------------------------- keys

void CCalendarCtrl::keyPressEvent(QKeyEvent *event)
{
    short code = static_cast<short>(VbKeys::keyCode(event->key()));
    emit KeyDown(code, vbShift(event->modifiers()));
    const QString text = event->text();
    // KeyPress fires only for a single character below 256; other key texts raise KeyDown alone.
    if (text.size() == 1 && text.at(0).unicode() < 256) {
        short ascii = static_cast<short>(text.at(0).unicode());
        emit KeyPress(ascii);
    }
}

void CCalendarCtrl::keyReleaseEvent(QKeyEvent *event)
{
    short code = static_cast<short>(VbKeys::keyCode(event->key()));
    emit KeyUp(code, vbShift(event->modifiers()));
}

// ---------------------------------------------------------------- painting

void CCalendarCtrl::paintEvent(QPaintEvent *)
{
    // Cleared first, so a repaintLater during this paint queues another.
    m_repaintPending = false;
    QPainter target(this);
    // While Redraw is off the control keeps showing what it drew last.
    if (!m_redraw && userMode()) {
        if (!m_lastPicture.isNull())
            target.drawPixmap(0, 0, m_lastPicture);
        return;
    }
    // The last picture is painted over in place: it is what this paint shows.
    if (m_lastPicture.size() != size() || m_lastPicture.devicePixelRatio() != 1.0) {
        m_lastPicture = QPixmap(size());
        m_paintCache->pictureHasFrame = false;
    }
    {
        // The painter closes at the end of this scope, finishing the picture before it is shown.
        QPainter painter(&m_lastPicture);
        paintCalendar(painter, size());
    }
    target.drawPixmap(0, 0, m_lastPicture);
}

void CCalendarCtrl::paintCalendar(QPainter &painter, const QSize &size)
{
    // The layout is recomputed on every paint, so the cells' rectangles follow any change made
    // since.
    m_layoutDirty = true;
    const Layout &l = layout();
    const bool flat = m_gridEffect == 0 || m_gridEffect == 3;
    const QColor back = flat ? ole(m_backColor) : sys(com::ColorButtonFace);
    const int blocks = m_cols * m_rows;
    // With fewer day objects than the blocks need, the cell indexes below would run past the end,
    // so only the ground is painted.
    if (m_cells.size() < blocks * kCellsPerBlock) {
        painter.fillRect(QRect(QPoint(0, 0), size), back);
        return;
    }
    drawFrame(painter, size, back);
    // A caption stays inside its own strip, so it may follow all the frames.
    if (m_captionDisplay)
        for (int b = 0; b < blocks; ++b)
            drawCaption(painter, b);
    // The selection is worked out again from m_lDay on every paint.
    selectDay(m_lDay);
    drawCells(painter);
    drawButton(painter, PrevYear, l.prevYear);
    drawButton(painter, NextYear, l.nextYear);
    drawButton(painter, PrevMonth, l.prevMonth);
    drawButton(painter, NextMonth, l.nextMonth);
    // Keeps the hidden lists on the selected month and year after every paint.
    syncSelectorLists();
}

// The frame is drawn again only when something it is drawn from changed, else copied.
void CCalendarCtrl::drawFrame(QPainter &painter, const QSize &size, const QColor &back)
{
    PaintCache::FrameKey key{size,
                             m_layout.cells,
                             m_gridEffect,
                             m_headerDisplay,
                             back.rgba(),
                             sys(com::ColorButtonFace).rgba(),
                             sys(com::ColorButtonHighlight).rgba(),
                             sys(com::Color3DDarkShadow).rgba(),
                             ole(m_headerForeColor).rgba(),
                             m_headerFont,
                             m_firstDayOfWeek,
                             m_dayNameLength};
    PaintCache &cache = *m_paintCache;
    // The frame is redrawn when there is none or any key field differs; a new frame also forces a
    // full copy into the picture.
    if (cache.frame.isNull() || !(cache.frameKey == key)) {
        cache.pictureHasFrame = false;
        cache.frame = QPixmap(size);
        QPainter frame(&cache.frame);
        frame.fillRect(QRect(QPoint(0, 0), size), back);
        for (int b = 0; b < m_cols * m_rows; ++b) {
            if (m_headerDisplay)
                drawDayNames(frame, b);
            drawGridLines(frame, b);
            drawBlockFrame(frame, b);
        }
        cache.frameKey = std::move(key);
    }
    if (!cache.pictureHasFrame) {
        painter.drawPixmap(0, 0, cache.frame);
        cache.pictureHasFrame = true;
        return;
    }
    // The cells are drawn over whole; the rest drawn over the frame lies in the bands of the
    // captions and buttons above each row of blocks.
    const int blocks = m_cols * m_rows;
    // One band per row of blocks, since b steps by m_cols. Each band runs from 2 pixels above the
    // caption to just above the day-name strip.
    for (int b = 0; b < blocks; b += m_cols) {
        const int top = std::max(0, captionRect(b).top - 2);
        const int bottom = m_cells[b * kCellsPerBlock]->rect.top - kDayNameStrip - 1;
        if (bottom > top)
            painter.drawPixmap(QPoint(0, top), cache.frame, QRect(0, top, size.width(), bottom - top));
    }
    for (const Edges &button : {m_layout.prevYear, m_layout.nextYear, m_layout.prevMonth, m_layout.nextMonth}) {
        // At least the size of the arrow pictures, 21 by 16, so a smaller button rectangle still
        // has its whole picture cleared.
        const QRect r(button.left, button.top, std::max(button.width(), 21), std::max(button.height(), 16));
        painter.drawPixmap(r.topLeft(), cache.frame, r);
    }
}

void CCalendarCtrl::drawDayNames(QPainter &painter, int block)
{
    const Edges &c0 = m_cells[block * kCellsPerBlock]->rect;
    const Edges &c6 = m_cells[block * kCellsPerBlock + 6]->rect;
    // The strip spans one pixel left of the first column to the seventh column's right edge, from
    // 21 to 2 pixels above the first cell row.
    const Edges s{c0.left - 1, c0.top - 21, c6.right, c0.top - 2};
    painter.fillRect(s.toRect(), sys(com::ColorButtonFace));
    const QColor light = sys(com::ColorButtonHighlight), dark = sys(com::Color3DDarkShadow);
    painter.setPen(light);
    line(painter, s.left, s.bottom + 1, s.left, s.top);
    line(painter, s.left, s.top, s.right, s.top);
    painter.setPen(dark);
    line(painter, s.left, s.bottom, s.right, s.bottom);
    line(painter, s.right, s.bottom, s.right, s.top);
    // A dark separator at each of the first six columns' right edges, with a light line one pixel
    // to its right.
    for (int c = 0; c < 6; ++c) {
        const int x = m_cells[block * kCellsPerBlock + c]->rect.right;
        painter.setPen(dark);
        line(painter, x, s.top, x, s.bottom);
        painter.setPen(light);
        line(painter, x + 1, s.top, x + 1, s.bottom - 1);
    }
    painter.setFont(m_headerFont);
    painter.setPen(ole(m_headerForeColor));
    for (int c = 0; c < 7; ++c) {
        const Edges &cell = m_cells[block * kCellsPerBlock + c]->rect;
        const QString name = QLatin1String(kDayNames[mod7(m_firstDayOfWeek - 1 + c)]);
        // DayNameLength 0 shows one letter, 1 shows three, and any other value the whole name.
        const QString shown = m_dayNameLength == 0 ? name.left(1) : m_dayNameLength == 1 ? name.left(3) : name;
        const QRect clip(cell.left + 1, s.top, cell.width() - 2, s.height());
        const QRect place(cell.left, s.top + 1, cell.width(), s.height());
        // A name inside the clip needs no clip: the common case, drawn from the laid-out text.
        const QSizeF size =
            clip.isValid() && plainAscii(shown) ? fittedSize(m_paintCache->dayNames, painter, shown) : QSizeF();
        // The laid-out path needs at least one pixel to spare on each side once centred, and a
        // height within the clip less one pixel. Otherwise the name is drawn clipped.
        if (size.isValid() && (place.width() - size.width()) / 2 >= 1 && size.height() <= clip.height() - 1) {
            drawFitted(painter, m_paintCache->dayNames, place, Qt::AlignHCenter | Qt::AlignTop, shown);
            continue;
        }
        painter.save();
        painter.setClipRect(clip);
        painter.drawText(place, Qt::AlignHCenter | Qt::AlignTop, shown);
        painter.restore();
    }
}

void CCalendarCtrl::drawGridLines(QPainter &painter, int block)
{
    // Cells run row by row, 7 to a row, over 6 rows (rows 0 to 5).
    auto cell = [&](int r, int c) -> const Edges & { return m_cells[block * kCellsPerBlock + r * 7 + c]->rect; };
    // One call per colour; each line as line() draws it.
    QLine batch[13];
    // offset moves every line by that many pixels; lastRow and lastCol set how many row and column
    // edges get a line.
    auto lines = [&](const QColor &colour, int offset, int lastRow, int lastCol) {
        int n = 0;
        auto add = [&](int x1, int y1, int x2, int y2) {
            if (x1 == x2 && y1 == y2)
                return;
            if (x1 == x2)
                batch[n++] = QLine(x1, y1, x2, y2 + (y2 > y1 ? -1 : 1));
            else
                batch[n++] = QLine(x1, y1, x2 + (x2 > x1 ? -1 : 1), y2);
        };
        for (int r = 0; r <= lastRow; ++r) {
            const int y = cell(r, 0).bottom + offset;
            add(cell(r, 0).left + 1, y, cell(r, 6).right - 1, y);
        }
        for (int c = 0; c <= lastCol; ++c) {
            const int x = cell(0, c).right + offset;
            add(x, cell(0, c).top + 1, x, cell(5, c).bottom);
        }
        painter.setPen(colour);
        painter.drawLines(batch, n);
    };
    // Effect 0 draws black lines only between cells, rows 0 to 4 and columns 0 to 5. Effects 1 and
    // 2 draw every edge in two colours one pixel apart, in opposite order. Any other effect draws
    // no grid.
    switch (m_gridEffect) {
    case 0:
        lines(Qt::black, 0, 4, 5);
        break;
    case 1:
        lines(sys(com::ColorButtonHighlight), 1, 5, 6);
        lines(sys(com::Color3DDarkShadow), 0, 5, 6);
        break;
    case 2:
        lines(sys(com::Color3DDarkShadow), 0, 5, 6);
        lines(sys(com::ColorButtonHighlight), -1, 5, 6);
        break;
    default:
        break;
    }
}

void CCalendarCtrl::drawBlockFrame(QPainter &painter, int block)
{
    const Edges &c0 = m_cells[block * kCellsPerBlock]->rect;
    const Edges &c6 = m_cells[block * kCellsPerBlock + 6]->rect;
    const Edges &c35 = m_cells[block * kCellsPerBlock + 35]->rect;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // Spans from one pixel outside cell 0 to the right of cell 6 and the bottom of cell 35, the
    // first cell of the last row.
    painter.drawRect(QRect(c0.left - 1, c0.top - 1, c6.right - (c0.left - 1), c35.bottom - (c0.top - 1)));
}

Edges CCalendarCtrl::captionRect(int block) const
{
    const Edges &c0 = m_cells[block * kCellsPerBlock]->rect;
    const Edges &c6 = m_cells[block * kCellsPerBlock + 6]->rect;
    // The strip sits above the day-name header and is captionHeight tall.
    Edges r{c0.left - 1, c0.top - m_layout.headerHeight - 1, c6.right, 0};
    r.bottom = r.top + m_layout.captionHeight;
    if (block < m_cols) {  // the first block row shares its strip with the buttons
        // The first block starts 3 pixels right of the previous-month button, and the row's last
        // block ends 3 pixels left of the next-month button.
        if (block == 0)
            r.left = m_layout.prevMonth.right + 3;
        else if (block == m_cols - 1)
            r.right = m_layout.nextMonth.left - 3;
    }
    return r;
}

void CCalendarCtrl::drawCaption(QPainter &painter, int block)
{
    const Edges r = captionRect(block);
    const YearMonth ym = blockMonth(m_first, block);
    // For example, block 0 with m_first in March 2024 reads "March 2024".
    const QString text = QStringLiteral("%1 %2").arg(QLatin1String(kMonthNames[ym.month - 1])).arg(ym.year);
    // CaptionAlign 1 aligns right, 2 centres, and anything else aligns left.
    const int align = m_captionAlign == 1 ? Qt::AlignRight : m_captionAlign == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    painter.setFont(m_font);
    painter.setPen(ole(m_foreColor));
    drawFitted(painter, m_paintCache->captions, QRect(r.left + 2, r.top + 2, r.width() - 4, r.height() - 4),
               align | Qt::AlignBottom | Qt::TextSingleLine, text);
}

void CCalendarCtrl::drawCells(QPainter &painter)
{
    // A cell is copied from its picture kept between paints: months show the same few numbers
    // and texts on the same backgrounds, and copying a cell costs far less than drawing it.
    PaintCache &cache = *m_paintCache;
    const PaintCache::CellLook look{m_dayFont, m_dayTextFont, ole(m_dayTextColor).rgba(), ole(m_selectionColor).rgba(),
                                    m_dayTextAlign};
    // A change of font, text colour, selection colour or text alignment drops every cell picture.
    if (!(cache.cellLook == look)) {
        cache.cellLook = look;
        cache.cells.clear();
    }
    const bool flat = m_gridEffect == 0 || m_gridEffect == 3;
    const QRgb face = sys(com::ColorButtonFace).rgba(), workspace = sys(com::ColorAppWorkspace).rgba();
    const QRgb ownBack = ole(m_dayBackColor).rgba(), otherBack = ole(m_dayBackColor2).rgba();
    const QRgb weekendFore = ole(m_weekendColor).rgba(), ownFore = ole(m_dayForeColor).rgba();
    const QRgb otherFore = ole(m_dayForeColor2).rgba();
    QList<QPixmap> pictures;
    pictures.reserve(m_cells.size());
    for (CDay *day : std::as_const(m_cells)) {
        PaintCache::CellKey key;
        key.width = day->rect.width();
        key.height = day->rect.height();
        // The same background choice drawCellsInPlace makes, so the key matches what the picture
        // holds.
        key.back = !flat ? face : day->kind == OwnMonth ? ownBack : day->kind == Filler ? workspace : otherBack;
        key.day = day->day;
        // Only cells with a number have a text colour; for the rest fore stays 0, because nothing
        // is drawn in it.
        if (day->day != 0) {
            const QDate date = day->cachedDate;
            const bool weekend = date.isValid() && (date.dayOfWeek() == 6 || date.dayOfWeek() == 7);
            key.fore = weekend ? weekendFore : day->kind == OwnMonth ? ownFore : otherFore;
        }
        key.selected = day->selected;
        key.text = day->text();
        auto it = cache.cells.constFind(key);
        if (it == cache.cells.cend()) {
            // Cleared whole at 512 pictures, which bounds the memory the pictures hold.
            if (cache.cells.size() >= 512)
                cache.cells.clear();
            it = cache.cells.insert(key, cellPicture(day));
        }
        if (it->isNull()) {
            // What the cell draws past its edges goes over its neighbours and the grid lines,
            // as in a paint without the pictures; the next paint copies the whole frame again.
            drawCellsInPlace(painter, m_cells);
            cache.pictureHasFrame = false;
            return;
        }
        pictures.append(*it);
    }
    // Pictures are drawn only after every cell has one, so a fallback partway through leaves no
    // half-copied grid.
    for (int i = 0; i < m_cells.size(); ++i)
        painter.drawPixmap(m_cells[i]->rect.left, m_cells[i]->rect.top, pictures[i]);
}

// The cell drawn as in place, on a ground of another colour around it that shows whether
// anything was drawn past its edges (a null picture then).
QPixmap CCalendarCtrl::cellPicture(CDay *day)
{
    const Edges &r = day->rect;
    // An empty rectangle gives a null picture, so drawCells draws the whole set in place.
    if (r.width() <= 0 || r.height() <= 0)
        return {};
    // The margin is at least 8 pixels and a line of either font, enough to catch any overflow past
    // the cell.
    const int margin = std::max({8, QFontMetrics(m_dayFont).height(), QFontMetrics(m_dayTextFont).height()});
    // The ground must differ from every colour a cell draws in, or overflow would go unseen; if
    // one matches, another ground is used.
    QColor ground(1, 2, 3);
    for (const uint used : {m_dayForeColor, m_dayForeColor2, m_weekendColor, m_dayTextColor, m_selectionColor})
        if (ole(used).rgb() == ground.rgb())
            ground = QColor(254, 253, 252);
    QPixmap drawn(r.width() + 2 * margin, r.height() + 2 * margin);
    drawn.fill(ground);
    {
        QPainter painter(&drawn);
        // Shifted so the cell lands at (margin, margin) while keeping its own coordinates.
        painter.translate(margin - r.left, margin - r.top);
        drawCellsInPlace(painter, {day});
    }
    // Read by lines of 32-bit pixels: a call per pixel costs more than drawing the cell.
    const QImage image = drawn.toImage().convertToFormat(QImage::Format_RGB32);
    // The corner pixel always lies in the margin, so it gives the ground's value after conversion.
    const QRgb groundPixel = reinterpret_cast<const QRgb *>(image.constScanLine(0))[0];
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const bool inside = y >= margin && y < margin + r.height();
        // Inside the cell's rows the scan jumps from x = margin - 1 over the cell to margin +
        // width. For example, margin 8 and width 30 checks x 0 to 7, then 38 onward.
        for (int x = 0; x < image.width(); x += inside && x == margin - 1 ? r.width() + 1 : 1)
            if (line[x] != groundPixel)
                return {};
    }
    // No pixel fell outside the cell, so only the cell's area is kept.
    return drawn.copy(margin, margin, r.width(), r.height());
}

void CCalendarCtrl::drawCellsInPlace(QPainter &painter, const QList<CDay *> &cells)
{
    // The backgrounds, numbers, texts and the selection frame go in passes, each with its font
    // set once.
    const bool flat = m_gridEffect == 0 || m_gridEffect == 3;
    const QColor face = sys(com::ColorButtonFace), workspace = sys(com::ColorAppWorkspace);
    const QColor ownBack = ole(m_dayBackColor), otherBack = ole(m_dayBackColor2);
    for (const CDay *day : cells) {
        // Every cell takes the button face unless the grid is flat; flat grids colour own-month,
        // filler and other cells apart.
        const QColor &back = !flat  ? face
            : day->kind == OwnMonth ? ownBack
            : day->kind == Filler   ? workspace
                                    : otherBack;
        painter.fillRect(day->rect.toRect(), back);
    }
    const QColor weekendFore = ole(m_weekendColor), ownFore = ole(m_dayForeColor), otherFore = ole(m_dayForeColor2);
    painter.setFont(m_dayFont);
    for (const CDay *day : cells) {
        // Cells with day 0 show no number.
        if (day->day == 0)
            continue;
        const Edges &r = day->rect;
        const QDate date = day->cachedDate;
        // QDate numbers Saturday 6 and Sunday 7.
        const bool weekend = date.isValid() && (date.dayOfWeek() == 6 || date.dayOfWeek() == 7);
        painter.setPen(weekend ? weekendFore : day->kind == OwnMonth ? ownFore : otherFore);
        drawFitted(painter, m_paintCache->numbers,
                   QRect(r.left + 2, r.top + 2, std::max(0, r.width() - 2), std::max(0, r.height() - 2)),
                   Qt::AlignLeft | Qt::AlignTop, QString::number(day->day));
    }
    painter.setFont(m_dayTextFont);
    painter.setPen(ole(m_dayTextColor));
    // DayTextAlign 1 aligns right and any other value left; texts sit at the bottom on a single
    // line.
    const int textAlign = (m_dayTextAlign == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom | Qt::TextSingleLine;
    for (const CDay *day : cells) {
        if (day->text().isEmpty())
            continue;
        const Edges &r = day->rect;
        drawFitted(painter, m_paintCache->dayTexts,
                   QRect(r.left + 2, r.top + 2, std::max(0, r.width() - 4), std::max(0, r.height() - 4)), textAlign,
                   day->text());
    }
    for (const CDay *day : cells) {
        if (!day->selected)
            continue;
        const Edges &r = day->rect;
        // A 2-pixel frame with mitred corners, 2 pixels inside the cell.
        QPen pen(ole(m_selectionColor));
        pen.setWidth(2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QPoint pts[] = {
            {r.left + 2, r.bottom - 2}, {r.left + 2, r.top + 2}, {r.right - 2, r.top + 2}, {r.right - 2, r.bottom - 2}};
        painter.drawPolygon(pts, 4);
    }
}

void CCalendarCtrl::drawButton(QPainter &painter, int button, const Edges &r)
{
    // Built once on first use and kept for every later paint.
    static const QPixmap pictures[] = {arrowPicture(NextMonth), arrowPicture(PrevMonth), arrowPicture(PrevYear),
                                       arrowPicture(NextYear)};
    const int index = button == NextMonth ? 0 : button == PrevMonth ? 1 : button == PrevYear ? 2 : 3;
    painter.drawPixmap(r.left, r.top, pictures[index]);
    // Only a button pressed or hovered gets a frame.
    const bool pressedHere = r.contains(m_ptLastPress.x(), m_ptLastPress.y());
    if (!pressedHere && m_hoverButton != button)
        return;
    // Sunken while the left button is held and the press or the pointer is on this button;
    // otherwise raised.
    const bool sunken = m_bButtonPressed && (pressedHere || m_hoverButton == button);
    const QColor topLeft = sunken ? sys(com::ColorButtonShadow) : sys(com::ColorButtonHighlight);
    const QColor bottomRight = sunken ? sys(com::ColorButtonHighlight) : sys(com::ColorButtonShadow);
    painter.setPen(topLeft);
    line(painter, r.left, r.bottom - 1, r.left, r.top);
    line(painter, r.left, r.top, r.right, r.top);
    painter.setPen(bottomRight);
    line(painter, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    line(painter, r.right - 1, r.bottom - 1, r.right - 1, r.top);
}

void CCalendarCtrl::syncSelectorLists()
{
    m_wndMonthList->hide();
    m_wndYearList->hide();
    if (m_lMonth >= 1 && m_lMonth <= 12)
        m_wndMonthList->setCurrentIndex(m_lMonth - 1);
    // The list holds the years from its first on, one a row.
    const int first = m_wndYearList->count() > 0 ? m_wndYearList->itemText(0).toInt() : 0;
    const int year = m_lYear - first;
    if (year >= 0 && year < m_wndYearList->count() && m_wndYearList->itemText(year).toInt() == m_lYear)
        m_wndYearList->setCurrentIndex(year);
    else if (const int found = m_wndYearList->findText(QString::number(m_lYear)); found >= 0)
        m_wndYearList->setCurrentIndex(found);
}

}  // namespace calendar
