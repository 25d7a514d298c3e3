/*
 * Edits one contact through the RecordEditor frame, on a General page and a lazily filled Tasks
 * page. Each field box is created with a callback that writes its edited text straight into
 * m_objThis, while DisplayObject copies the object's values into the boxes. The task list is
 * rebuilt from the contact's clsTasks only when the Tasks tab is current, either on a tab click or
 * on display. Tasks are added and edited in a modal frmTask window; a confirmed change refreshes
 * the row and reloads the alarms, and deletions wait for the save, after which Saved reloads the
 * alarms.
 */
#include "editors/frmContact.h"

#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "editors/EditorLayout.h"
#include "editors/ListColumns.h"
#include "ftora700/clsTask.h"
#include "ftora700/clsTasks.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/MaskEdit.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Guard.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Frame settings: form name, caption word, save prompt, permission area, toolbar keys, pages and
// the enabled actions.
EditorFrame::Setup contactSetup()
{
    EditorFrame::Setup s;
    s.formName = QStringLiteral("frmContact");
    s.captionWord = QStringLiteral(" Contact");
    s.savePrompt = QStringLiteral("Save changes to this contact?");
    s.area = QStringLiteral("Contacts");
    s.toolKeys = {QStringLiteral("New"),  QStringLiteral("Save"),   QStringLiteral("Close"), QStringLiteral("Browse"),
                  QStringLiteral("Mail"), QStringLiteral("MSWord"), QStringLiteral("Help")};
    // Two pages separated by "|"; Page(0) and Page(1) below are General and Tasks, and tab index 1
    // is Tasks.
    s.pages = QStringLiteral("General|Tasks");
    s.selectFirstPage = false;
    s.actions = EditorFrame::ActionWeb | EditorFrame::ActionMail | EditorFrame::ActionLetter | EditorFrame::ActionMerge;
    return s;
}

// Only the text colour changes, to blue, for the e-mail and website boxes.
void linkLook(QLineEdit *e)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Text, Qt::blue);
    e->setPalette(p);
}

}  // namespace

frmContact::frmContact(QWidget *parent) : RecordEditor(contactSetup(), parent)
{
    tabMain->setObjectName(QStringLiteral("tabContact"));
    // Each box takes an object name, a maximum length and a setter; the setters dereference
    // m_objThis without a check.
    txtName = textBox("txtName", 80, [this](const QString &t) { m_objThis->Name()->setFullName(t); });
    cmdName = button("cmdName", QStringLiteral("Name..."), [this] { editName(txtName, m_objThis->Name()); });
    txtCompany = textBox("txtCompany", 50, [this](const QString &t) { m_objThis->setCompany(t); });
    txtPosition = textBox("txtPosition", 40, [this](const QString &t) { m_objThis->setPosition(t); });
    txtDepartment = textBox("txtDepartment", 40, [this](const QString &t) { m_objThis->setDepartment(t); });
    txtAddress = memoBox("txtAddress", 256, [this](const QString &t) { m_objThis->Address()->setFullAddress(t); });
    // Four text lines tall plus a fixed 12-pixel allowance.
    txtAddress->setFixedHeight(txtAddress->fontMetrics().lineSpacing() * 4 + 12);
    cmdAddress =
        button("cmdAddress", QStringLiteral("Address..."), [this] { editAddress(txtAddress, m_objThis->Address()); });
    amskPhone1 = maskBox("amskPhone1", EditorLayout::kPhoneMask, [this](const QString &t) { m_objThis->setPhone1(t); });
    amskPhone2 = maskBox("amskPhone2", EditorLayout::kPhoneMask, [this](const QString &t) { m_objThis->setPhone2(t); });
    amskFax = maskBox("amskFax", EditorLayout::kFaxMask, [this](const QString &t) { m_objThis->setFax(t); });
    txtEMail = textBox("txtEMail", 50, [this](const QString &t) { m_objThis->setEMail(t); });
    txtWebsite = textBox("txtWebsite", 80, [this](const QString &t) { m_objThis->setWebsite(t); });
    linkLook(txtEMail);
    linkLook(txtWebsite);

    auto *g = EditorLayout::grid(tabMain->Page(0));
    EditorLayout::row(g, 0, cmdName, txtName, 0, 3);
    EditorLayout::row(g, 1, label(QStringLiteral("C&ompany:"), txtCompany), txtCompany, 0, 3);
    EditorLayout::row(g, 2, label(QStringLiteral("&Position:"), txtPosition), txtPosition);
    // Dept. goes on row 2 next to Position, starting at column 2.
    EditorLayout::row(g, 2, label(QStringLiteral("&Dept.:"), txtDepartment), txtDepartment, 2);
    EditorLayout::row(g, 3, cmdAddress, txtAddress, 0, 3);
    g->setAlignment(cmdAddress, Qt::AlignTop);
    EditorLayout::row(g, 4, label(QStringLiteral("Phone &1:"), amskPhone1), amskPhone1);
    EditorLayout::row(g, 4, label(QStringLiteral("&Fax:"), amskFax), amskFax, 2);
    EditorLayout::row(g, 5, label(QStringLiteral("Phone &2:"), amskPhone2), amskPhone2);
    EditorLayout::row(g, 6, label(QStringLiteral("&e-mail:"), txtEMail), txtEMail, 0, 3);
    EditorLayout::row(g, 7, label(QStringLiteral("&Website:"), txtWebsite), txtWebsite, 0, 3);
    g->setColumnStretch(3, 1);
    g->setRowStretch(8, 1);

    lvwTasks = new KeyedListView(this);
    lvwTasks->setObjectName(QStringLiteral("lvwTasks"));
    cmdAddTask = button("cmdAddTask", QStringLiteral("&Add Task"), [this] { cmdAddTask_Click(); });
    cmdEditTask = button("cmdEditTask", QStringLiteral("&Edit Task"), [this] { cmdEditTask_Click(); });
    cmdDeleteTask = button("cmdDeleteTask", QStringLiteral("De&lete Task"), [this] { cmdDeleteTask_Click(); });
    auto *t = new QVBoxLayout(tabMain->Page(1));
    t->addWidget(lvwTasks, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddTask);
    buttons->addWidget(cmdEditTask);
    buttons->addWidget(cmdDeleteTask);
    buttons->addStretch(1);
    t->addLayout(buttons);

    // The task list is built only when the Tasks tab is chosen, not for every record shown.
    connect(tabMain, &IndexTab::Click, this, vb::guard(procedure(QStringLiteral("tabContact_Click")), [this] {
                if (tabMain->CurrTab() == 1)
                    LoadTaskList();
            }));
    connect(lvwTasks, &KeyedListView::ItemClick, this,
            vb::guard(procedure(QStringLiteral("lvwTasks_ItemClick")), [this] { EnableTaskButtons(); }));
    // The press position is kept for lvwTasks_DblClick to hit-test.
    connect(lvwTasks, &KeyedListView::MouseDown, this, [this](int, int, int x, int y) { m_lastPress = QPoint(x, y); });
    connect(lvwTasks, &KeyedListView::DblClick, this,
            vb::guard(procedure(QStringLiteral("lvwTasks_DblClick")), [this] { lvwTasks_DblClick(); }));
    connect(lvwTasks, &KeyedListView::ColumnClick, this,
            vb::guard(procedure(QStringLiteral("lvwTasks_ColumnClick")), [this](int column) {
                // The sort key is the column minus one, so column 1 sorts by key 0; each click
                // flips the order.
                lvwTasks->SetSortKey(column - 1);
                lvwTasks->SetSortOrder(lvwTasks->SortOrder() == KeyedListView::SortAscending
                                           ? KeyedListView::SortDescending
                                           : KeyedListView::SortAscending);
                lvwTasks->SetSorted(true);
            }));
    resize(600, 440);
}

void frmContact::InitForm()
{
    for (QLineEdit *e : {txtName, txtCompany, txtPosition, txtDepartment, txtEMail, txtWebsite})
        e->clear();
    txtAddress->clear();
    for (MaskEdit *m : {amskPhone1, amskPhone2, amskFax})
        m->SetValue(QString());
    // The task columns are set up again for every new record.
    InitTaskColumns();
    // A new record starts without the rows of the one before.
    lvwTasks->ClearItems();
    EnableTaskButtons();
}

void frmContact::DisplayObject()
{
    const clsContact &c = *m_objThis;
    txtName->setText(c.Name()->FullName());
    txtCompany->setText(c.Company());
    txtPosition->setText(c.Position());
    txtDepartment->setText(c.Department());
    txtAddress->setPlainText(c.Address()->FullAddress());
    amskPhone1->SetValue(c.Phone1());
    amskPhone2->SetValue(c.Phone2());
    amskFax->SetValue(c.Fax());
    txtEMail->setText(c.EMail());
    txtWebsite->setText(c.Website());
    // Otherwise the list waits until the Tasks tab is clicked.
    if (tabMain->CurrTab() == 1)
        LoadTaskList();
}

void frmContact::Saved()
{
    // The save deletes removed tasks: their reminders must not ring any more.
    modCommon::ReloadAlarms();
}

void frmContact::InitTaskColumns()
{
    ListColumns::SetTaskColumns(lvwTasks);
}

void frmContact::LoadTaskList()
{
    lvwTasks->ClearItems();
    clsTasks &tasks = m_objThis->Tasks();
    // The task keys are 1-based, from 1 to Count.
    for (int i = 1; i <= tasks.Count(); ++i)
        AddTaskRow(tasks.KeyAt(i));
    EnableTaskButtons();
}

void frmContact::AddTaskRow(const QString &key)
{
    const auto &task = m_objThis->Tasks().Item(key);
    // AddItem returns the new row, which UpdateTaskRow then fills in from the task.
    const int row = lvwTasks->AddItem(key, task->Description());
    UpdateTaskRow(row);
}

void frmContact::UpdateTaskRow(int row)
{
    const auto &task = m_objThis->Tasks().Item(lvwTasks->ItemKey(row));
    lvwTasks->SetItemText(row, task->Description());
    lvwTasks->SetSubItem(row, 1, task->DueDate());
    lvwTasks->SetSubItem(row, 2, task->DueTime());
    lvwTasks->SetSubItem(row, 3, task->Status());
    // Column 4 is refitted after each row is filled.
    ListColumns::FitColumn(lvwTasks, 4);
}

void frmContact::EnableTaskButtons()
{
    // Row indexes start at 1; 0 or less means no selection.
    const bool selected = lvwTasks->SelectedIndex() > 0;
    cmdEditTask->setEnabled(selected);
    // Deleting a task is stored with the contact, so only a user who may save it can.
    cmdDeleteTask->setEnabled(selected && modCommon::GetUserPermission(QStringLiteral("Contacts")) == 1);
}

int frmContact::openTask(const std::shared_ptr<clsTask> &task)
{
    // unique_ptr deletes the task window when openTask returns or throws.
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmTask"), this));
    modForms::As<clsIEnableNew>(window.get())->EnableNew(false);
    auto *editor = modForms::As<clsIObjectDialog<clsTask>>(window.get());
    editor->SetObject(task);
    // Callers treat a result of 1 as a saved task.
    return editor->DoModal();
}

void frmContact::cmdAddTask_Click()
{
    clsTasks &tasks = m_objThis->Tasks();
    const auto task = tasks.Add();
    // The new task's key is read from the last position of the collection.
    const QString key = tasks.KeyAt(tasks.Count());
    // Stays 2, not saved, if openTask throws.
    int result = 2;
    try {
        result = openTask(task);
    } catch (...) {
        // No empty task stays behind.
        if (tasks.Exists(key))
            tasks.Remove(key);
        // Rethrown after cleanup, so the guard around the button still reports the error.
        throw;
    }
    if (result == 1) {
        AddTaskRow(key);
        // A saved new task may carry a reminder, so the alarms are reloaded.
        modCommon::ReloadAlarms();
    } else if (tasks.Exists(key)) {
        // A cancelled new task is taken out again, leaving the collection as before.
        tasks.Remove(key);
    }
}

void frmContact::cmdEditTask_Click()
{
    const int row = lvwTasks->SelectedIndex();
    if (row <= 0)
        return;
    const auto task = m_objThis->Tasks().Item(lvwTasks->ItemKey(row));
    if (openTask(task) == 1) {
        UpdateTaskRow(row);
        modCommon::ReloadAlarms();
    }
}

void frmContact::cmdDeleteTask_Click()
{
    const int row = lvwTasks->SelectedIndex();
    if (row <= 0 || !modCommon::ConfirmDelete(QStringLiteral("Delete the selected Task?")))
        return;
    // Removed from the in-memory collection first, then from the list; the deletion is stored when
    // the contact is saved.
    m_objThis->Tasks().Remove(lvwTasks->ItemKey(row));
    lvwTasks->RemoveItem(row);
    EnableTaskButtons();
}

void frmContact::lvwTasks_DblClick()
{
    const QPoint press = m_lastPress;
    // Cleared, so an older press cannot count for a later double-click.
    m_lastPress = QPoint();
    // Only a double-click on an item opens it, not one on empty space.
    if (lvwTasks->ListItemCount() > 0 && lvwTasks->HitTest(press) > 0)
        cmdEditTask_Click();
}

void frmContact::CreateMailMessage()
{
    // Copies the box's current text into the object, and mails to it.
    m_objThis->setEMail(txtEMail->text());
    modForms::MAPISendMail(m_objThis->EMail(), QString(), QString(), QString());
}

void frmContact::BrowseWebPage()
{
    // A blank or all-space website opens nothing.
    if (!m_objThis->Website().trimmed().isEmpty())
        modCommon::OpenWebPage(m_objThis->Website());
}

void frmContact::WriteLetter()
{
    modForms::CreateWordDocument(modForms::LetterText(Clock::today(), m_objThis->Name()->FullName(),
                                                      m_objThis->Company(), m_objThis->Address()->FullAddress()));
}

QString frmContact::MergeCriterion()
{
    // For contact 42 this gives " ContactNum = 42".
    return QStringLiteral(" ContactNum = ") + QString::number(m_objThis->ContactNum());
}

void frmContact::CreateMergeData(const QString &dataFile, const QString &criterion)
{
    m_objThis->CreateMergeData(dataFile, 1, true, true, QString(), criterion);
}
