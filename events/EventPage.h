#pragma once

#include "editors/BoundControls.h"

#include <QWidget>

#include <memory>

class clsAddress;
class clsEvent;
class clsName;
class MaskEdit;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;

// A page of the event editor: a widget that owns its controls, shows the event the frame
// gives it and writes the user's changes into that event at once, never while loading.
class EventPage : public QWidget, protected BoundControls {
    Q_OBJECT
public:
    // name: the page's object name; timeFormat: as BoundControls takes it.
    EventPage(const char *name, QWidget *parent, const QString &timeFormat = {});

    void setEvent(std::shared_ptr<clsEvent> event);
    // While loading the controls write nothing into the event.
    void setLoading(bool loading) { m_bLoading = loading; }
    // Blank controls: the window is filled afresh.
    virtual void clear() = 0;
    // The event's values shown.
    virtual void display() = 0;

protected:
    // A page that follows the event's own signals connects to the new event here.
    virtual void eventSet() {}
    // The name and address dialogs on a part of the event, which the event keeps; failures are
    // reported under procedureName, except the error number quietError (0: none).
    void EditNamePart(clsName &name, QLineEdit *box, const QString &procedureName, int quietError = 0);
    void EditAddressPart(clsAddress &address, QPlainTextEdit *box, const QString &procedureName, int quietError = 0);

    // An address box spanning three rows of the grid from row on, its caption (a label or
    // the button of the address dialog) before it, the phones and the fax after it.
    void addressAndPhones(QGridLayout *grid, int row, QWidget *caption, QPlainTextEdit *address, MaskEdit *phone1,
                          MaskEdit *phone2, MaskEdit *fax);

    std::shared_ptr<clsEvent> m_objThis;
};
