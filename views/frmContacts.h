#pragma once

#include "views/ListViewBase.h"

class IndexTab;
class clsContact;

// The contact persons of all accounts, by the first letter of the last name.
class frmContacts : public ListViewBase {
    Q_OBJECT
public:
    explicit frmContacts(QWidget *parent = nullptr);

    bool NewItem() override;
    void ComposeMail() override;
    void GoToWeb() override;
    void WriteLetter() override;
    bool CreateAccount() override;

protected:
    void OpenSelected(ListPane *pane) override;

private:
    IndexTab *vstabFilter;

    std::shared_ptr<clsContact> FirstSelected() const;
};
