#pragma once

#include <QDate>
#include <QTime>
#include <QWidget>

class QLineEdit;
class QToolButton;

// Date or time-of-day edit that may be empty. Shows dates as M/d/yyyy and
// times in the display format (h:nn AM/PM unless set). Notifies (Change) only on changes the user makes:
// a typed text is taken when the user leaves the box or presses Enter; a text
// that is no date or time, or lies outside the range, is refused and the old
// value comes back.
class DateTimeEdit : public QWidget {
    Q_OBJECT
    // What the shared date-range check reads.
    Q_PROPERTY(QString text READ Text)
public:
    enum Kinds {
        KindDate = 0,
        KindTime = 1
    };

    explicit DateTimeEdit(QWidget *parent = nullptr);

    int Kind() const { return m_kind; }
    void SetKind(int kind);
    // A time format ("h:nn ap", "hh:nn AM/PM") makes a time edit shown in that
    // format; a date format makes a date edit (always shown as M/d/yyyy).
    void SetDisplayFormat(const QString &format);
    QString DisplayFormat() const;

    QString Text() const;  // "" when empty
    // Program write; no Change. Returns false (and keeps the value) for a
    // text that is no date/time or lies outside the range. "" empties the box.
    bool SetText(const QString &text);
    bool IsEmpty() const { return m_kind == KindDate ? !m_date.isValid() : !m_time.isValid(); }
    QDate Date() const { return m_date; }
    QTime Time() const { return m_time; }
    bool SetDate(const QDate &date);
    bool SetTime(const QTime &time);
    void Clear() { SetText(QString()); }

    QDate MinDate() const { return m_min; }
    QDate MaxDate() const { return m_max; }
    void SetMinDate(const QDate &date) { m_min = date; }
    void SetMaxDate(const QDate &date) { m_max = date; }

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    void SetBackColor(const QColor &color);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *dropButton() const { return m_button; }
    QSize sizeHint() const override;

    // Opens the calendar; the chosen day becomes the value as a user change.
    void DropDown();

signals:
    void Change();
    void KeyDown(int keyCode, int shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool parse(const QString &text, QDate *date, QTime *time) const;
    bool inRange(const QDate &date) const;
    void display();
    void commitTyped();
    bool userSet(const QDate &date, const QTime &time);

    QLineEdit *m_edit;
    QToolButton *m_button;
    int m_kind = KindDate;
    QString m_timeFormat;
    QDate m_date;
    QTime m_time;
    QDate m_min;  // invalid: no limit
    QDate m_max;
    bool m_readOnly = false;
};
