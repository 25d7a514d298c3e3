#pragma once

#include "events/VenueBlock.h"

#include <QDialog>

#include <memory>

class DateTimeEdit;
class ListCombo;
class QGroupBox;
class QLabel;
class QPushButton;
class clsReservation;
class clsReservations;

// Books one venue for a block of time. New mode (SetReservations): OK adds a reservation to
// the collection. Edit mode (SetReservation): OK changes the reservation given. Nothing is
// written before OK, and nothing is stored here: the event stores its reservations.
class frmReservation : public QDialog {
    Q_OBJECT
public:
    explicit frmReservation(QWidget *parent = nullptr);

    // 1 after a successful OK, 2 after Cancel or the close box.
    int DoModal();
    // After a 1 in new mode the reservation just added; in edit mode the one given.
    std::shared_ptr<clsReservation> GetReservation() const { return m_objReservation; }
    void SetReservation(std::shared_ptr<clsReservation> reservation);
    // The collection must outlive the dialog.
    void SetReservations(clsReservations *reservations);

private:
    QGroupBox *Frame1;
    EventForms::VenueBlock m_venue;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void SetupForm();
    void DisplayObject();
    void cmdOK_Click();
    void cmdCancel_Click();

    std::shared_ptr<clsReservation> m_objReservation;
    clsReservations *m_objReservations = nullptr;
    int m_iResult = 2;
};
