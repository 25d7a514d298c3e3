#pragma once

#include "views/ListViewBase.h"

class ArrowCheck;
class CheckBox;
class ElasticPanel;
class QComboBox;
class QGroupBox;
class QLabel;

// Every user's tasks, chosen by type, priority, a date range from today and whether
// completed ones show.
class frmTasks : public ListViewBase {
    Q_OBJECT
public:
    explicit frmTasks(QWidget *parent = nullptr);

    bool NewItem() override;
    bool CopyItem() override;
    bool DeleteItem() override;
    // Reloads from the filters; no type or no priority ticked: an empty list, no query.
    void LoadResultsGrid() override;

    // The condition of the filters; empty when no type or no priority is ticked.
    ListCondition BuildWhere() const;

protected:
    void InitializeView() override;
    void LoadViewOptions() override;
    void SaveViewOptions() override;
    void OpenSelected(ListPane *pane) override;

private:
    QGroupBox *fraOptions[3];
    CheckBox *chkTypes[3];
    CheckBox *chkPriorities[4];

    ElasticPanel *elaOptions;
    ArrowCheck *chkOptions;
    QLabel *lblOptions;
    QWidget *fraOptionsBox;  // holds the three frames
    QComboBox *cboDates;
    CheckBox *chkCompleted;

    void makeOptions(QWidget *panel);
};
