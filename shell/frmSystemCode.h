#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class clsSystemCode;

// "System Parameter": one code of a lookup list. OK writes the boxes into the code; the
// list that opened it confirms (ApplyEdit) or drops (CancelEdit) the change.
class frmSystemCode : public QDialog, public clsIObjectDialog<clsSystemCode> {
    Q_OBJECT
public:
    explicit frmSystemCode(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsSystemCode> code) override;
    int DoModal() override;

private:
    QLabel *lblCode;
    QLineEdit *txtCode;
    QLabel *lblValue;
    QLineEdit *txtValue;
    QLabel *lblDescription;
    QLineEdit *txtDescription;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void InitForm();
    void DisplayObject();
    void cmdOK_Click();

    std::shared_ptr<clsSystemCode> m_objThis;
};
