#pragma once

#include "editors/BoundControls.h"

#include <QWidget>

#include <functional>
#include <memory>

class clsAddress;
class clsEvent;
class clsName;
class KeyedListView;
class MaskEdit;
class QBoxLayout;
class QGridLayout;
class QPushButton;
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

    // A list of the event's records with Add, Edit and Delete buttons beside it: Edit and
    // Delete act on the selected row, a double click on a row edits it.
    struct RecordList {
        KeyedListView *list = nullptr;
        QPushButton *add = nullptr;
        QPushButton *edit = nullptr;
        QPushButton *remove = nullptr;
        // Add always, Edit and Delete when a row is selected.
        void enableButtons() const;
    };
    // A button of a record list: its name, caption, tooltip and command.
    struct RecordCommand {
        const char *name;
        QString caption;
        QString tip;
        std::function<void()> run;
    };
    // Makes the list named listName and its buttons, the list stretching in row and the
    // buttons in a column beside it.
    RecordList recordList(QBoxLayout *row, const char *listName, const RecordCommand &add, const RecordCommand &edit,
                          const RecordCommand &remove);
    // An address box spanning three rows of the grid from row on, its caption (a label or
    // the button of the address dialog) before it, the phones and the fax after it.
    void addressAndPhones(QGridLayout *grid, int row, QWidget *caption, QPlainTextEdit *address, MaskEdit *phone1,
                          MaskEdit *phone2, MaskEdit *fax);

    std::shared_ptr<clsEvent> m_objThis;
};
