#pragma once

#include "views/ListViewBase.h"

class ArrowCheck;
class CheckEdit;
class ElasticPanel;
class QGroupBox;
class QLabel;

// The executed events not yet paid in full, by how long their payment is overdue.
class frmReceivables : public ListViewBase {
    Q_OBJECT
public:
    explicit frmReceivables(QWidget *parent = nullptr);

    bool PrintItem() override;
    // Brings the receivables up to date and lists them; no box ticked: an empty list, no query.
    void LoadResultsGrid() override;

    // The condition of the ticked boxes (empty when none is), today read once; the dates are
    // bound as values.
    ListCondition BuildWhere() const;

protected:
    void LoadViewOptions() override;
    void SaveViewOptions() override;
    void OpenSelected(ListPane *pane) override;

private:
    CheckEdit *chkDaysPast[4];
    ElasticPanel *elaOptions;
    ArrowCheck *chkOptions;
    QGroupBox *fraOptions;
    QLabel *lblOptions;
};
