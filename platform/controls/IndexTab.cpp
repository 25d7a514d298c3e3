/*
 * Pairs a tab bar with a stacked widget of one page per tab, with m_current as the only record of
 * the current tab. User clicks move the bar first and reach onBarChanged, which either passes them
 * to switchTo or puts the bar back. switchTo raises BeforeSwitch with a cancel flag and then,
 * unless cancelled, moves the bar and the page and raises Click. Wherever the code moves the bar
 * itself, bar signals are blocked so it does not re-enter.
 */
#include "platform/controls/IndexTab.h"

#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

IndexTab::IndexTab(QWidget *parent) : QWidget(parent), m_bar(new QTabBar(this)), m_stack(new QStackedWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_stack, 1);
    m_bar->setDrawBase(true);
    m_bar->setExpanding(false);
    m_bar->setUsesScrollButtons(true);
    m_stack->setFrameShape(QFrame::StyledPanel);
    connect(m_bar, &QTabBar::currentChanged, this, &IndexTab::onBarChanged);
}

QString IndexTab::Caption() const
{
    QStringList parts;
    for (int i = 0; i < m_bar->count(); ++i)
        parts.append(m_bar->tabText(i));
    return parts.join(QLatin1Char('|'));
}

void IndexTab::SetCaption(const QString &captions)
{
    // Each part becomes a tab: "A|B|C" gives three, and an empty caption still gives one empty
    // tab.
    const QStringList parts = captions.split(QLatin1Char('|'));
    // Blocking the bar keeps the rebuild from reaching onBarChanged and raising BeforeSwitch.
    QSignalBlocker b(m_bar);
    while (m_bar->count() > parts.size())
        m_bar->removeTab(m_bar->count() - 1);
    while (m_stack->count() > parts.size()) {
        QWidget *w = m_stack->widget(m_stack->count() - 1);
        m_stack->removeWidget(w);
        // Surplus pages are deleted along with any controls placed on them.
        delete w;
    }
    for (int i = 0; i < parts.size(); ++i) {
        if (i < m_bar->count())
            m_bar->setTabText(i, parts.at(i));
        else
            m_bar->addTab(parts.at(i));
        if (i >= m_stack->count()) {
            // The page gets its parent when the stack takes it.
            auto *page = new QWidget;
            page->setObjectName(QStringLiteral("page%1").arg(i));
            m_stack->addWidget(page);
        }
    }
    // The current tab is kept while it still exists, otherwise it becomes the first tab, or -1
    // with no tabs; this raises no event.
    if (m_current < 0 || m_current >= m_bar->count())
        m_current = m_bar->count() > 0 ? 0 : -1;
    m_bar->setCurrentIndex(m_current);
    m_stack->setCurrentIndex(m_current);
}

int IndexTab::NumTabs() const
{
    return m_bar->count();
}
QString IndexTab::TabCaption(int index) const
{
    return m_bar->tabText(index);
}
int IndexTab::CurrTab() const
{
    return m_current;
}

bool IndexTab::SetCurrTab(int index)
{
    if (index < 0 || index >= m_bar->count())
        return false;
    if (index == m_current)
        return true;  // already there: nothing switches, nothing is raised
    return switchTo(index);
}

bool IndexTab::switchTo(int index)
{
    const int old = m_current;
    bool cancel = false;
    // Handlers cancel by setting *cancel to true.
    emit BeforeSwitch(old, index, &cancel);
    if (cancel) {
        QSignalBlocker b(m_bar);
        // A user switch reaches here after the bar has already moved, so a cancel has to put it
        // back.
        m_bar->setCurrentIndex(old);
        return false;
    }
    m_current = index;
    {
        QSignalBlocker b(m_bar);
        // The block stops this move from coming back through onBarChanged.
        m_bar->setCurrentIndex(index);
    }
    m_stack->setCurrentIndex(index);
    emit Click();
    return true;
}

void IndexTab::onBarChanged(int index)
{
    // The bar has already moved: switch properly or put it back.
    if (index == m_current || index < 0)
        return;
    if (!m_bar->isTabEnabled(index)) {
        QSignalBlocker b(m_bar);
        m_bar->setCurrentIndex(m_current);
        return;
    }
    switchTo(index);
}

bool IndexTab::TabEnabled(int index) const
{
    return m_bar->isTabEnabled(index);
}

void IndexTab::SetTabEnabled(int index, bool enabled)
{
    if (index < 0 || index >= m_bar->count())
        return;
    // QTabBar moves the current tab off a disabled one; ours stays put.
    QSignalBlocker b(m_bar);
    // QTabBar may move its current tab off a tab it disables, so the bar is set back to m_current.
    m_bar->setTabEnabled(index, enabled);
    m_bar->setCurrentIndex(m_current);
}

void IndexTab::SetShowPages(bool show)
{
    m_stack->setVisible(show);
    // Without pages the widget keeps its own height instead of stretching.
    setSizePolicy(QSizePolicy::Preferred, show ? QSizePolicy::Preferred : QSizePolicy::Fixed);
}

QWidget *IndexTab::Page(int index) const
{
    return m_stack->widget(index);
}
