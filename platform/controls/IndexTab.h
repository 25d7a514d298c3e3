#pragma once

#include <QWidget>

class QStackedWidget;
class QTabBar;

// Index tab strip with one page per tab. Captions come as "A|B|C" with "&"
// marking the accelerator. Every change of the current tab, by the user or by
// the program, first raises BeforeSwitch (which may cancel it) and then Click.
// A tab switched off with SetTabEnabled cannot be chosen by the user; the
// program can still make it current.
class IndexTab : public QWidget {
    Q_OBJECT
public:
    explicit IndexTab(QWidget *parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString &captions);
    int NumTabs() const;
    QString TabCaption(int index) const;

    int CurrTab() const;
    // Returns false when BeforeSwitch cancelled the change; the current tab raises nothing.
    bool SetCurrTab(int index);

    bool TabEnabled(int index) const;
    void SetTabEnabled(int index, bool enabled);

    // Without pages the strip is a plain row of tabs (alphabet filters).
    void SetShowPages(bool show);
    QWidget *Page(int index) const;

    QTabBar *tabBar() const { return m_bar; }

signals:
    void BeforeSwitch(int oldTab, int newTab, bool *cancel);
    void Click();

private:
    void onBarChanged(int index);
    bool switchTo(int index);

    QTabBar *m_bar;
    QStackedWidget *m_stack;
    int m_current = -1;
    bool m_reverting = false;
};
