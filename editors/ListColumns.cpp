#include "editors/ListColumns.h"

#include "platform/controls/KeyedListView.h"

#include <QEvent>
#include <QPointer>

namespace {

void apply(KeyedListView *list, const QList<double> &fractions)
{
    for (int i = 0; i < fractions.size(); ++i)
        list->SetColumnWidth(i + 1, fractions.at(i));
}

class ApplyWhenShown : public QObject {
public:
    ApplyWhenShown(KeyedListView *list, QList<double> fractions) : QObject(list), m_list(list), m_fractions(std::move(fractions))
    {
        setObjectName(QStringLiteral("ListColumnsWhenShown"));
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_list && (event->type() == QEvent::Show || event->type() == QEvent::Resize) && m_list->isVisible()) {
            apply(m_list, m_fractions);
            m_list->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    KeyedListView *m_list;
    QList<double> m_fractions;
};

}

namespace ListColumns {

void SetFractions(KeyedListView *list, const QList<double> &fractions)
{
    // A later call replaces a pending one.
    const QObjectList children = list->children();
    for (QObject *o : children)
        if (o->objectName() == QLatin1String("ListColumnsWhenShown"))
            delete o;
    if (list->isVisible()) {
        apply(list, fractions);
        return;
    }
    new ApplyWhenShown(list, fractions);
}

}
