#pragma once

#include <QString>

#include <functional>

class CheckBox;
class DateTimeEdit;
class ListCombo;
class MaskEdit;
class NumberEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The control makers of the windows that edit one record (the record editors, the event
// editor): each control writes into the edited object on every change the user makes, never
// while the window fills it (m_bLoading); a failure is reported under "<form>.<name>_Change"
// (buttons and check boxes "<form>.<name>_Click"). A control made without a write function
// only shows.
class BoundControls {
protected:
    // timeFormat: the display format of time boxes; empty for the edit's own.
    BoundControls(QWidget *owner, QString formName, QString timeFormat = {});

    // "<form>.<what>"
    QString procedure(const QString &what) const;

    QLineEdit *textBox(const char *name, int maxLength, std::function<void(const QString &)> write);
    QPlainTextEdit *memoBox(const char *name, int maxLength, std::function<void(const QString &)> write);
    MaskEdit *maskBox(const char *name, const QString &mask, std::function<void(const QString &)> write);
    CheckBox *checkBox(const char *name, const QString &caption, std::function<void(int)> write);
    NumberEdit *numberBox(NumberEdit *edit, const char *name, double min, double max,
                          std::function<void(const NumberEdit &)> write);
    DateTimeEdit *dateBox(const char *name, std::function<void(const QString &)> write, bool time = false);
    QPushButton *button(const char *name, const QString &caption, std::function<void()> onClick);
    // A list of codes (CodeList) that writes the code of the row the user picks; event names
    // the handler in failure reports ("Click", "Change").
    ListCombo *codeList(const char *name, const char *event, std::function<void(const QString &)> write);
    // A caption label for a control (its access key moves the focus there).
    QLabel *label(const QString &caption, QWidget *buddy);

    bool m_bLoading = false;

private:
    QWidget *m_owner;
    QString m_formName;
    QString m_timeFormat;
};
