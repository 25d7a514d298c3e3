#pragma once

#include <QWidget>

namespace calendar {

// The about dialog of the control, shown modally.
void showAboutBox(QWidget *parent);

// The control's property page: it carries no bound controls, so applying it changes nothing.
class CCalendarPropPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption)
public:
    explicit CCalendarPropPage(QWidget *parent = nullptr);
    QString caption() const { return QStringLiteral("General"); }
    // The page's data exchange: nothing to write back.
    Q_INVOKABLE void Apply() {}
};

}  // namespace calendar
