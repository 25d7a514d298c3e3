/*
 * Builds the task editor. General holds the description, the coded type, status and priority, the
 * due date and time, an optional reminder, a privacy flag, a read-only owner and notes; Detail
 * shows read-only started and completed dates. SetObject and NewObject both call follow, which
 * ties the editor to the current task's StatusChanged signal so those dates are refreshed. The
 * alarm box enables the reminder controls and, outside loading, sets or clears the reminder on the
 * record at once. CopyToObject writes the coded lists, due fields and reminder fields back to the
 * record.
 */
#include "editors/frmTask.h"

#include "common/modCommon.h"
#include "editors/CodeList.h"
#include "editors/EditorLayout.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/ListCombo.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Paths.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {

EditorFrame::Setup taskSetup()
{
    EditorFrame::Setup s;
    s.formName = QStringLiteral("frmTask");
    s.captionWord = QStringLiteral(" Task");
    s.savePrompt = QStringLiteral("Save changes to this task?");
    s.toolKeys = {QStringLiteral("New"), QStringLiteral("Save"), QStringLiteral("Close"), QStringLiteral("Help")};
    s.pages = QStringLiteral("&General|&Detail");
    return s;
}

// The reminder check compares times in this form.
const QString kAlarmTimeFormat = QStringLiteral("hh:nn AM/PM");

}  // namespace

frmTask::frmTask(QWidget *parent) : RecordEditor(taskSetup(), parent)
{
    tabMain->setObjectName(QStringLiteral("tabDialog"));
    txtDescription = textBox("txtDescription", 80, [this](const QString &t) { m_objThis->setDescription(t); });
    acboType = codeList("acboType", "Click", [this](const QString &c) { m_objThis->setTaskType(c); });
    acboStatus = codeList("acboStatus", "Click", [this](const QString &c) { m_objThis->setStatus(c); });
    acboPriority = codeList("acboPriority", "Click", [this](const QString &c) { m_objThis->setPriority(c); });
    adatDueDate = dateBox("adatDueDate", [this](const QString &t) { m_objThis->setDueDate(t); });
    adatDueTime = dateBox(
        "adatDueTime", [this](const QString &t) { m_objThis->setDueTime(t); }, true);
    adatDueTime->SetDisplayFormat(QStringLiteral("h:nn ap"));
    // The alarm box is made directly, without a value callback, because chkAlarm_Click updates the
    // record itself.
    chkAlarm = new CheckBox(QStringLiteral("A&larm:"), this);
    chkAlarm->setObjectName(QStringLiteral("chkAlarm"));
    connect(chkAlarm, &CheckBox::Click, this,
            vb::guard(procedure(QStringLiteral("chkAlarm_Click")), [this] { chkAlarm_Click(); }));
    adatAlarmDate = dateBox("adatAlarmDate", [this](const QString &t) { m_objThis->Alarm()->setAlarmDate(t); });
    adatAlarmTime = dateBox(
        "adatAlarmTime", [this](const QString &t) { m_objThis->Alarm()->setAlarmTime(t); }, true);
    adatAlarmTime->SetDisplayFormat(kAlarmTimeFormat);
    // A path is stored only when the file dialog is accepted; cancelling leaves the sound file as
    // it was. Browsing starts in the program folder.
    cmdSelectAlarm = button("cmdSelectAlarm", QString(), [this] {
        QString path;
        if (modCommon::ShowOpenFileDialog(QStringLiteral("Select Alarm File"),
                                          QStringLiteral("Wave Files (*.wav)|*.wav"), Paths::programFolder(), &path))
            m_objThis->Alarm()->setSoundFile(path);
    });
    cmdSelectAlarm->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    cmdSelectAlarm->setToolTip(QStringLiteral("Select Alarm File"));
    chkPrivate = checkBox("chkPrivate", QStringLiteral("P&rivate Task"), [this](int v) { m_objThis->setPrivate(v); });
    // The owner is created without a change callback, so nothing typed here could reach the
    // record. The button colour behind its text makes it look disabled.
    txtOwner = new QLineEdit(this);
    txtOwner->setObjectName(QStringLiteral("txtOwner"));
    txtOwner->setReadOnly(true);
    QPalette grey = txtOwner->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Button));
    txtOwner->setPalette(grey);
    txtNotes = memoBox("txtNotes", 0, [this](const QString &t) { m_objThis->setNotes(t); });

    auto *g = EditorLayout::grid(tabMain->Page(0));
    EditorLayout::row(g, 0, label(QStringLiteral("&Description:"), txtDescription), txtDescription, 0, 4);
    EditorLayout::row(g, 1, label(QStringLiteral("&Type:"), acboType), acboType);
    EditorLayout::row(g, 1, label(QStringLiteral("Due D&ate:"), adatDueDate), adatDueDate, 2);
    EditorLayout::row(g, 2, label(QStringLiteral("&Status:"), acboStatus), acboStatus);
    EditorLayout::row(g, 2, label(QStringLiteral("At:"), adatDueTime), adatDueTime, 2);
    EditorLayout::row(g, 3, label(QStringLiteral("Pr&iority:"), acboPriority), acboPriority);
    auto *alarmRow = new QHBoxLayout;
    alarmRow->addWidget(adatAlarmDate);
    alarmRow->addWidget(adatAlarmTime);
    alarmRow->addWidget(cmdSelectAlarm);
    g->addWidget(chkAlarm, 3, 2);
    // The reminder date, time and sound button share one cell on row 3, spanning columns 3 and 4.
    g->addLayout(alarmRow, 3, 3, 1, 2);
    g->addWidget(chkPrivate, 4, 1);
    EditorLayout::row(g, 4, label(QStringLiteral("&Owner:"), txtOwner), txtOwner, 2);
    // The notes span all five columns on row 5, which gets the spare height.
    g->addWidget(txtNotes, 5, 0, 1, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(5, 1);

    // The started and completed dates have no callbacks; only DisplayObject and the status handler
    // fill them.
    adatStartedOn = new DateTimeEdit(this);
    adatStartedOn->setObjectName(QStringLiteral("adatStartedOn"));
    adatStartedOn->SetReadOnly(true);
    adatCompletedOn = new DateTimeEdit(this);
    adatCompletedOn->setObjectName(QStringLiteral("adatCompletedOn"));
    adatCompletedOn->SetReadOnly(true);
    auto *d = EditorLayout::grid(tabMain->Page(1));
    EditorLayout::row(d, 0, label(QStringLiteral("Started On:"), adatStartedOn), adatStartedOn);
    EditorLayout::row(d, 1, label(QStringLiteral("Completed On:"), adatCompletedOn), adatCompletedOn);
    d->setColumnStretch(1, 0);
    d->setColumnStretch(2, 1);
    d->setRowStretch(2, 1);

    resize(600, 400);
}

void frmTask::SetObject(std::shared_ptr<clsTask> object)
{
    // The base call runs first so that m_objThis already holds the new task when follow connects
    // to it.
    RecordEditor::SetObject(std::move(object));
    follow();
}

void frmTask::NewObject()
{
    RecordEditor::NewObject();
    follow();
}

void frmTask::follow()
{
    // The old task's connection is dropped first, so its status changes no longer update this
    // form; with no task, nothing is connected.
    disconnect(m_statusChanged);
    if (m_objThis)
        m_statusChanged = connect(
            m_objThis.get(), &clsTask::StatusChanged, this,
            vb::guard(procedure(QStringLiteral("m_objThis_StatusChanged")), [this] { m_objThis_StatusChanged(); }));
}

void frmTask::m_objThis_StatusChanged()
{
    // Both dates are re-read from the record each time its status changes.
    adatStartedOn->SetText(m_objThis->StartedOn());
    adatCompletedOn->SetText(m_objThis->CompletedOn());
}

void frmTask::InitForm()
{
    txtDescription->clear();
    // The type, status and priority code lists are reloaded on every InitForm.
    CodeList::LoadSystemCodes(*acboType, QStringLiteral("TaskType"));
    CodeList::LoadSystemCodes(*acboStatus, QStringLiteral("TaskStatus"));
    CodeList::LoadSystemCodes(*acboPriority, QStringLiteral("TaskPriority"));
    chkAlarm->SetValue(0);
    txtOwner->clear();
    txtNotes->clear();
    adatDueDate->Clear();
    adatDueTime->Clear();
    adatAlarmDate->Clear();
    adatAlarmTime->Clear();
    adatStartedOn->Clear();
    adatCompletedOn->Clear();
}

void frmTask::DisplayObject()
{
    const clsTask &t = *m_objThis;
    const bool keep = !t.IsNew();
    txtDescription->setText(t.Description());
    CodeList::ShowCode(*acboType, t.TaskType(), keep);
    adatDueDate->SetText(t.DueDate());
    adatDueTime->SetText(t.DueTime());
    CodeList::ShowCode(*acboStatus, t.Status(), keep);
    CodeList::ShowCode(*acboPriority, t.Priority(), keep);
    chkPrivate->SetValue(t.Private());
    // A reminder counts as set only when its date is non-empty. For example, an empty date with a
    // stored time leaves the box unchecked and the reminder controls disabled.
    const bool hasAlarm = !t.Alarm()->AlarmDate().isEmpty();
    chkAlarm->SetValue(hasAlarm ? 1 : 0);
    adatAlarmDate->SetText(t.Alarm()->AlarmDate());
    adatAlarmTime->SetText(t.Alarm()->AlarmTime());
    enableAlarm(hasAlarm);
    txtOwner->setText(t.Owner());
    txtNotes->setPlainText(t.Notes());
    adatStartedOn->SetText(t.StartedOn());
    adatCompletedOn->SetText(t.CompletedOn());
}

void frmTask::enableAlarm(bool on)
{
    adatAlarmDate->setEnabled(on);
    adatAlarmTime->setEnabled(on);
    cmdSelectAlarm->setEnabled(on);
}

void frmTask::chkAlarm_Click()
{
    // Any non-zero value means checked. The controls are enabled or disabled before the loading
    // check, so they follow the box even while a record loads.
    const bool on = chkAlarm->Value() != 0;
    enableAlarm(on);
    if (m_bLoading)
        return;  // loading shows the stored reminder; it must not move it
    if (on) {
        const QDateTime now = Clock::now();
        // Checking the box sets the reminder to the current date and time, and unchecking it
        // clears both fields.
        adatAlarmDate->SetDate(now.date());
        adatAlarmTime->SetText(vb::formatTime(now.time(), kAlarmTimeFormat));
    } else {
        adatAlarmDate->Clear();
        adatAlarmTime->Clear();
    }
    // Written at once, so New's prompt sees the change.
    m_objThis->Alarm()->setAlarmDate(adatAlarmDate->Text());
    m_objThis->Alarm()->setAlarmTime(adatAlarmTime->Text());
}

// Code lists are read from their selected entries and dates from the controls' text. The reminder
// is written again here with the same values chkAlarm_Click uses.
void frmTask::CopyToObject()
{
    m_objThis->setDueDate(adatDueDate->Text());
    m_objThis->setDueTime(adatDueTime->Text());
    m_objThis->setTaskType(CodeList::SelectedCode(*acboType));
    m_objThis->setStatus(CodeList::SelectedCode(*acboStatus));
    m_objThis->setPriority(CodeList::SelectedCode(*acboPriority));
    m_objThis->Alarm()->setAlarmDate(adatAlarmDate->Text());
    m_objThis->Alarm()->setAlarmTime(adatAlarmTime->Text());
}
