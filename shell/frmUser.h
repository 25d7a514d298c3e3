#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class clsUser;
class clsUsers;

// "New User" (given the users) or "Set Password - <name>" (given one user). The library
// checks the entries, the verification included; a refusal keeps the dialog open.
class frmUser : public QDialog {
    Q_OBJECT
public:
    explicit frmUser(QWidget *parent = nullptr);

    void SetCollection(std::shared_ptr<clsUsers> users);
    void SetObject(std::shared_ptr<clsUser> user);
    int DoModal();

private:
    QLabel *lblUsernameOrPwd;
    QLineEdit *txtUsernameOrPwd;
    QLabel *lblPassword;
    QLineEdit *txtPassword;
    QLabel *lblVerify;
    QLineEdit *txtVerify;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void InitForm();
    void cmdOK_Click();
    bool setPasswordMode() const { return m_user != nullptr; }

    std::shared_ptr<clsUsers> m_users;
    std::shared_ptr<clsUser> m_user;
};
