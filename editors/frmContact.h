/*
 * Declares an editor form over a clsContact record that overrides the frame's hooks for clearing,
 * displaying, saving, mail, web page, letter and mail-merge output. A second page lists the
 * contact's tasks. Private helpers build the task columns, load the list, add a row by record key,
 * refresh a row by index and enable the add, edit and delete buttons. The click handlers for those
 * buttons pass a task to openTask.
 */
#pragma once

#include "editors/EditorFrame.h"
#include "ftora700/clsContact.h"

class KeyedListView;
class MaskEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The contact editor: name, company, position, address, phones, e-mail and website on
// "General"; the contact's tasks on "Tasks".
class frmContact : public RecordEditor<clsContact> {
    Q_OBJECT
public:
    explicit frmContact(QWidget *parent = nullptr);

protected:
    void InitForm() override;
    void DisplayObject() override;
    void Saved() override;
    void CreateMailMessage() override;
    void BrowseWebPage() override;
    void WriteLetter() override;
    QString MergeCriterion() override;
    void CreateMergeData(const QString &dataFile, const QString &criterion) override;

private:
    QLineEdit *txtName;
    QPushButton *cmdName;
    QLineEdit *txtCompany;
    QLineEdit *txtPosition;
    QLineEdit *txtDepartment;
    QPlainTextEdit *txtAddress;
    QPushButton *cmdAddress;
    MaskEdit *amskPhone1;
    MaskEdit *amskPhone2;
    MaskEdit *amskFax;
    QLineEdit *txtEMail;
    QLineEdit *txtWebsite;
    KeyedListView *lvwTasks;
    QPushButton *cmdAddTask;
    QPushButton *cmdEditTask;
    QPushButton *cmdDeleteTask;

    void InitTaskColumns();
    void LoadTaskList();
    void AddTaskRow(const QString &key);
    void UpdateTaskRow(int row);
    void EnableTaskButtons();
    void cmdAddTask_Click();
    void cmdEditTask_Click();
    void cmdDeleteTask_Click();
    void lvwTasks_DblClick();
    // Takes the task by shared pointer and returns an int result.
    int openTask(const std::shared_ptr<class clsTask> &task);

    QPoint m_lastPress;
};
