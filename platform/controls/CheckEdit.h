#pragma once

#include <QCheckBox>

// Check box with a 0/1 value. Every change of the value is notified, by the
// user and by the program: CheckBox raises Click, CheckEdit raises Change
// (and Click for a user's click).
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget *parent = nullptr);
    explicit CheckBox(const QString &caption, QWidget *parent = nullptr);

    int Value() const { return isChecked() ? 1 : 0; }
    void SetValue(int value);  // 0 clear, anything else ticked
    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }

signals:
    void Click();
    void KeyDown(int keyCode, int shift);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class CheckEdit : public CheckBox {
    Q_OBJECT
public:
    explicit CheckEdit(QWidget *parent = nullptr);
    explicit CheckEdit(const QString &caption, QWidget *parent = nullptr);

signals:
    void Change();
};
