#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

// The modal-dialog rule: the opener hands the window its object, calls DoModal
// (1 confirmed or saved, 2 cancelled; 2 also when the window is closed any
// other way) and unloads the window afterwards.
template <class T>
class clsIObjectDialog {
public:
    virtual ~clsIObjectDialog() = default;
    virtual void SetObject(std::shared_ptr<T> object) = 0;
    virtual int DoModal() = 0;
};

// Editors that can be opened from inside another window hide their New command there, so
// that no second record is started from within it.
class clsIEnableNew {
public:
    virtual ~clsIEnableNew() = default;
    virtual void EnableNew(bool enable) = 0;
};

// Editors of a record that belongs to a category the opener names (the menu item editor).
class clsICategoryEditor {
public:
    virtual ~clsICategoryEditor() = default;
    virtual void setCategory(const QString &categoryKey) = 0;
};

class clsEvent;

// The new-event wizard: after DoModal returned 1, whether the user asked to go on to the
// event editor with the event.
class clsINewEventWizard : public clsIObjectDialog<clsEvent> {
public:
    virtual bool ProceedToEventDetails() const = 0;
    // True when the event editor opens the wizard for its File > New.
    virtual void SetCalledFromEventDetails(bool called) { Q_UNUSED(called); }
};

// The print dialog: the events to print, then DoModal (its result is not used).
class clsIPrintDialog {
public:
    virtual ~clsIPrintDialog() = default;
    virtual void SetEventNumCollection(const QList<double> &eventNums) = 0;
    virtual int DoModal() = 0;
};
