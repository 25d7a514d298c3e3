#pragma once

#include "common/clsIObjectDialog.h"
#include "editors/BoundControls.h"
#include "platform/roomviewer/RoomViewer.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class clsEvent;
class DateTimeEdit;
class EventAccountPage;
class EventInvoicingPage;
class EventLocationPage;
class EventNotesPage;
class EventPage;
class EventSelectionsPage;
class EventTasksPage;
class IndexTab;
class ListCombo;
class LongEdit;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;

// The room-diagram program's two bridge objects: whether it is installed and its about box;
// making and opening a diagram file.
using clsRoomViewerApp = roomviewer::RoomViewerApp;
using clsRoomViewerDiagram = roomviewer::RoomViewerDiagram;

// The modal editor of one event. It never begins an edit on the event: every control writes
// into the event at once, Save stores it and keeps the window open, and edits never saved
// are dropped with the event when the opener lets it go. DoModal answers 1 when an event
// was saved at least once while the window was open, 2 otherwise.
//
// The window is a frame around pages: the frame owns the menus, the toolbar, the general
// area above the pages and the save flow (frmEvent.cpp) and the commands of the menus
// (frmEventActions.cpp: printing, mail, letters, payments, calculator, help and room
// diagrams). Each page is an EventPage of its own that owns its controls: selections and
// charge summary (EventSelectionsPage), notes, tasks, event location (EventLocationPage),
// account info (EventAccountPage) and invoicing.
class frmEvent : public QDialog, public clsIObjectDialog<clsEvent>, protected BoundControls {
    Q_OBJECT
public:
    explicit frmEvent(QWidget *parent = nullptr);
    ~frmEvent() override;

    int DoModal() override;
    void SetObject(std::shared_ptr<clsEvent> object) override;

    const std::shared_ptr<clsEvent> &Object() const { return m_objThis; }

    // The tab indexes of tabDetails.
    enum Pages {
        PageSelections = 0,
        PageNotes = 1,
        PageTasks = 2,
        PageLocation = 3,
        PageAccount = 4,
        PageInvoicing = 5,
        PageSummary = 6
    };

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // ---- frame (frmEvent.cpp)
    void buildMenus();
    void buildToolbar();
    QWidget *buildGeneralArea();
    void InitForm();
    void DisplayObject();
    void SetMenuState();
    void SetTimeLabels();
    bool mnuFileSave_Click();
    // Inside the catch block of a failed save: True when another user changed the stored
    // event, or deleted a line, payment or reservation of it, after it was read.
    bool IsConflict() const;
    // Inside the catch block of a save refused because another user changed the event: tells
    // so and reloads it when the user chooses to.
    void ReloadAfterConflict(const QString &procedureName);
    // The same for a save refused because another user deleted a line, payment or
    // reservation of the event: reloads, or goes on without those parts.
    void ReloadOrDropDeletedParts(const QString &procedureName);
    // Reads the event again from the database and shows it (after a save or on the user's
    // choice to reload).
    void ShowStored(const QString &procedureName);
    void mnuFileNew_Click();
    void mnuFileCopy_Click();
    void mnuFileClose_Click();
    void NewEvent();
    // Asks the save question; false when the command must stop (Cancel or a failed save).
    bool savePrompt(const QString &prompt);
    void tlbToolbar_ButtonClick(const QString &key);
    void tabDetails_Click();
    void acboStatus_Click();
    void acboSalesperson_Click();
    // Numbers typed but not yet taken (the box still has the focus) and guest counts not yet
    // written go into the event.
    void commitCounts();
    // A guest-count box with the event's count it shows and writes.
    struct CountBox {
        LongEdit *box;
        std::function<int()> stored;
        std::function<void(int)> write;
    };
    void commitCount(const CountBox &count);
    std::vector<CountBox> m_countBoxes;
    // The controls come from BoundControls: each writes into the event on a change, not while loading.
    // Display-only boxes with the greyed background.
    void displayOnly(QWidget *box);

    // ---- the account (frmEvent.cpp): shown in the general area and on several pages
    void DisplayAccount();
    bool ApplyAccountChange(qint64 accountNum);
    void cmdSelectAccount_Click();

    // ---- actions and room diagrams (frmEventActions.cpp)
    void BrowseWebPage();
    void CreateMailMessage();
    void PrintEvent();
    void mnuFileSendMail_Click();
    void mnuViewPayments_Click();
    void mnuViewCalculator_Click();
    void mnuActionsWordLetter_Click();
    void mnuActionsWordMailMerge_Click();
    void mnuActionsWordNewTemplate_Click();
    void mnuRoomViewer_Click();
    void mnuRoomViewerNew_Click();
    void mnuRoomViewerOpen_Click();
    void mnuRoomViewerAttach_Click();
    void mnuRoomViewerAbout_Click();
    QString GetRoomViewerFile();
    void AttachRoomViewerFile(const QString &path);
    // The save question of Print and Send: false when the command stops (a refused save,
    // reported under procedureName).
    bool SaveBeforeOutput(const QString &question, const QString &procedureName);
    // False, after telling the user, for an event never stored.
    bool StoredForOutput(const QString &done);
    // Printing (or sending) may have given the stored event its invoice number and date: the
    // window shows them at once.
    void ShowInvoiceNumber();
    std::unique_ptr<clsRoomViewerApp> CreateRoomViewerApp();

    // ---- menus and toolbar
    QMenuBar *mnuBar = nullptr;
    QToolBar *tlbToolbar = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFileNew = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuFileCopy = nullptr;
    QAction *mnuFilePrint = nullptr;
    QAction *mnuFileSendMail = nullptr;
    QAction *mnuFileClose = nullptr;
    QMenu *mnuView = nullptr;
    QAction *mnuViewSelections = nullptr;
    QAction *mnuViewPayments = nullptr;
    QAction *mnuViewCalculator = nullptr;
    QMenu *mnuActions = nullptr;
    QAction *mnuActionsWeb = nullptr;
    QAction *mnuActionsMail = nullptr;
    QMenu *mnuActionsWord = nullptr;
    QAction *mnuActionsWordLetter = nullptr;
    QAction *mnuActionsWordMailMerge = nullptr;
    QAction *mnuActionsWordNewTemplate = nullptr;
    QMenu *mnuRoomViewer = nullptr;
    QAction *mnuRoomViewerNew = nullptr;
    QAction *mnuRoomViewerOpen = nullptr;
    QAction *mnuRoomViewerAttach = nullptr;
    QAction *mnuRoomViewerAbout = nullptr;
    QMenu *mnuHelp = nullptr;

    // ---- general area
    QLineEdit *txtAccountID = nullptr;
    QLineEdit *txtAccountName = nullptr;
    QPushButton *cmdSelectAccount = nullptr;
    QLineEdit *txtEventName = nullptr;
    DateTimeEdit *adatEventDate = nullptr;
    QLabel *lblTime1 = nullptr;
    QLabel *lblTime2 = nullptr;
    QLabel *lblTime3 = nullptr;
    QLabel *lblTime4 = nullptr;
    DateTimeEdit *adatTime1 = nullptr;
    DateTimeEdit *adatTime2 = nullptr;
    DateTimeEdit *adatTime3 = nullptr;
    DateTimeEdit *adatTime4 = nullptr;
    LongEdit *alngEstCount = nullptr;
    LongEdit *alngGtyCount = nullptr;
    ListCombo *acboStatus = nullptr;
    ListCombo *acboSalesperson = nullptr;

    // ---- the pages
    IndexTab *tabDetails = nullptr;
    EventSelectionsPage *m_selections = nullptr;
    EventNotesPage *m_notes = nullptr;
    EventTasksPage *m_tasks = nullptr;
    EventLocationPage *m_location = nullptr;
    EventAccountPage *m_account = nullptr;
    EventInvoicingPage *m_invoicing = nullptr;
    QList<EventPage *> pages() const;
    // The frame and the pages write nothing into the event while it is being shown.
    void setLoading(bool loading);

    // ---- state
    std::shared_ptr<clsEvent> m_objThis;
    int m_iResult = 2;
    std::unique_ptr<clsRoomViewerApp> m_objRoomViewerApp;
};
