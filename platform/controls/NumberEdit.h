#pragma once

#include "platform/runtime/Currency.h"

#include <QValidator>
#include <QWidget>

#include <limits>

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

// Number edit with a range and a number of decimals. The value is kept as an
// exact fixed-point number (four decimals at most) and read as a value, never
// by parsing the text shown. Notifies (Change) only on changes the user makes,
// at every keystroke that leaves a valid value. Input that would put the value
// outside the range is refused and the value stays as it was.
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
