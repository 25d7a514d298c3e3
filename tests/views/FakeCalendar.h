#pragma once

#include "tests/views/ViewsFixture.h"

#include "common/clsIObjectDialog.h"
#include "ftora700/clsEvent.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/ModalRunner.h"

#include <QDateTime>
#include <QDialog>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

// A stand-in for the calendar component, used late-bound as the view uses the real one:
// two blocks of 42 cells, the selected month and the next. Cells of the first block after
// its month and of the second before its month are fillers without a date. Day objects
// live on from fill to fill and keep their texts, so a host that does not clear them
// leaves old numbers behind.
class FakeDay : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QDateTime Date READ date)
public:
    using QObject::QObject;
    QString text() const { return m_text; }
    void setText(const QString &t) { m_text = t; }
    QDateTime date() const { return m_date.isValid() ? QDateTime(m_date, QTime(0, 0)) : QDateTime(); }
    QDate m_date;
    QString m_text;
};

class FakeDays : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ count)
public:
    using QObject::QObject;
    int count() const { return int(days.size()); }
    Q_INVOKABLE QObject *Item(const QVariant &index) const
    {
        const int i = index.toInt();
        return i >= 1 && i <= count() ? days[size_t(i - 1)] : nullptr;
    }
    // For Each: an enumerator the caller owns.
    Q_INVOKABLE QObject *_NewEnum();
    std::vector<FakeDay *> days;
};

// Hands out the day objects in cell order, as many as asked for at a time.
class FakeDaysEnumerator : public QObject {
    Q_OBJECT
public:
    explicit FakeDaysEnumerator(const FakeDays *days) : m_days(days) {}
    Q_INVOKABLE int Next(int count, QVariantList &items, int &fetched)
    {
        items.clear();
        fetched = 0;
        for (; fetched < count && m_position < m_days->count(); ++fetched)
            items.append(QVariant::fromValue<QObject *>(m_days->days[size_t(m_position++)]));
        return fetched == count ? 0 : 1;
    }

private:
    const FakeDays *m_days;
    int m_position = 0;
};

inline QObject *FakeDays::_NewEnum()
{
    return new FakeDaysEnumerator(this);
}

class FakeCalendar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AutoSwitch MEMBER m_autoSwitch)
    Q_PROPERTY(bool CaptionDisplay MEMBER m_b1)
    Q_PROPERTY(bool HeaderDisplay MEMBER m_b2)
    Q_PROPERTY(bool DisplaySelectors MEMBER m_b3)
    Q_PROPERTY(bool Redraw MEMBER m_b4)
    Q_PROPERTY(int CalendarCols MEMBER m_cols)
    Q_PROPERTY(int CalendarRows MEMBER m_rows)
    Q_PROPERTY(int PaddingCols MEMBER m_i1)
    Q_PROPERTY(int PaddingRows MEMBER m_i2)
    Q_PROPERTY(int CaptionAlign MEMBER m_i3)
    Q_PROPERTY(int DayNameLength MEMBER m_i4)
    Q_PROPERTY(int FirstDayOfWeek MEMBER m_i5)
    Q_PROPERTY(int GridEffect MEMBER m_i6)
    Q_PROPERTY(int DayTextAlign MEMBER m_i7)
    Q_PROPERTY(QFont Font MEMBER m_f1)
    Q_PROPERTY(QFont HeaderFont MEMBER m_f2)
    Q_PROPERTY(uint ForeColor MEMBER m_c1)
    Q_PROPERTY(uint BackColor MEMBER m_c2)
    Q_PROPERTY(uint HeaderForeColor MEMBER m_c3)
    Q_PROPERTY(uint DayForeColor MEMBER m_c4)
    Q_PROPERTY(uint DayForeColor2 MEMBER m_c5)
    Q_PROPERTY(uint DayBackColor MEMBER m_c6)
    Q_PROPERTY(uint DayBackColor2 MEMBER m_c7)
    Q_PROPERTY(uint SelectionColor MEMBER m_c8)
    Q_PROPERTY(uint DayTextColor MEMBER m_c9)
    Q_PROPERTY(uint WeekendColor MEMBER m_c10)
    Q_PROPERTY(int Year READ year WRITE setYear)
    Q_PROPERTY(int Month READ month WRITE setMonth)
    Q_PROPERTY(int Day READ day WRITE setDay)
    Q_PROPERTY(QObject *Days READ daysObject)
public:
    explicit FakeCalendar(QWidget *parent = nullptr) : QWidget(parent), m_days(new FakeDays(this))
    {
        setFocusPolicy(Qt::StrongFocus);
        for (int i = 0; i < 84; ++i)
            m_days->days.push_back(new FakeDay(m_days));
        fill();
    }

    int year() const { return m_selected.year(); }
    int month() const { return m_selected.month(); }
    int day() const { return m_selected.day(); }
    void setYear(int y) { select(y, month(), std::min(day(), QDate(y, month(), 1).daysInMonth()), true); }
    void setMonth(int m) { select(year(), m, std::min(day(), QDate(year(), m, 1).daysInMonth()), true); }
    void setDay(int d) { select(year(), month(), d, false); }
    QObject *daysObject() const { return m_days; }
    // The first and the last date shown, and every day's text in one call, as the component
    // takes them.
    Q_INVOKABLE QVariantList ShownDays() const
    {
        QDate first, last;
        for (FakeDay *d : m_days->days)
            if (d->m_date.isValid()) {
                first = first.isValid() ? std::min(first, d->m_date) : d->m_date;
                last = last.isValid() ? std::max(last, d->m_date) : d->m_date;
            }
        return {first.isValid() ? QDateTime(first, QTime(0, 0)) : QDateTime(),
                last.isValid() ? QDateTime(last, QTime(0, 0)) : QDateTime()};
    }
    Q_INVOKABLE void SetDayTexts(const QVariantList &dates, const QVariantList &texts)
    {
        if (dates.size() != texts.size())
            throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
        for (FakeDay *d : m_days->days) {
            d->m_text.clear();
            for (qsizetype i = 0; i < dates.size(); ++i)
                if (d->m_date.isValid() && dates.at(i).toDate() == d->m_date)
                    d->m_text = texts.at(i).toString();
        }
    }

    // The arrow buttons: the shown months and the selection move, then the two events.
    void moveMonths(int n)
    {
        const QDate first = m_first.addMonths(n);
        const QDate target = QDate(year(), month(), 1).addMonths(n);
        m_selected = QDate(target.year(), target.month(), std::min(day(), target.daysInMonth()));
        m_first = first;
        fill();
        emit ViewChanged();
        emit DateSelected(year(), month(), day());
    }
    // A click on a shown day.
    void click(const QDate &date)
    {
        m_selected = date;
        emit DateSelected(date.year(), date.month(), date.day());
    }
    QString textOf(const QDate &date) const
    {
        for (FakeDay *d : m_days->days)
            if (d->m_date == date)
                return d->m_text;
        return QStringLiteral("<not shown>");
    }
    QStringList allTexts() const
    {
        QStringList texts;
        for (FakeDay *d : m_days->days)
            texts << d->m_text;
        return texts;
    }
    std::vector<FakeDay *> cells() const { return m_days->days; }

signals:
    void DateSelected(int Year, int Month, int Day);
    void ViewChanged();

private:
    // As the component does: a put of the value it has moves nothing; the shown months
    // move only when the selected month is not among them.
    void select(int y, int m, int d, bool refill)
    {
        const QDate date(y, m, d);
        if (!date.isValid())
            throw AppError(380, QStringLiteral("Invalid property value"));
        if (date == m_selected)
            return;
        m_selected = date;
        const QDate shown(y, m, 1);
        if (refill && (shown < m_first || shown > m_first.addMonths(1))) {
            m_first = shown;
            fill();
        }
    }
    void fill()
    {
        for (int block = 0; block < 2; ++block) {
            const QDate first = m_first.addMonths(block);
            const QDate start = first.addDays(-(first.dayOfWeek() % 7));
            for (int i = 0; i < 42; ++i) {
                const QDate date = start.addDays(i);
                const bool filler =
                    (block == 0 && date > first.addMonths(1).addDays(-1)) || (block == 1 && date < first);
                m_days->days[size_t(block * 42 + i)]->m_date = filler ? QDate() : date;
            }
        }
    }
    FakeDays *m_days;
    // A new control selects today and shows January 1900, as the component does.
    QDate m_selected = Clock::today();
    QDate m_first = QDate(1900, 1, 1);
    bool m_autoSwitch = true, m_b1 = false, m_b2 = false, m_b3 = false, m_b4 = false;
    int m_cols = 1, m_rows = 1, m_i1 = 0, m_i2 = 0, m_i3 = 0, m_i4 = 0, m_i5 = 0, m_i6 = 0, m_i7 = 0;
    QFont m_f1, m_f2;
    uint m_c1 = 0, m_c2 = 0, m_c3 = 0, m_c4 = 0, m_c5 = 0, m_c6 = 0, m_c7 = 0, m_c8 = 0, m_c9 = 0, m_c10 = 0;
};

struct FakeWizard : QDialog, clsINewEventWizard {
    std::shared_ptr<clsEvent> event;
    bool proceed = false;
    void SetObject(std::shared_ptr<clsEvent> e) override { event = std::move(e); }
    int DoModal() override { return ui::runModal(this); }
    bool ProceedToEventDetails() const override { return proceed; }
};

struct FakePrint : QDialog, clsIPrintDialog {
    QList<double> events;
    void SetEventNumCollection(const QList<double> &nums) override { events = nums; }
    int DoModal() override { return ui::runModal(this); }
};

// A views test on 5 March 2026, 9:00, with the fake calendar registered as the calendar component
// and stand-ins for the event editor, the new-event wizard and the print dialog.
class CalendarHostTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        clock.set(2026, 3, 5, 9, 0);
        com::registerBuiltInFactory(QStringLiteral("FakeCalendar"), [](QObject *parent) -> QObject * {
            return new FakeCalendar(qobject_cast<QWidget *>(parent));
        });
        com::registerComponent({QStringLiteral("ZAZIZEZE2.CalendarCtrl.1"),
                                QStringLiteral("FakeCalendar"),
                                com::ProviderKind::BuiltIn,
                                {},
                                {}});
        registerForm("frmEvent", [](QWidget *) -> QWidget * { return new TestEditor<clsEvent>; });
        registerForm("frmNewEvent", [](QWidget *) -> QWidget * { return new FakeWizard; });
        registerForm("frmPrint", [](QWidget *) -> QWidget * { return new FakePrint; });
    }
    void TearDown() override
    {
        for (const QString &form : std::as_const(m_forms))
            modForms::UnregisterForm(form);
        com::unregisterComponent(QStringLiteral("ZAZIZEZE2.CalendarCtrl.1"));
        com::unregisterBuiltInFactory(QStringLiteral("FakeCalendar"));
        ViewsTest::TearDown();
    }
    void registerForm(const char *name, modForms::Factory factory)
    {
        modForms::RegisterForm(QString::fromLatin1(name), std::move(factory));
        m_forms.append(QString::fromLatin1(name));
    }

private:
    QStringList m_forms;
};
