#pragma once

#include "editors/BoundControls.h"

#include <QWidget>

#include <memory>

class clsEvent;
class IndexTab;
class QPlainTextEdit;

// The event editor's notes page: the client, sales, service, setup and kitchen notes, each
// written into the event as it is typed.
class EventNotesPage : public QWidget, protected BoundControls {
    Q_OBJECT
public:
    explicit EventNotesPage(QWidget *parent = nullptr);

    void setEvent(std::shared_ptr<clsEvent> event);
    // While loading the boxes write nothing into the event.
    void setLoading(bool loading) { m_bLoading = loading; }
    // Empty boxes, the first tab chosen.
    void clear();
    void display();

private:
    std::shared_ptr<clsEvent> m_objThis;
    IndexTab *tabNotes = nullptr;
    QPlainTextEdit *txtClientNotes = nullptr;
    QPlainTextEdit *txtSalesNotes = nullptr;
    QPlainTextEdit *txtServiceNotes = nullptr;
    QPlainTextEdit *txtSetupNotes = nullptr;
    QPlainTextEdit *txtKitchenNotes = nullptr;
};
