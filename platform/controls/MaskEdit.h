#pragma once

#include <QColor>
#include <QWidget>

class QLineEdit;

// Edit box with an input mask. Placeholders: # and 9 a digit, A and a a letter
// or digit, ? a letter, & and C any character; \ makes the next character a
// literal, > and < turn what follows to upper or lower case; every other mask
// character is shown as it stands. Empty places show the prompt character.
// Every change of the value is notified, by the user and by the program.
class MaskEdit : public QWidget {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget *parent = nullptr);

    QString Mask() const { return m_mask; }
    // A new mask keeps the characters entered so far, in order, where they fit.
    void SetMask(const QString &mask);
    QString PromptChar() const { return QString(m_prompt); }
    void SetPromptChar(const QString &prompt);  // "" means a blank

    // The value without literals and prompts ("5551234567").
    QString ClipText() const;
    QString Value() const { return ClipText(); }
    // Lays the characters into the placeholders from the left; characters a
    // placeholder does not take are skipped.
    void SetValue(const QString &value);
    // The text as shown ("(555) 123-4567 ext _____").
    QString Text() const;
    // A text shaped like the mask takes its placeholders; anything else is a value.
    void SetText(const QString &text);
    QString FormattedText() const { return Text(); }

    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);  // display only
    void SetBackColor(const QColor &color);
    void SetMaxLength(int length);  // without a mask

    QLineEdit *lineEdit() const { return m_edit; }
    QSize sizeHint() const override;

signals:
    void Change();
    void KeyDown(int keyCode, int shift);

private:
    struct Slot {
        bool literal = false;
        QChar ch;  // the literal, or the placeholder kind
        int caseConv = 0;  // 1 upper, -1 lower
    };
    friend class MaskLineEdit;

    void parseMask();
    bool accepts(const Slot &slot, QChar c) const;
    QChar convert(const Slot &slot, QChar c) const;
    int nextSlot(int pos) const;  // first placeholder at or after pos, -1 none
    int openSlot() const;  // first placeholder after the last filled one, -1 none
    int prevSlot(int pos) const;  // last placeholder before pos, -1 none
    void render(int cursor);
    void setChars(const QList<QChar> &chars, int cursor, bool notify);
    void layIn(const QString &value, int from, QList<QChar> &chars, int *endPos) const;
    bool handleKey(class QKeyEvent *event);
    void onPlainEdited(const QString &text);

    QLineEdit *m_edit;
    QString m_mask;
    QChar m_prompt = QLatin1Char('_');
    QList<Slot> m_slots;
    QList<QChar> m_chars;  // one per slot, null when empty
};
