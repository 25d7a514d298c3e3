#pragma once

#include "events/EventPage.h"

class IndexTab;
class QPlainTextEdit;

// The event editor's notes page: the client, sales, service, setup and kitchen notes, each
// written into the event as it is typed.
class EventNotesPage : public EventPage {
    Q_OBJECT
public:
    explicit EventNotesPage(QWidget *parent = nullptr);

    // Empty boxes, the first tab chosen.
    void clear() override;
    void display() override;

private:
    IndexTab *tabNotes = nullptr;
    QPlainTextEdit *txtClientNotes = nullptr;
    QPlainTextEdit *txtSalesNotes = nullptr;
    QPlainTextEdit *txtServiceNotes = nullptr;
    QPlainTextEdit *txtSetupNotes = nullptr;
    QPlainTextEdit *txtKitchenNotes = nullptr;
};
