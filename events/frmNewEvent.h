#pragma once

#include "common/clsIObjectDialog.h"
#include "events/VenueBlock.h"

#include <QDialog>

#include <memory>

class DateTimeEdit;
class IndexTab;
class ListCombo;
class LongEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsEvent;

// "New Event Wizard": fills a new event page by page (account, name, date, status,
// salesperson and count; the location when the event is on premise; the four times; where to
// go afterwards). Finish writes everything into the event; the wizard never stores it.
class frmNewEvent : public QDialog, public clsINewEventWizard {
    Q_OBJECT
public:
    explicit frmNewEvent(QWidget *parent = nullptr);

    // 1 after Finish, 2 after Cancel or the close box.
    int DoModal() override;
    bool ProceedToEventDetails() const override { return m_bProceedToEventDetails; }
    void SetCalledFromEventDetails(bool called) override { m_bCalledFromEventDetails = called; }
    void SetObject(std::shared_ptr<clsEvent> object) override { m_objThis = std::move(object); }

private:
    QLabel *Image1;
    IndexTab *tabWizard;
    QPushButton *cmdBack;
    QPushButton *cmdNext;
    QPushButton *cmdCancel;
    QPushButton *cmdFinish;
    // details
    ListCombo *acboAccounts;
    QRadioButton *optCorporate;
    QRadioButton *optSocial;
    QLineEdit *txtEventName;
    DateTimeEdit *adatEventDate;
    ListCombo *acboStatus;
    ListCombo *acboSalesperson;
    LongEdit *alngEstCount;
    // location
    QRadioButton *optOnPremise;
    QRadioButton *optOffPremise;
    EventForms::VenueBlock m_venue;
    // times
    QLabel *lblTime1;
    QLabel *lblTime2;
    QLabel *lblTime3;
    QLabel *lblTime4;
    DateTimeEdit *adatTime1;
    DateTimeEdit *adatTime2;
    DateTimeEdit *adatTime3;
    DateTimeEdit *adatTime4;
    // finish
    QRadioButton *optEventDetails;
    QRadioButton *optMainMenu;

    void buildDetailsPage(QWidget *page);
    void buildLocationPage(QWidget *page);
    void buildTimesPage(QWidget *page);
    void buildFinishPage(QWidget *page);
    void connectRules();

    void InitForm();
    void DisplayObject();
    void SetTimeLabels();
    void ShowStep(int step);
    void UpdateButtons();
    void UpdateFinishButton();
    void SaveToObject(bool *accountChanged);
    bool CreateAccount();
    void LoadAccountsCombo(int accountType);
    void EnableLocation(bool enabled);
    void selectAccountRow(int row);

    void acboAccounts_Change();
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    void cmdFinish_Click();

    std::shared_ptr<clsEvent> m_objThis;
    int m_iResult = 2;
    int m_iStep = 0;
    bool m_bCalledFromEventDetails = false;
    bool m_bProceedToEventDetails = true;
    bool m_bNoAutoComplete = false;
    // Set while the wizard itself selects an account row, so that the change this causes
    // does not complete again.
    bool m_bCompleting = false;
};
