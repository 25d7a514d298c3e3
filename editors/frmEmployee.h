#pragma once

#include "editors/EditorFrame.h"
#include "ftora700/clsEmployee.h"

class CheckBox;
class CurrencyEdit;
class DateTimeEdit;
class LongEdit;
class MaskEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The employee editor: name, address, position, phones and e-mail on "General"; social
// security number, dates, strength and pay rate on "Personal".
class frmEmployee : public RecordEditor<clsEmployee> {
    Q_OBJECT
public:
    explicit frmEmployee(QWidget *parent = nullptr);

protected:
    void InitForm() override;
    void DisplayObject() override;
    void CreateMailMessage() override;
    void WriteLetter() override;

private:
    QLineEdit *txtName;
    QPushButton *cmdName;
    QPlainTextEdit *txtAddress;
    QPushButton *cmdAddress;
    QLineEdit *txtPosition;
    QLineEdit *txtDepartment;
    CheckBox *chkSalesperson;
    MaskEdit *amskEmployeeID;
    MaskEdit *amskPhone1;
    MaskEdit *amskPhone2;
    MaskEdit *amskFax;
    QLineEdit *txtEMail;
    MaskEdit *amskSocialSecurityNum;
    DateTimeEdit *adatDOB;
    DateTimeEdit *adatDateHired;
    NumberEdit *alngStrength;
    NumberEdit *acurPayRate;
};
