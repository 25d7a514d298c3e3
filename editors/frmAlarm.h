#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class clsAlarm;
class ListCombo;
class QLabel;
class QPushButton;

// "Task Reminder": one due reminder with its task's description. Close dismisses it, Snooze
// moves it; left alone the window closes itself after 45 seconds and the reminder stays
// pending. The sound plays once, a quarter of a second after the window opens.
class frmAlarm : public QDialog, public clsIObjectDialog<clsAlarm> {
    Q_OBJECT
public:
    explicit frmAlarm(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsAlarm> object) override;
    // Shows the window until it closes; there is no result (0).
    int DoModal() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *lblDescription;
    ListCombo *acboSnooze;
    QPushButton *cmdSnooze;
    QPushButton *cmdClose;
    QPushButton *cmdOpen;
    QTimer *timPlay;
    QTimer *timUnload;

    void ClearForm();
    void LoadSnoozeList();
    void DisplayObject();
    void PlaySound();
    void unload();

    std::shared_ptr<clsAlarm> m_objThis;
};
