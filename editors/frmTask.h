#pragma once

#include "editors/EditorFrame.h"
#include "ftora700/clsTask.h"

class CheckBox;
class DateTimeEdit;
class ListCombo;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The task editor: description, type, status, priority, due date and time, the reminder
// with its sound, the private flag, owner and notes; the dates work started and ended.
class frmTask : public RecordEditor<clsTask> {
    Q_OBJECT
public:
    explicit frmTask(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsTask> object) override;

protected:
    void InitForm() override;
    void DisplayObject() override;
    void NewObject() override;
    void CopyToObject() override;

private:
    QLineEdit *txtDescription;
    ListCombo *acboType;
    ListCombo *acboStatus;
    ListCombo *acboPriority;
    DateTimeEdit *adatDueDate;
    DateTimeEdit *adatDueTime;
    CheckBox *chkAlarm;
    DateTimeEdit *adatAlarmDate;
    DateTimeEdit *adatAlarmTime;
    QPushButton *cmdSelectAlarm;
    CheckBox *chkPrivate;
    QLineEdit *txtOwner;
    QPlainTextEdit *txtNotes;
    DateTimeEdit *adatStartedOn;
    DateTimeEdit *adatCompletedOn;

    void enableAlarm(bool on);
    void follow();
    void m_objThis_StatusChanged();
    void chkAlarm_Click();

    QMetaObject::Connection m_statusChanged;
};
