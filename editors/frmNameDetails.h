#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>

#include <memory>

class clsName;
class ListCombo;
class QLineEdit;
class QPushButton;

// "Name Details": the five parts of a name. Only OK writes, and then all parts or none.
class frmNameDetails : public QDialog, public clsIObjectDialog<clsName> {
    Q_OBJECT
public:
    explicit frmNameDetails(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsName> object) override;
    int DoModal() override;

private:
    ListCombo *acboPrefix;
    QLineEdit *txtFirstName;
    QLineEdit *txtMiddle;
    QLineEdit *txtLastName;
    ListCombo *acboSuffix;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void InitForm();
    void DisplayObject();
    void cmdOK_Click();

    std::shared_ptr<clsName> m_objThis;
    QMetaObject::Connection m_valid;
    int m_iResult = 2;
};
