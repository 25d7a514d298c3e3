#pragma once

#include "editors/EditorFrame.h"
#include "ftora700/clsVenue.h"

class MaskEdit;
class NumberEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The venue editor: name, contact, capacities and rental fee; address, phone and fax; notes.
class frmVenue : public RecordEditor<clsVenue> {
    Q_OBJECT
public:
    explicit frmVenue(QWidget *parent = nullptr);

protected:
    void InitForm() override;
    void DisplayObject() override;

private:
    QLineEdit *txtVenueName;
    QLineEdit *txtContactName;
    NumberEdit *alngSeatedCapacity;
    NumberEdit *alngStandingCapacity;
    NumberEdit *acurRentalFee;
    QPlainTextEdit *txtAddress;
    QPushButton *cmdAddress;
    MaskEdit *amskPhone;
    MaskEdit *amskFax;
    QPlainTextEdit *txtNotes;
};
