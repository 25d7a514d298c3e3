#pragma once

#include <QtGlobal>

class DateTimeEdit;
class ListCombo;
class QGridLayout;
class QLabel;
class QWidget;
class clsReservation;

namespace EventForms {

// The venue and the block of time a reservation books, each box with its caption, in three rows
// of a grid: the reservation dialog and the new event wizard's location page show them alike.
struct VenueBlock {
    // Builds the rows into the grid from firstRow on: captions in column 0, the boxes from column 1.
    void Build(QWidget *parent, QGridLayout *grid, int firstRow);

    // The venues listed afresh with none chosen, and no times.
    void Clear();
    void Show(const clsReservation &reservation);
    // The chosen venue's number; 0 when none is chosen.
    qint64 VenueNum() const;
    // A venue named and both times given.
    bool IsFilled() const;
    void SetEnabled(bool enabled);

    ListCombo *acboVenues = nullptr;
    DateTimeEdit *adatBlockFrom = nullptr;
    DateTimeEdit *adatBlockTo = nullptr;
    QLabel *lblVenue = nullptr;
    QLabel *lblBlockFrom = nullptr;
    QLabel *lblBlockTo = nullptr;
};

}  // namespace EventForms
