#pragma once

#include "views/ListViewBase.h"

// The venues, with their notes as preview lines.
class frmVenues : public ListViewBase {
    Q_OBJECT
public:
    explicit frmVenues(QWidget *parent = nullptr);

    bool NewItem() override;
    bool CopyItem() override;

protected:
    void OpenSelected(ListPane *pane) override;
};
