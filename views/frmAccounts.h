#pragma once

#include "views/ListViewBase.h"

class IndexTab;
class clsContact;

// The client accounts with their primary contact, by the first letter of the account name.
class frmAccounts : public ListViewBase {
    Q_OBJECT
public:
    explicit frmAccounts(QWidget *parent = nullptr);

    bool NewItem() override;
    void ComposeMail() override;
    void GoToWeb() override;
    void WriteLetter() override;

protected:
    void OpenSelected(ListPane *pane) override;

private:
    IndexTab *vstabFilter;

    // The default contact of the first selected account; null when it has none.
    std::shared_ptr<clsContact> DefaultContact() const;
};
