#pragma once

#include "views/ListViewBase.h"

#include <QDate>

class ArrowCheck;
class DateTimeEdit;
class ElasticPanel;
class QGroupBox;
class QLabel;
class QToolButton;
class clsEvent;

// The events whose date lies in a range the user picks, the way into the event editor.
class frmEvents : public ListViewBase {
    Q_OBJECT
public:
    explicit frmEvents(QWidget *parent = nullptr);

    bool NewItem() override;
    bool CopyItem() override;
    bool PrintItem() override;

    // "EventDate BETWEEN ? AND ?" with the two dates of the range bound as values.
    ListCondition BuildWhere() const;

protected:
    void LoadViewOptions() override;
    void SaveViewOptions() override;
    void OpenSelected(ListPane *pane) override;

private:
    ElasticPanel *elaOptions;
    ArrowCheck *chkOptions;
    QGroupBox *fraOptions;
    DateTimeEdit *adatFromDate;
    DateTimeEdit *adatToDate;
    QToolButton *cmdSetDates;
    QLabel *lblOptions;

    void makeOptions(QWidget *panel);
    void cmdSetDates_Click();
};
