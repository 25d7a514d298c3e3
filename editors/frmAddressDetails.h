#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>

#include <memory>

class clsAddress;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Address Details": street, city, state and zip. Only OK writes, and then all parts or none.
class frmAddressDetails : public QDialog, public clsIObjectDialog<clsAddress> {
    Q_OBJECT
public:
    explicit frmAddressDetails(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsAddress> object) override;
    int DoModal() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *txtStreet;
    QLineEdit *txtCity;
    QLineEdit *txtState;
    QLineEdit *txtZip;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void limitStreet();
    void cmdOK_Click();

    std::shared_ptr<clsAddress> m_objThis;
    int m_iResult = 2;
    // The street's length as stored, as the box last held it.
    qsizetype m_streetLength = 0;
};
