// The event editor's tasks page.
#include "events/frmEvent.h"

#include "ftora700/clsTask.h"
#include "platform/controls/KeyedListView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the tasks page. The task list takes all the spare width, and the Add, Edit and Delete
// buttons stand at its right, pushed to the top by a stretch. Auto-default is off on the buttons
// so a focused button does not take the Enter key. The page has zero margins so it sits flush in
// its container.
QWidget *frmEvent::buildTasksPage()
{
    auto *page = new QWidget(this);
    lvwTasks = new KeyedListView(this);
    lvwTasks->setObjectName(QStringLiteral("lvwTasks"));
    const auto pushButton = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdAddTask = pushButton("cmdAddTask", QStringLiteral("&Add"));
    cmdEditTask = pushButton("cmdEditTask", QStringLiteral("&Edit"));
    cmdDeleteTask = pushButton("cmdDeleteTask", QStringLiteral("&Delete"));
    auto *l = new QHBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lvwTasks, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdAddTask);
    buttons->addWidget(cmdEditTask);
    buttons->addWidget(cmdDeleteTask);
    buttons->addStretch();
    l->addLayout(buttons);
    return page;
}

void frmEvent::SetupTaskColumns() {}

void frmEvent::EnableTaskButtons() {}

void frmEvent::LoadTasks() {}

void frmEvent::AddTaskRow(const std::shared_ptr<clsTask> &task)
{
    Q_UNUSED(task);
}

void frmEvent::RefreshTaskRow(const std::shared_ptr<clsTask> &task)
{
    Q_UNUSED(task);
}
