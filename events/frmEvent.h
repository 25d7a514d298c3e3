#pragma once

#include "platform/roomviewer/RoomViewer.h"
#include "editors/BoundControls.h"
#include "shell/clsIObjectDialog.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CheckBox;
class clsAccount;
class clsAddress;
class clsEvent;
class clsEventItem;
class clsEventItems;
class clsItem;
class clsName;
class clsReservation;
class clsTask;
class CurrencyEdit;
class EventInvoicingPage;
class EventNotesPage;
class EventTasksPage;
class DateTimeEdit;
class DoubleEdit;
class IndexTab;
class KeyedListView;
class ListCombo;
class LongEdit;
class MaskEdit;
class NumberEdit;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class SpreadGrid;

// The room-diagram program's two bridge objects: whether it is installed and its about box;
// making and opening a diagram file.
using clsRoomViewerApp = roomviewer::RoomViewerApp;
using clsRoomViewerDiagram = roomviewer::RoomViewerDiagram;

// The modal editor of one event. It never begins an edit on the event: every control writes
// into the event at once, Save stores it and keeps the window open, and edits never saved
// are dropped with the event when the opener lets it go. DoModal answers 1 when an event
// was saved at least once while the window was open, 2 otherwise.
//
// The notes, tasks and invoicing pages are widgets of their own (EventNotesPage,
// EventTasksPage, EventInvoicingPage). The rest of the class is spread over several files,
// one per group of pages: frmEvent.cpp (frame, general area, account info), frmEventSelections.cpp (selection grids and
// charge summary), frmEventLocation.cpp (event location and reservations) and
// frmEventActions.cpp (printing, mail, letters, payments,
// calculator, help and room diagrams).
class frmEvent : public QDialog, public clsIObjectDialog<clsEvent>, protected BoundControls {
    Q_OBJECT
public:
    explicit frmEvent(QWidget *parent = nullptr);
    ~frmEvent() override;

    int DoModal() override;
    // Adds a line for the menu item to the grid of its category (the item picker calls it).
    void AddSelectionToSpread(const std::shared_ptr<clsItem> &objItem);
    void SetObject(std::shared_ptr<clsEvent> object) override;

    const std::shared_ptr<clsEvent> &Object() const { return m_objThis; }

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

    // ---- pages
    IndexTab *tabDetails = nullptr;
    IndexTab *tabSelections = nullptr;
    IndexTab *tabLocation = nullptr;
    IndexTab *tabAddresses = nullptr;

    // Selections
    SpreadGrid *spsFood = nullptr;
    SpreadGrid *spsBeverages = nullptr;
    SpreadGrid *spsRental = nullptr;
    SpreadGrid *spsLabor = nullptr;
    SpreadGrid *spsMiscellaneous = nullptr;
    QPushButton *cmdAddItem = nullptr;
    QPushButton *cmdEditItem = nullptr;
    QPushButton *cmdDeleteItem = nullptr;
    QPushButton *cmdMoveItemUp = nullptr;
    QPushButton *cmdMoveItemDown = nullptr;

    // Event location
    KeyedListView *lvwReservations = nullptr;
    QPushButton *cmdAddReservation = nullptr;
    QPushButton *cmdEditReservation = nullptr;
    QPushButton *cmdDeleteReservation = nullptr;
    QLineEdit *txtDTLocation = nullptr;
    QLineEdit *txtDTName = nullptr;
    QPushButton *cmdDTName = nullptr;
    QPlainTextEdit *txtDTAddress = nullptr;
    QPushButton *cmdDTAddress = nullptr;
    MaskEdit *amskDTPhone1 = nullptr;
    MaskEdit *amskDTPhone2 = nullptr;
    MaskEdit *amskDTFax = nullptr;

    // Account info: contact
    QLineEdit *txtContactName = nullptr;
    QPushButton *cmdContactName = nullptr;
    QLineEdit *txtContactPosition = nullptr;
    QPlainTextEdit *txtContactAddress = nullptr;
    QPushButton *cmdContactAddress = nullptr;
    MaskEdit *amskContactPhone1 = nullptr;
    MaskEdit *amskContactPhone2 = nullptr;
    MaskEdit *amskContactFax = nullptr;
    QLineEdit *txtContactEMail = nullptr;
    QLineEdit *txtContactWebsite = nullptr;
    // Account info: bill to
    QLineEdit *txtBTName = nullptr;
    QLineEdit *txtBTDepartment = nullptr;
    QPlainTextEdit *txtBTAddress = nullptr;
    MaskEdit *amskBTPhone1 = nullptr;
    MaskEdit *amskBTPhone2 = nullptr;
    MaskEdit *amskBTFax = nullptr;
    QPushButton *cmdEditBillTo = nullptr;

    // Charge summary
    CurrencyEdit *acurFoodTotal = nullptr;
    CurrencyEdit *acurBeverageTotal = nullptr;
    CurrencyEdit *acurRentalTotal = nullptr;
    CurrencyEdit *acurLaborTotal = nullptr;
    CurrencyEdit *acurMiscTotal = nullptr;
    CurrencyEdit *acurServiceCharge = nullptr;
    CurrencyEdit *acurSubtotal = nullptr;
    CurrencyEdit *acurDiscountAmt = nullptr;
    CurrencyEdit *acurTaxable = nullptr;
    CurrencyEdit *acurSalesTax = nullptr;
    CurrencyEdit *acurTotalCharges = nullptr;
    CurrencyEdit *acurPayments = nullptr;
    CurrencyEdit *acurBalance = nullptr;
    // The totals under the grids.
    CurrencyEdit *acurTotalFood = nullptr;
    CurrencyEdit *acurTotalBar = nullptr;
    CurrencyEdit *acurTotalRental = nullptr;
    CurrencyEdit *acurTotalLabor = nullptr;
    CurrencyEdit *acurTotalMisc = nullptr;
    QLabel *lblTotalFoodItems = nullptr;
    DoubleEdit *adblServiceChgPercent = nullptr;
    CheckBox *achkFood = nullptr;
    CheckBox *achkBeverage = nullptr;
    CheckBox *achkRental = nullptr;
    CheckBox *achkMiscellaneous = nullptr;
    CheckBox *achkLabor = nullptr;
    DoubleEdit *adblTaxRate = nullptr;
    CheckBox *chkTaxFood = nullptr;
    CheckBox *chkTaxLabor = nullptr;
    CheckBox *chkTaxOnServiceChg = nullptr;
    CheckBox *chkTaxExempt = nullptr;
    DoubleEdit *adblDiscountPercent = nullptr;
    CheckBox *achkUseDefaultPrices = nullptr;
    CurrencyEdit *acurPerPerson = nullptr;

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
    QWidget *buildAccountPage();
    void InitForm();
    void DisplayObject();
    void SetMenuState();
    void SetTimeLabels();
    bool mnuFileSave_Click();
    // After a save refused because another user changed the event: tells so and reloads
    // it when the user chooses to.
    void ReloadAfterConflict();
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
    void follow();
    // Guest counts typed but not yet written (the box still has the focus) go into the event.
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

    // ---- account and contact (frmEvent.cpp)
    void DisplayAccount();
    bool ApplyAccountChange(qint64 accountNum);
    void DisplayContact();
    void cmdSelectAccount_Click();
    void cmdEditBillTo_Click();
    void cmdContactName_Click();
    void cmdContactAddress_Click();
    // The name and address dialogs on a part of the event, which the event keeps; failures are
    // reported under procedureName, except the error number quietError (0: none).
    void EditNamePart(clsName &name, QLineEdit *box, const QString &procedureName, int quietError = 0);
    void EditAddressPart(clsAddress &address, QPlainTextEdit *box, const QString &procedureName, int quietError = 0);

    // ---- selection grids and charge summary (frmEventSelections.cpp)
    QWidget *buildSelectionsPage();
    QWidget *buildSummaryPage();
    // The summary's pricing inputs blank (InitForm) and shown from the event (DisplayObject).
    void ClearSummary();
    void DisplayPricing();
    // The three pricing boxes Change Account refreshes: tax exempt, tax rate and discount.
    void DisplayAccountPricing();
    void SetupUOMColumn(SpreadGrid *grid, const QString &codeType);
    void FillSpread(SpreadGrid *grid, clsEventItems &items);
    void FillSpreadRow(SpreadGrid *grid, clsEventItem &item, int row);
    clsEventItem *GetRowItem(SpreadGrid *grid, clsEventItems &items, int row);
    void EnableItemButtons(SpreadGrid *grid);
    void EditItem(SpreadGrid *grid, clsEventItems &items, int row);
    void ShowItemPicker();
    void DisplaySummary();
    void m_objThis_QuantitiesChanged();
    void m_objThis_SummaryChanged();
    void m_objThis_GuestCountChanged(bool &update);
    // The grids in the order of their tabs, the one of the selected tab, and the lines a grid shows.
    QList<SpreadGrid *> SelectionGrids() const;
    SpreadGrid *SelectedGrid() const;
    clsEventItems &GridItems(SpreadGrid *grid);
    void SetupSelectionGrid(SpreadGrid *grid, QChar letter);
    // The line of a row, made when the row has none (created tells whether it was).
    std::shared_ptr<clsEventItem> GetRowLine(SpreadGrid *grid, clsEventItems &items, int row, bool *created = nullptr);
    void spsGrid_Click(SpreadGrid *grid, int col, int row);
    void spsGrid_DblClick(SpreadGrid *grid, int col, int row);
    void spsGrid_EditMode(SpreadGrid *grid, int col, int row, int mode, bool changeMade);
    void spsGrid_KeyDown(int keyCode, int shift);
    void EnableDeleteItem(SpreadGrid *grid);
    void cmdEditItem_Click();
    void cmdDeleteItem_Click();
    void MoveItem(bool up);
    void achkUseDefaultPrices_Click();
    void chkTaxExempt_Click();

    // ---- event location and reservations (frmEventLocation.cpp)
    QWidget *buildLocationPage();
    // The delivery block blank (InitForm).
    void ClearDeliverTo();
    void LoadReservations();
    void RefreshReservationRow(const std::shared_ptr<clsReservation> &reservation, bool isNew);
    void EnableReservationButtons();
    void DisplayDeliverTo();
    void cmdAddReservation_Click();
    void cmdEditReservation_Click();
    void cmdDeleteReservation_Click();
    void cmdDTName_Click();
    void cmdDTAddress_Click();
    void lvwReservations_DblClick();
    void tabLocation_BeforeSwitch(int oldTab, int newTab, bool *cancel);
    void tabLocation_Click();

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
    bool IsReservationSelected();
    QString GetRoomViewerFile();
    void AttachRoomViewerFile(const QString &path);
    // The save question of Print and Send: false when the command stops (a refused save,
    // reported under procedureName).
    bool SaveBeforeOutput(const QString &question, const QString &procedureName);
    // False, after telling the user, for an event never stored.
    bool StoredForOutput(const QString &done);
    std::unique_ptr<clsRoomViewerApp> CreateRoomViewerApp();
    // The Room Viewer menu as a context menu of the reservation list (right button).
    void lvwReservations_MouseUp(int button, int x, int y);

    // ---- pages of their own
    EventTasksPage *m_tasks = nullptr;
    EventNotesPage *m_notes = nullptr;
    EventInvoicingPage *m_invoicing = nullptr;
    // The frame and the pages write nothing into the event while it is being shown.
    void setLoading(bool loading);

    // ---- state
    std::shared_ptr<clsEvent> m_objThis;
    // The pointer at the last mouse-down on the reservation list.
    int m_iListMouseX = 0;
    int m_iListMouseY = 0;
    int m_iResult = 2;
    std::unique_ptr<clsRoomViewerApp> m_objRoomViewerApp;
    QList<QMetaObject::Connection> m_eventConnections;
    // True while the price per person the user types is written: the summary leaves that box alone.
    bool m_bTypingPerPerson = false;
};
