#pragma once

#include <QColor>
#include <QFrame>
#include <QToolButton>

// A panel whose back colour and height (in twips) the window sets; its children are laid
// out by the window.
class ElasticPanel : public QFrame {
    Q_OBJECT
public:
    explicit ElasticPanel(QWidget *parent = nullptr);

    QColor BackColor() const { return m_back; }
    void SetBackColor(const QColor &color);
    int HeightTwips() const { return m_twips; }
    // 15 twips a pixel: 90 twips are 6 px.
    void SetHeightTwips(int twips);

private:
    QColor m_back;
    int m_twips = 0;
};

// The expand button of an options panel: a checkable arrow with a check box's 0/1 Value;
// every change of the value, by the user or the program, raises Change.
class ArrowCheck : public QToolButton {
    Q_OBJECT
public:
    explicit ArrowCheck(QWidget *parent = nullptr);
    int Value() const { return isChecked() ? 1 : 0; }
    void SetValue(int value);
    QColor BackColor() const { return m_back; }
    void SetBackColor(const QColor &color);

signals:
    void Change();

private:
    QColor m_back;
};
