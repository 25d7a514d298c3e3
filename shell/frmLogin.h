#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class clsUser;

// "FEASTORA Login": signs the kept user in with the typed name and password.
class frmLogin : public QDialog, public clsIObjectDialog<clsUser> {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);

    static constexpr int kMaxLength = 20;

    void SetObject(std::shared_ptr<clsUser> user) override;
    // 1 signed in, 2 cancelled.
    int DoModal() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *txtUsername;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void cmdOK_Click();

    std::shared_ptr<clsUser> m_user;
};
