#pragma once

#include "events/EventPage.h"

#include <QPoint>

class clsReservation;
class IndexTab;
class KeyedListView;
class MaskEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The event editor's event location page: the reservations of an event on premise, the
// delivery block of one off premise. The tab that shows follows the event; changing it asks
// first, as the event drops what belongs to the place it leaves.
class EventLocationPage : public EventPage {
    Q_OBJECT
public:
    explicit EventLocationPage(QWidget *parent = nullptr);

    // Blank delivery block, the first tab chosen.
    void clear() override;
    void display() override;
    // The delivery block shown again (a change of account may bring one).
    void displayDeliverTo();
    // The room diagram of the selected reservation row: whether there is a row, its
    // reservation, and a diagram attached to it.
    bool reservationSelected() const;
    std::shared_ptr<clsReservation> selectedReservation() const;
    void attachDiagram(const QString &path);

signals:
    // A row of the reservation list was clicked.
    void reservationClicked();
    // The right button was let go over the reservation list, at this point of the screen.
    void contextMenuRequested(const QPoint &globalPos);

private:
    void ClearDeliverTo();
    void LoadReservations();
    void RefreshReservationRow(const std::shared_ptr<clsReservation> &reservation, bool isNew);
    void cmdAddReservation_Click();
    void cmdEditReservation_Click();
    void cmdDeleteReservation_Click();
    void cmdDTName_Click();
    void cmdDTAddress_Click();
    void tabLocation_BeforeSwitch(int oldTab, int newTab, bool *cancel);
    void tabLocation_Click();

    IndexTab *tabLocation = nullptr;
    RecordList m_reservations;
    KeyedListView *lvwReservations = nullptr;
    QLineEdit *txtDTLocation = nullptr;
    QLineEdit *txtDTName = nullptr;
    QPushButton *cmdDTName = nullptr;
    QPlainTextEdit *txtDTAddress = nullptr;
    QPushButton *cmdDTAddress = nullptr;
    MaskEdit *amskDTPhone1 = nullptr;
    MaskEdit *amskDTPhone2 = nullptr;
    MaskEdit *amskDTFax = nullptr;
};
