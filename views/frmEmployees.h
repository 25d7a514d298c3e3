#pragma once

#include "views/ListViewBase.h"

// The employees list: all employees, mail and letters to the first selected one.
class frmEmployees : public ListViewBase {
    Q_OBJECT
public:
    explicit frmEmployees(QWidget *parent = nullptr);

    bool NewItem() override;
    void ComposeMail() override;
    void WriteLetter() override;

protected:
    void OpenSelected(ListPane *pane) override;
};
