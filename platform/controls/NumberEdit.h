#pragma once

#include "platform/runtime/Currency.h"

#include <QValidator>
#include <QWidget>

#include <limits>
#include <optional>

class QKeyEvent;
class QLineEdit;

// Checks a number as typed, against decimals and a range: Invalid input is
// refused at the keystroke, Intermediate input ("-", "1" below a minimum of
// 10) may still become a valid value, Acceptable input sets the value.
enum class NumberInput {
    Invalid,
    Intermediate,
    Acceptable
};
NumberInput checkNumberInput(const QString &text, int decimals, Currency min, Currency max, Currency *value);
// The same verdict in a line edit validator's terms.
QValidator::State validatorState(NumberInput input);
// True when the text is a number that lies outside the range and cannot come into it by
// further typing: the keystroke that made it is refused with numberRangeMessage.
bool isPastRange(const QString &text, int decimals, Currency min, Currency max);
// "Enter a number from 0 to 100.": what a box or cell says of a keystroke that would take its
// number out of its range (money shows its limits as money).
QString numberRangeMessage(Currency min, Currency max, bool money);
// A key typed into the line of a number that would take the number past its range: shows
// numberRangeMessage and gives true, and the caller drops the key.
bool refuseKeyPastRange(const QLineEdit &edit, const QKeyEvent &key, int decimals, Currency min, Currency max,
                        bool money);

// Number edit with a range and a number of decimals. The value is kept as an
// exact fixed-point number (four decimals at most) and read as a value, never
// by parsing the text shown. Notifies (Change) only on changes the user makes:
// a number typed becomes the value when the user leaves the box, presses Enter
// or runs a command (Commit), or at once when no further digit could change it
// (it is whole), so no first part of a longer number is ever taken. A keystroke
// that would put the number outside the range is refused with a short message
// and the typing stays as it was.
class NumberEdit : public QWidget {
    Q_OBJECT
public:
    enum Styles {
        StyleNumber = 0,
        StyleCurrency = 1
    };

    explicit NumberEdit(QWidget *parent = nullptr);

    int Decimals() const { return m_decimals; }
    void SetDecimals(int decimals);
    // Currency style shows $#,##0.00; number style shows the decimals fixed.
    void SetStyle(int style);
    int Style() const { return m_style; }
    void SetThousands(bool thousands);
    // Display format: "$#,##0.00" or "currency" makes the currency style,
    // "0.000" sets three shown decimals, "#,##0" thousands separators.
    void SetDisplayFormat(const QString &format);

    double MinValue() const { return m_min.toDouble(); }
    double MaxValue() const { return m_max.toDouble(); }
    Currency Minimum() const { return m_min; }
    Currency Maximum() const { return m_max; }
    void SetMinValue(double value);
    void SetMaxValue(double value);
    void SetRange(double min, double max);
    void SetRange(Currency min, Currency max);
    // Every amount the run time's money can hold, for boxes that show what the library computes.
    static constexpr Currency kLowestAmount = Currency::fromRaw(std::numeric_limits<std::int64_t>::min());
    static constexpr Currency kHighestAmount = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());

    bool IsEmpty() const { return m_empty; }
    double Value() const { return m_empty ? 0.0 : m_value.toDouble(); }
    Currency CurrencyValue() const { return m_empty ? Currency() : m_value; }
    qint32 LongValue() const;
    // Program writes: no Change. A value outside the range is refused (false).
    bool SetValue(double value);
    bool SetValue(Currency value);
    void Clear();  // empty box
    QString Text() const;  // as shown when not editing, "" when empty
    bool SetText(const QString &text);  // "" empties; otherwise parsed as a number
    // Takes a number the user typed and has not yet left (a command run from a toolbar button
    // while the box keeps the focus): the same as leaving the box. Nothing when none is typed.
    void Commit();
    // Commit of the box that has the focus, if a number box has it.
    static void CommitFocused();

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    bool TabStop() const;
    void SetTabStop(bool tabStop);
    void SetBackColor(const QColor &color);
    QColor BackColor() const;

    QLineEdit *lineEdit() const { return m_edit; }
    // Wide enough to show every value of the range whole, however the layout squeezes it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Change();
    void KeyDown(int keyCode, int shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class NumberValidator;
    void display();
    QString shownText() const;
    QString editText() const;
    QString shownText(Currency value) const;
    int widestTextWidth() const;
    void onEdited(const QString &text);
    // True when no digit typed at the end of the text could make another number of the range.
    bool isWhole(const QString &text, Currency value) const;

    QLineEdit *m_edit;
    int m_decimals = 0;
    int m_style = StyleNumber;
    bool m_thousands = false;
    Currency m_min = Currency::fromRaw(-(std::int64_t(1) << 52));
    Currency m_max = Currency::fromRaw(std::int64_t(1) << 52);
    Currency m_value;
    bool m_empty = true;
    bool m_readOnly = false;
    bool m_editing = false;
    // The number the user has typed since the last one was taken, not yet the value.
    std::optional<Currency> m_typed;
};

// Whole numbers (alng).
class LongEdit : public NumberEdit {
    Q_OBJECT
public:
    explicit LongEdit(QWidget *parent = nullptr);
};

// Decimal numbers (adbl), two decimals unless set otherwise.
class DoubleEdit : public NumberEdit {
    Q_OBJECT
public:
    explicit DoubleEdit(QWidget *parent = nullptr);
};

// Money (acur): $#,##0.00.
class CurrencyEdit : public NumberEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget *parent = nullptr);
};
