/*
 * Declares the security dialog, which edits a clsSecurity through clsIObjectDialog: SetObject
 * first, then DoModal, which returns 1 after OK and 2 after Cancel.
 */
#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>
#include <QPoint>

class KeyedListView;
class QGroupBox;
class QPushButton;
class QRadioButton;
class clsSecurity;
class clsUser;

// "Security": the sign-in switch and the users. Everything is written into the security
// object; the caller saves it after OK.
class frmSecurity : public QDialog, public clsIObjectDialog<clsSecurity> {
    Q_OBJECT
public:
    explicit frmSecurity(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsSecurity> security) override;
    int DoModal() override;

private:
    QGroupBox *fraSecurity;
    QRadioButton *optDisabled;
    QRadioButton *optEnabled;
    QGroupBox *fraUsers;
    KeyedListView *lvwUsers;
    QPushButton *cmdAdd;
    QPushButton *cmdRemove;
    QPushButton *cmdSetPassword;
    QPushButton *cmdPermissions;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void InitForm();
    void DisplayObject();
    void LoadUsers();
    void UpdateButtons();
    // Null while no row is selected.
    std::shared_ptr<clsUser> SelectedUser() const;
    // Opens frmPermissions on the given user and reports any exception instead of passing it on.
    void DisplayPermissions(const std::shared_ptr<clsUser> &user);
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdSetPassword_Click();
    void cmdPermissions_Click();
    void lvwUsers_DblClick();
    void cmdOK_Click();

    std::shared_ptr<clsSecurity> m_objThis;
    // Where the last mouse press in the user list landed; the double-click handler reads it and
    // resets it to (0, 0).
    QPoint m_mouseDown;
};
