#pragma once

#include "common/clsIObjectDialog.h"
#include "editors/BoundControls.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CheckBox;
class clsAddress;
class clsName;
class clsRecord;
class CurrencyEdit;
class DateTimeEdit;
class IndexTab;
class MaskEdit;
class NumberEdit;
class QAction;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QVBoxLayout;

// What the record editors share: a menu bar (File, Actions, Help), a toolbar of the same
// commands, a tab strip of pages, the pending edit of the record (begun when the window
// opens, applied by Save and Close, dropped by Close Without Saving and every user close),
// New with its save prompt, the permission test and the loading guard. Each editor adds its
// controls, fills them and makes its own new record.
class EditorFrame : public QDialog, public clsIEnableNew, protected BoundControls {
    Q_OBJECT
public:
    enum Actions {
        ActionWeb = 1,
        ActionMail = 2,
        ActionLetter = 4,
        ActionMerge = 8
    };

    struct Setup {
        QString formName;  // "frmEmployee"
        QString captionWord;  // " Employee"
        QString savePrompt;  // "Save changes to this employee?"
        QString area;  // permission area; empty: New and Save always enabled
        QStringList toolKeys;  // "New", "Save", "Close", "Browse", "Mail", "MSWord", "Help"
        QString pages;  // "&General|&Personal"
        bool selectFirstPage = true;
        QString saveCloseCaption = QStringLiteral("&Save And Close");
        QString helpSearchCaption = QStringLiteral("&Search For Help On...");
        int actions = 0;
    };

    // Shows or hides New (toolbar button, File > New and the separator under it).
    void EnableNew(bool enable) override;

    int Result() const { return m_iResult; }

    // The mail-merge criterion and data of the record (account and contact editors).
    // Mail merge of a chosen document, and a new merge template, around a writer of the merge data file.
    static void RunMailMerge(const std::function<void(const QString &dataFile)> &writeData);
    static void RunNewMergeTemplate(const std::function<void(const QString &dataFile)> &writeData);

protected:
    EditorFrame(Setup setup, QWidget *parent);

    // The steps of DoModal: result 2, fill, begin the edit, show; returns the result.
    int runEditor();

    virtual clsRecord &record() = 0;
    // The editor's own clears (the frame sets the loading flag, caption and page first).
    virtual void InitForm() = 0;
    // The editor's own fills (the frame then sets the menu states and ends loading).
    virtual void DisplayObject() = 0;
    // Replaces the edited object by a new one.
    virtual void NewObject() = 0;
    // Values to copy into the object before every save.
    virtual void CopyToObject() {}
    // After every successful save of the record.
    virtual void Saved() {}
    // Reads the record again from the database (after another user changed it); False
    // when the editor cannot.
    virtual bool ReloadObject() { return false; }
    // Actions.
    virtual void BrowseWebPage() {}
    virtual void CreateMailMessage() {}
    virtual void WriteLetter() {}
    // Mail merge: the record's merge data for this criterion into the data file.
    virtual QString MergeCriterion() { return {}; }
    virtual void CreateMergeData(const QString &dataFile, const QString &criterion)
    {
        Q_UNUSED(dataFile);
        Q_UNUSED(criterion);
    }

    void initForm();
    void displayObject();
    void newRecord();  // File > New
    void saveAndClose();  // File > Save And Close
    void closeNoSave();  // File > Close Without Saving

    bool loading() const { return m_bLoading; }
    const Setup &setup() const { return m_setup; }

    // ---- building the pages (the control makers of BoundControls, and:)
    // "Name..." and "Address...": the dialog edits the object itself; on OK the box shows
    // the composed text again, which its change handler writes back.
    void editName(QLineEdit *box, const std::shared_ptr<clsName> &name);
    void editAddress(QPlainTextEdit *box, const std::shared_ptr<clsAddress> &address);

    // Mail merge and a new merge template with MergeCriterion and CreateMergeData.
    void MailMerge();
    void NewMergeTemplate();

    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    IndexTab *tabMain = nullptr;
    QVBoxLayout *m_top = nullptr;  // above the tab strip (the account's "General" frame)
    QMenuBar *mnuBar = nullptr;
    QToolBar *tbrMain = nullptr;
    QMenu *mnuFile = nullptr;
    QMenu *mnuActions = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuFileNew = nullptr;
    QAction *mnuFileSep1 = nullptr;
    QAction *mnuFileSaveClose = nullptr;
    QAction *mnuFileCloseNoSave = nullptr;
    QAction *mnuActionsWeb = nullptr;
    QAction *mnuActionsMail = nullptr;
    QMenu *mnuActionsWord = nullptr;
    QAction *mnuActionsWordLetter = nullptr;
    QAction *mnuActionsWordMailMerge = nullptr;
    QAction *mnuActionsWordNewTemplate = nullptr;

    int m_iResult = 2;

private:
    bool m_tabOrderSet = false;
    void buildMenus();
    void buildToolbar();
    void SetMenuState();
    // Inside a catch block: broken rules are listed; a change another user stored meanwhile
    // is told and the record reloaded when the user chooses so; anything else goes to
    // HandleError.
    void reportSaveFailure(const QString &what);
    void reloadRecord(const QString &what);
    QAction *tool(const QString &key) const;

    Setup m_setup;
    bool m_newAllowed = true;
};

// The frame over one record class: SetObject, DoModal, and New making a fresh T.
template <class T>
class RecordEditor : public EditorFrame, public clsIObjectDialog<T> {
public:
    void SetObject(std::shared_ptr<T> object) override { m_objThis = std::move(object); }
    int DoModal() override { return runEditor(); }
    const std::shared_ptr<T> &Object() const { return m_objThis; }

protected:
    using EditorFrame::EditorFrame;
    bool ReloadObject() override
    {
        if constexpr (requires(T & t) { t.Load(qint64()); }) {
            if (!m_objThis || m_objThis->IsNew())
                return false;
            m_objThis->Load(m_objThis->RecordKey());
            return true;
        }
        return false;
    }
    clsRecord &record() override { return *m_objThis; }
    void NewObject() override { m_objThis = std::make_shared<T>(); }

    std::shared_ptr<T> m_objThis;
};
