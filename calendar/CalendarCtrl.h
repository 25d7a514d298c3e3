/*
 * Declares a month-calendar widget that hosts drive late-bound: its Qt properties, invokable
 * methods and signals form the dispatch and event interfaces. Each property setter stores its
 * field and then does one of three things: it asks for a plain repaint with update(), it first
 * marks the layout stale so layout() recomputes it, or it calls refillAndUpdate before repainting.
 * Date state (year, month, day and the first shown month) sits beside the CDay objects in m_cells,
 * the Layout for the current size and a PaintCache kept between paints. Mouse handling maps a
 * point to a selector button or a day cell through Hit.
 */
#pragma once

#include "calendar/CalendarDates.h"
#include "calendar/CalendarLayout.h"
#include "platform/com/OleTypes.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

// Only pointers to these Qt classes are held, so forward declarations are enough here.
class QComboBox;
class QTimer;

namespace calendar {

// Both are held only by pointer or QPointer in this header.
class CDay;
class CDaysCollection;

// The month calendar: CalendarRows x CalendarCols month blocks with day names,
// captions and four buttons that step the view by a month or a year. Hosts use
// it late-bound: the properties, methods and signals below are its dispatch and
// event interfaces.
class CCalendarCtrl : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("TypeLibrary", "{252181C0-1661-11D6-9C44-002078191AD9}")
    Q_CLASSINFO("DispatchInterface", "_DCalendar")
    Q_CLASSINFO("EventInterface", "_DCalendarEvents")

    // Stock properties.
    Q_PROPERTY(uint BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(QFont Font READ captionFont WRITE setCaptionFont)
    Q_PROPERTY(uint ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(qulonglong hWnd READ hWnd)
    // Custom properties.
    Q_PROPERTY(QFont HeaderFont READ headerFont WRITE setHeaderFont)
    Q_PROPERTY(bool HeaderDisplay READ headerDisplay WRITE setHeaderDisplay)
    Q_PROPERTY(int Day READ day WRITE setDay)
    Q_PROPERTY(int Month READ month WRITE setMonth)
    Q_PROPERTY(int Year READ year WRITE setYear)
    Q_PROPERTY(uint HeaderForeColor READ headerForeColor WRITE setHeaderForeColor)
    Q_PROPERTY(QFont DayFont READ dayFont WRITE setDayFont)
    Q_PROPERTY(uint DayForeColor READ dayForeColor WRITE setDayForeColor)
    Q_PROPERTY(uint DayBackColor READ dayBackColor WRITE setDayBackColor)
    Q_PROPERTY(int MousePointer READ mousePointer WRITE setMousePointer)
    Q_PROPERTY(QPixmap MouseIcon READ mouseIcon WRITE setMouseIcon)
    Q_PROPERTY(int GridEffect READ gridEffect WRITE setGridEffect)
    Q_PROPERTY(uint SelectionColor READ selectionColor WRITE setSelectionColor)
    Q_PROPERTY(int CaptionAlign READ captionAlign WRITE setCaptionAlign)
    Q_PROPERTY(int FirstDayOfWeek READ firstDayOfWeek WRITE setFirstDayOfWeek)
    Q_PROPERTY(int DayNameLength READ dayNameLength WRITE setDayNameLength)
    Q_PROPERTY(bool AutoSwitch READ autoSwitch WRITE setAutoSwitch)
    Q_PROPERTY(uint DayBackColor2 READ dayBackColor2 WRITE setDayBackColor2)
    Q_PROPERTY(bool CaptionDisplay READ captionDisplay WRITE setCaptionDisplay)
    Q_PROPERTY(bool Visible READ isShownProperty WRITE setShownProperty)
    Q_PROPERTY(bool Redraw READ redraw WRITE setRedraw)
    Q_PROPERTY(bool DisplaySelectors READ displaySelectors WRITE setDisplaySelectors)
    Q_PROPERTY(uint DayForeColor2 READ dayForeColor2 WRITE setDayForeColor2)
    Q_PROPERTY(uint WeekendColor READ weekendColor WRITE setWeekendColor)
    Q_PROPERTY(QObject *Days READ days)
    Q_PROPERTY(uint DayTextColor READ dayTextColor WRITE setDayTextColor)
    Q_PROPERTY(QFont DayTextFont READ dayTextFont WRITE setDayTextFont)
    Q_PROPERTY(int CalendarCols READ calendarCols WRITE setCalendarCols)
    Q_PROPERTY(int CalendarRows READ calendarRows WRITE setCalendarRows)
    Q_PROPERTY(int PaddingCols READ paddingCols WRITE setPaddingCols)
    Q_PROPERTY(int PaddingRows READ paddingRows WRITE setPaddingRows)
    Q_PROPERTY(int DayTextAlign READ dayTextAlign WRITE setDayTextAlign)

public:
    // 0x10000 is 65536, which is 1 in the upper 16 bits and 0 in the lower 16.
    static constexpr int kVersion = 0x10000;  // 1.0
    // The values are not contiguous (207 is skipped), and hitTest, step and drawButton pass them
    // as plain ints, so any int can reach them; NoButton marks the absence of a button.
    enum Button {
        NoButton = -1,
        NextMonth = 205,
        PrevMonth = 206,
        PrevYear = 208,
        NextYear = 209
    };

    explicit CCalendarCtrl(QWidget *parent = nullptr);
    // Declared out of line because the std::unique_ptr to PaintCache needs the complete type where
    // it is destroyed, and that type is defined only in the .cpp.
    ~CCalendarCtrl() override;

    // Methods.
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void AboutBox();
    // The first and the last date the cells show, at midnight (empty dates when none): the
    // days a host counts for SetDayTexts.
    Q_INVOKABLE QVariantList ShownDays() const;
    // Every day's text in one call: the day of Dates(i) gets Texts(i), every other day none.
    // The day objects stay the control's own and the change shows at the next paint. Lists of
    // different lengths or a value that is no date change nothing (error 5).
    Q_INVOKABLE void SetDayTexts(const QVariantList &Dates, const QVariantList &Texts);
    // Persistence: a new control, or the properties from a property bag (see
    // com::PropertyBag); saving writes them. Every exchange shows Month and Year.
    Q_INVOKABLE void InitNew();
    // The bag arrives as a QObject, so it is reached late-bound as well.
    Q_INVOKABLE void Load(QObject *bag);
    Q_INVOKABLE void Save(QObject *bag);
    Q_INVOKABLE void OnAmbientPropertyChange(int dispId);

    uint backColor() const { return m_backColor; }
    // A change to a colour that only the frame uses needs no new layout and no refill, so update()
    // alone schedules the repaint.
    void setBackColor(uint c)
    {
        m_backColor = c;
        update();
    }
    QFont captionFont() const { return m_font; }
    void setCaptionFont(const QFont &f)
    {
        // Setting m_layoutDirty means the next layout() call recomputes the layout before it is
        // painted from.
        m_font = f;
        m_layoutDirty = true;
        update();
    }
    uint foreColor() const { return m_foreColor; }
    void setForeColor(uint c)
    {
        m_foreColor = c;
        update();
    }
    QString caption() const { return m_caption; }
    // Only stores the text: there is no update(), so the change appears only when something else
    // repaints.
    void setCaption(const QString &c) { m_caption = c; }
    // effectiveWinId gives the native handle of the nearest native ancestor, widened here to 64
    // bits for the host.
    qulonglong hWnd() const { return static_cast<qulonglong>(effectiveWinId()); }

    QFont headerFont() const { return m_headerFont; }
    void setHeaderFont(const QFont &f);
    bool headerDisplay() const { return m_headerDisplay; }
    void setHeaderDisplay(bool on)
    {
        m_headerDisplay = on;
        update();
    }
    int day() const { return m_lDay; }
    void setDay(int d);
    int month() const { return m_lMonth; }
    void setMonth(int m);
    int year() const { return m_lYear; }
    void setYear(int y);
    uint headerForeColor() const { return m_headerForeColor; }
    void setHeaderForeColor(uint c)
    {
        m_headerForeColor = c;
        update();
    }
    QFont dayFont() const { return m_dayFont; }
    void setDayFont(const QFont &f);
    uint dayForeColor() const { return m_dayForeColor; }
    // Day colours go through refillAndUpdate, which the frame colours skip, so the cells are
    // refilled before the repaint.
    void setDayForeColor(uint c)
    {
        m_dayForeColor = c;
        refillAndUpdate();
    }
    uint dayBackColor() const { return m_dayBackColor; }
    void setDayBackColor(uint c)
    {
        m_dayBackColor = c;
        refillAndUpdate();
    }
    int mousePointer() const { return m_mousePointer; }
    void setMousePointer(int v);
    QPixmap mouseIcon() const { return m_mouseIcon; }
    // Only stores the pixmap; unlike setMousePointer, this setter sets no cursor here.
    void setMouseIcon(const QPixmap &p) { m_mouseIcon = p; }
    int gridEffect() const { return m_gridEffect; }
    // The grid effect changes both the layout and the cells, so this setter marks the layout stale
    // and also refills.
    void setGridEffect(int v)
    {
        m_gridEffect = v;
        m_layoutDirty = true;
        refillAndUpdate();
    }
    uint selectionColor() const { return m_selectionColor; }
    void setSelectionColor(uint c)
    {
        m_selectionColor = c;
        refillAndUpdate();
    }
    int captionAlign() const { return m_captionAlign; }
    void setCaptionAlign(int v)
    {
        m_captionAlign = v;
        update();
    }
    int firstDayOfWeek() const { return m_firstDayOfWeek; }
    void setFirstDayOfWeek(int v)
    {
        m_firstDayOfWeek = v;
        refillAndUpdate();
    }
    int dayNameLength() const { return m_dayNameLength; }
    void setDayNameLength(int v)
    {
        m_dayNameLength = v;
        update();
    }
    bool autoSwitch() const { return m_autoSwitch; }
    // Stored with no repaint, because nothing drawn depends on this flag here.
    void setAutoSwitch(bool on) { m_autoSwitch = on; }
    uint dayBackColor2() const { return m_dayBackColor2; }
    void setDayBackColor2(uint c)
    {
        m_dayBackColor2 = c;
        refillAndUpdate();
    }
    bool captionDisplay() const { return m_captionDisplay; }
    void setCaptionDisplay(bool on)
    {
        m_captionDisplay = on;
        m_layoutDirty = true;
        update();
    }
    // Exposed as Visible but backed by m_visible, which is kept apart from QWidget's own
    // visibility.
    bool isShownProperty() const { return m_visible; }
    void setShownProperty(bool on);
    bool redraw() const { return m_redraw; }
    void setRedraw(bool on);
    bool displaySelectors() const { return m_displaySelectors; }
    void setDisplaySelectors(bool on)
    {
        m_displaySelectors = on;
        m_layoutDirty = true;
        update();
    }
    uint dayForeColor2() const { return m_dayForeColor2; }
    void setDayForeColor2(uint c)
    {
        m_dayForeColor2 = c;
        refillAndUpdate();
    }
    uint weekendColor() const { return m_weekendColor; }
    void setWeekendColor(uint c)
    {
        m_weekendColor = c;
        refillAndUpdate();
    }
    // m_days is a QPointer, so if the collection has been destroyed it reads as null instead of
    // dangling.
    QObject *days() const;
    uint dayTextColor() const { return m_dayTextColor; }
    void setDayTextColor(uint c)
    {
        m_dayTextColor = c;
        refillAndUpdate();
    }
    QFont dayTextFont() const { return m_dayTextFont; }
    void setDayTextFont(const QFont &f)
    {
        m_dayTextFont = f;
        m_layoutDirty = true;
        update();
    }
    int calendarCols() const { return m_cols; }
    // The block counts and the paddings have out-of-line setters, unlike the simple properties
    // above.
    void setCalendarCols(int v);
    int calendarRows() const { return m_rows; }
    void setCalendarRows(int v);
    int paddingCols() const { return m_paddingCols; }
    void setPaddingCols(int v);
    int paddingRows() const { return m_paddingRows; }
    void setPaddingRows(int v);
    int dayTextAlign() const { return m_dayTextAlign; }
    void setDayTextAlign(int v);

    // The first shown month (block 0).
    YearMonth firstShown() const { return m_first; }
    // A repaint at the next turn of the event loop; one for any number of calls before it.
    void repaintLater();
    // What the paint keeps between paints (in CalendarCtrl.cpp).
    struct PaintCache;
    // The layout for the current size (computed when needed).
    const Layout &layout();

signals:
    void MonthChanged();
    void YearChanged();
    void Click();
    void DblClick();
    // KeyCode is passed by reference, so a connected handler can change the key the control goes
    // on with.
    void KeyDown(short &KeyCode, short Shift);
    // KeyAscii is passed by reference for the same reason.
    void KeyPress(short &KeyAscii);
    void KeyUp(short &KeyCode, short Shift);
    void MouseDown(short Button, short Shift, int x, int y);
    void MouseMove(short Button, short Shift, int x, int y);
    void MouseUp(short Button, short Shift, int x, int y);
    // Cancel is passed by reference, so a handler can set it to veto the selection before
    // DateSelected is emitted.
    void PreSelectDate(int Year, int Month, int Day, bool &Cancel);
    void DateSelected(int Year, int Month, int Day);
    void DateDblClick(int Year, int Month, int Day);
    void ViewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // The defaults (NoButton and cell -1) mean the point hit neither a selector button nor a day
    // cell.
    struct Hit {
        int button = NoButton;
        int cell = -1;
    };

    // Load and Save both take a bag; the loading flag records which way the exchange goes.
    void exchange(QObject *bag, bool loading);
    void rebuildDays();
    void fillDays();
    void refillAndUpdate();
    void selectDay(int day);
    void showSelectedMonth();
    bool userMode() const;
    Hit hitTest(const QPoint &point);
    void leftButtonDown(const QPoint &point);
    bool step(int button);
    void selectDateAt(const QPoint &point);
    void onRepeatTimer();
    void paintCalendar(QPainter &painter, const QSize &size);
    void drawFrame(QPainter &painter, const QSize &size, const QColor &back);
    void drawDayNames(QPainter &painter, int block);
    void drawGridLines(QPainter &painter, int block);
    void drawBlockFrame(QPainter &painter, int block);
    void drawCaption(QPainter &painter, int block);
    void drawCells(QPainter &painter);
    void drawCellsInPlace(QPainter &painter, const QList<CDay *> &cells);
    QPixmap cellPicture(CDay *day);
    Edges captionRect(int block) const;
    void drawButton(QPainter &painter, int button, const Edges &rect);
    QColor sys(int index) const;
    QColor ole(uint color) const;
    void syncSelectorLists();
    // These convert Qt modifier and button states into the short values that the Key and Mouse
    // signals carry.
    static short vbShift(Qt::KeyboardModifiers modifiers);
    static short vbButton(Qt::MouseButtons buttons);

    // Date state.
    int m_lYear = 0, m_lMonth = 0, m_lDay = 0;
    // Block 0 starts at January 1900 until a date is set or loaded.
    YearMonth m_first{1900, 1};
    bool m_bInClick = false;
    // This QDate starts out null, because QDate's default constructor gives an invalid date.
    QDate m_dtToday;
    // Properties.
    uint m_backColor = 0, m_foreColor = 0, m_headerForeColor = 0, m_dayForeColor = 0, m_dayBackColor = 0;
    uint m_selectionColor = 0, m_dayBackColor2 = 0, m_dayForeColor2 = 0, m_weekendColor = 0, m_dayTextColor = 0;
    QFont m_font, m_headerFont, m_dayFont, m_dayTextFont;
    QString m_caption;
    bool m_headerDisplay = true, m_autoSwitch = true, m_captionDisplay = true, m_visible = true;
    bool m_redraw = true, m_displaySelectors = true;
    // The first day of the week defaults to 1.
    int m_mousePointer = 0, m_gridEffect = 0, m_captionAlign = 0, m_firstDayOfWeek = 1;
    // The defaults give one month block (1 column x 1 row) with a padding of 2 each way.
    int m_dayNameLength = 0, m_cols = 1, m_rows = 1, m_paddingCols = 2, m_paddingRows = 2, m_dayTextAlign = 0;
    QPixmap m_mouseIcon;
    // Day objects.
    QList<CDay *> m_cells;
    // The collection is watched rather than owned, so its destruction leaves m_days null.
    QPointer<CDaysCollection> m_days;
    // Layout and painting.
    Layout m_layout;
    // This starts true, so the first layout() call always computes a layout.
    bool m_layoutDirty = true;
    // This is the widget size m_layout was computed for; it starts empty.
    QSize m_layoutSize;
    QPixmap m_lastPicture;
    bool m_repaintPending = false;
    // This is a unique_ptr to a type that is incomplete here, which is why the destructor is
    // defined out of line.
    std::unique_ptr<PaintCache> m_paintCache;
    // Mouse.
    int m_nTimerButton = NoButton;
    bool m_bButtonPressed = false;
    // (-1, -1) means no press has been recorded yet.
    QPoint m_ptLastPress{-1, -1};
    // The hover button starts at NoButton, meaning no button is under the pointer.
    int m_hoverButton = NoButton;
    // These three start as nullptr, and all code must allow for them being null until they are
    // created.
    QTimer *m_repeat = nullptr;
    QComboBox *m_wndMonthList = nullptr;
    QComboBox *m_wndYearList = nullptr;
};

}  // namespace calendar
