#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// "Options" of the today page: how many days of events and of tasks it lists
// and its colour scheme (settings "Options\Today").
class frmTodayOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmTodayOptions(QWidget *parent = nullptr);

    // 1 after OK (the settings are saved), 2 after Cancel or the close box.
    int DoModal();

private:
    QLabel *lblEventDays;
    QComboBox *cboEventDays;
    QLabel *lblTaskDays;
    QComboBox *cboTaskDays;
    QLabel *lblStyle;
    QComboBox *cboStyle;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void LoadSettings();
    void PopulateStyleCombo();
    void cmdOK_Click();
    void cmdCancel_Click();
};
