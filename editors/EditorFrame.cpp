/*
 * Runs the common record editor window. The constructor lays out the menu bar, the toolbar, a box
 * layout above the tab strip and the tab strip, then builds the menus and the toolbar buttons that
 * fire the matching menu items. runEditor drives one session: result 2, initForm raises m_bLoading
 * and calls InitForm, displayObject calls DisplayObject and SetMenuState and lowers the flag, the
 * edit begins, and the window runs modally. Save and Close applies the edit and gives 1; Close
 * Without Saving and closing the window cancel it; New may save after asking, then refills with a
 * fresh object.
 */
#include "editors/EditorFrame.h"

#include "editors/EditorLayout.h"

#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "editors/CommandBars.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsName.h"
#include "ftora700/clsRecord.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The tools in toolbar order; Setup::toolKeys picks which appear by key, and the key becomes the
// action's object name that tool() searches for.
const CommandBars::Tool kTools[] = {
    {"New", "New", "New", QStyle::SP_FileIcon},
    {"Save", "Save", "Save and Close", QStyle::SP_DialogSaveButton},
    {"Close", "Close", "Close Without Saving", QStyle::SP_DialogCloseButton},
    {"Browse", "Website", "Go To Website", QStyle::SP_DriveNetIcon},
    {"Mail", "Mail", "Compose Mail", QStyle::SP_MessageBoxInformation},
    {"MSWord", "Letter", "Write Letter", QStyle::SP_FileDialogContentsView},
    {"Help", "Help", "Help", QStyle::SP_DialogHelpButton},
};

}  // namespace

EditorFrame::EditorFrame(Setup setup, QWidget *parent)
    : QDialog(parent), BoundControls(this, setup.formName), m_setup(std::move(setup))
{
    setObjectName(m_setup.formName);
    setWindowTitle(m_setup.captionWord.trimmed());
    setModal(true);

    // addBars must come first: it gives the dialog its layout, into which m_top and then tabMain
    // are added, top to bottom in that order.
    const CommandBars::Bars bars = CommandBars::addBars(this, "tbrMain");
    QVBoxLayout *layout = bars.layout;
    mnuBar = bars.menuBar;
    tbrMain = bars.toolBar;
    m_top = new QVBoxLayout;
    layout->addLayout(m_top);
    tabMain = new IndexTab(this);
    tabMain->setObjectName(QStringLiteral("tabMain"));
    tabMain->SetCaption(m_setup.pages);
    layout->addWidget(tabMain, 1);

    // Menus first: buildToolbar ties each button to a menu action that must already exist.
    buildMenus();
    buildToolbar();
}

void EditorFrame::buildMenus()
{
    // act prefixes the form name, so proc "mnuFileNew" is reported as "<form>.mnuFileNew".
    const auto act = [this](QMenu *menu, const char *name, const QString &caption, const QString &proc,
                            std::function<void()> f) {
        return CommandBars::addCommand(this, menu, name, caption, procedure(proc), std::move(f));
    };

    mnuFile = CommandBars::addMenu(mnuBar, "mnuFile", QStringLiteral("&File"));
    mnuFileNew =
        act(mnuFile, "mnuFileNew", QStringLiteral("&New"), QStringLiteral("mnuFileNew"), [this] { newRecord(); });
    mnuFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileSep1 = mnuFile->addSeparator();
    mnuFileSep1->setObjectName(QStringLiteral("mnuFileSep1"));
    mnuFileSaveClose = act(mnuFile, "mnuFileSaveClose", m_setup.saveCloseCaption, QStringLiteral("mnuFileSaveClose"),
                           [this] { saveAndClose(); });
    mnuFileSaveClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileSep2"));
    mnuFileCloseNoSave = act(mnuFile, "mnuFileCloseNoSave", QStringLiteral("&Close Without Saving"),
                             QStringLiteral("mnuFileCloseNoSave"), [this] { closeNoSave(); });

    // The Actions menu appears when any flag is set; its mnuActionsWord submenu with Write Letter
    // is then added whatever the flags, while Web, Mail and the two merge items depend on theirs.
    if (m_setup.actions) {
        mnuActions = CommandBars::addMenu(mnuBar, "mnuActions", QStringLiteral("&Actions"));
        if (m_setup.actions & ActionWeb)
            mnuActionsWeb = act(mnuActions, "mnuActionsWeb", QStringLiteral("Go To Website..."),
                                QStringLiteral("BrowseWebPage"), [this] { BrowseWebPage(); });
        if (m_setup.actions & ActionMail)
            mnuActionsMail = act(mnuActions, "mnuActionsMail", QStringLiteral("Compose Mail..."),
                                 QStringLiteral("CreateMailMessage"), [this] { CreateMailMessage(); });
        mnuActions->addSeparator();
        mnuActionsWord = CommandBars::addMenu(mnuActions, "mnuActionsWord", QStringLiteral("MS Word®"));
        mnuActionsWordLetter = act(mnuActionsWord, "mnuActionsWordLetter", QStringLiteral("&Write Letter..."),
                                   QStringLiteral("mnuActionsWordLetter"), [this] { WriteLetter(); });
        if (m_setup.actions & ActionMerge) {
            mnuActionsWordMailMerge = act(mnuActionsWord, "mnuActionsWordMailMerge", QStringLiteral("Mail Me&rge..."),
                                          QStringLiteral("mnuActionsWordMailMerge"), [this] { MailMerge(); });
            mnuActionsWord->addSeparator();
            mnuActionsWordNewTemplate =
                act(mnuActionsWord, "mnuActionsWordNewTemplate", QStringLiteral("Create Merge &Template..."),
                    QStringLiteral("mnuActionsNewTemplate"), [this] { NewMergeTemplate(); });
        }
    }

    mnuHelp = CommandBars::addHelpMenu(this, mnuBar, m_setup.formName, "mnuHelpTechSupport", m_setup.helpSearchCaption);
}

void EditorFrame::buildToolbar()
{
    for (const CommandBars::Tool &t : kTools) {
        const QString key = QString::fromLatin1(t.key);
        // Only keys in toolKeys get a button; their order in toolKeys does not matter, since
        // kTools fixes it.
        if (!m_setup.toolKeys.contains(key))
            continue;
        QAction *a = CommandBars::addTool(this, tbrMain, t);
        // A button runs the command of its menu item.
        QAction *menuItem = nullptr;
        // Browse and Mail stay unconnected when their Actions flag is off, since that menu item
        // was never made; Help looks up the Contents item by the name addHelpMenu gave it.
        if (key == QLatin1String("New"))
            menuItem = mnuFileNew;
        else if (key == QLatin1String("Save"))
            menuItem = mnuFileSaveClose;
        else if (key == QLatin1String("Close"))
            menuItem = mnuFileCloseNoSave;
        else if (key == QLatin1String("Browse"))
            menuItem = mnuActionsWeb;
        else if (key == QLatin1String("Mail"))
            menuItem = mnuActionsMail;
        else if (key == QLatin1String("MSWord"))
            menuItem = mnuActionsWordLetter;
        else if (key == QLatin1String("Help"))
            menuItem = findChild<QAction *>(QStringLiteral("mnuHelpContents"));
        if (menuItem)
            connect(a, &QAction::triggered, menuItem, &QAction::trigger);
    }
}

QAction *EditorFrame::tool(const QString &key) const
{
    for (QAction *a : tbrMain->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

void EditorFrame::EnableNew(bool enable)
{
    // newRecord also tests m_newAllowed, so a hidden New does nothing even when called directly.
    m_newAllowed = enable;
    mnuFileNew->setVisible(enable);
    mnuFileSep1->setVisible(enable);
    if (QAction *t = tool(QStringLiteral("New")))
        t->setVisible(enable);
}

// ---------------------------------------------------------------- the protocol

int EditorFrame::runEditor()
{
    // Each run starts at 2; only a successful Save and Close sets 1.
    m_iResult = 2;
    // Done once, on the first run, because the derived editor builds its pages after this class's
    // constructor.
    if (!m_tabOrderSet) {
        // Every editor's pages are built by now.
        EditorLayout::tabInReadingOrder(this);
        m_tabOrderSet = true;
    }
    initForm();
    displayObject();
    // The edit begins after the fill and ends in ApplyEdit or CancelEdit in the handlers below.
    record().BeginEdit();
    ui::setModalResult(this, m_iResult);
    ui::runModal(this);
    return m_iResult;
}

void EditorFrame::initForm()
{
    // Raised before InitForm so its clears write nothing back; only displayObject lowers it, so
    // every caller here runs the two as a pair.
    m_bLoading = true;
    // captionWord is appended as is, so " Employee" gives "New Employee" or "Edit Employee".
    setWindowTitle((record().IsNew() ? QStringLiteral("New") : QStringLiteral("Edit")) + m_setup.captionWord);
    if (m_setup.selectFirstPage)
        tabMain->SetCurrTab(0);
    InitForm();
}

void EditorFrame::displayObject()
{
    DisplayObject();
    SetMenuState();
    m_bLoading = false;
}

void EditorFrame::SetMenuState()
{
    // An empty area counts as level 1; otherwise only level 1 enables New and Save, and any other
    // level disables both, buttons included.
    const int level = m_setup.area.isEmpty() ? 1 : modCommon::GetUserPermission(m_setup.area);
    mnuFileNew->setEnabled(level == 1);
    mnuFileSaveClose->setEnabled(level == 1);
    if (QAction *t = tool(QStringLiteral("New")))
        t->setEnabled(mnuFileNew->isEnabled());
    if (QAction *t = tool(QStringLiteral("Save")))
        t->setEnabled(mnuFileSaveClose->isEnabled());
}

void EditorFrame::reportSaveFailure(const QString &what)
{
    try {
        // Rethrowing the exception being handled lets the catch clauses below sort it by type.
        throw;
    } catch (const AppError &e) {
        if (e.number() == AppError::kBrokenRules) {
            // Broken rules are listed and the window stays open with the user's values to correct.
            modCommon::ShowBrokenRules(*record().BrokenRules());
            return;
        }
        if (modCommon::IsChangedByAnotherUser()) {
            // The window stays open with the user's values unless the user drops them.
            if (modCommon::AskReloadChangedRecord())
                reloadRecord(what);
            return;
        }
        modCommon::HandleError(procedure(what));
    } catch (...) {
        modCommon::HandleError(procedure(what));
    }
}

void EditorFrame::reloadRecord(const QString &what)
{
    try {
        if (!ReloadObject())
            return;
        initForm();
        displayObject();
        record().BeginEdit();
    } catch (...) {
        // A fill that throws must not leave the loading flag up, or later edits would never be
        // written.
        m_bLoading = false;
        modCommon::HandleError(procedure(what));
    }
}

void EditorFrame::saveAndClose()
{
    // Refuses when permission disabled Save, also for calls that do not come through the action.
    if (!mnuFileSaveClose->isEnabled())
        return;
    // A number still being typed is committed first so CopyToObject and ApplyEdit see it.
    NumberEdit::CommitFocused();
    try {
        CopyToObject();
        record().ApplyEdit();
    } catch (...) {
        // The window stays open after a failed save and the result stays 2.
        reportSaveFailure(QStringLiteral("mnuFileSaveClose"));
        return;
    }
    m_iResult = 1;
    Saved();
    ui::endModal(this, m_iResult);
}

void EditorFrame::closeNoSave()
{
    record().CancelEdit();
    // The result is still 2 here, since a successful Save and Close ends the window with 1.
    ui::endModal(this, m_iResult);
}

void EditorFrame::newRecord()
{
    // Hidden by EnableNew or disabled by permission, New does nothing.
    if (!m_newAllowed || !mnuFileNew->isEnabled())
        return;
    NumberEdit::CommitFocused();
    try {
        // A record that is not dirty gets no prompt and is replaced directly; for a dirty one
        // Cancel keeps everything, No goes on without saving, Yes saves first.
        if (record().IsDirty()) {
            const int answer = modCommon::AskYesNoCancel(m_setup.savePrompt);
            if (answer == vb::vbCancel)
                return;
            if (answer == vb::vbYes) {
                CopyToObject();
                record().ApplyEdit();
                // The result stays: only Save and Close gives 1.
                Saved();
            }
        }
        // NewObject replaces the object before the refill, which then shows the fresh record under
        // the New caption.
        NewObject();
        initForm();
        displayObject();
    } catch (...) {
        // If NewObject or a fill threw, the flag is lowered before the failure is sorted.
        m_bLoading = false;
        reportSaveFailure(QStringLiteral("mnuFileNew"));
    }
}

void EditorFrame::closeEvent(QCloseEvent *event)
{
    // Every way the user closes the window drops the pending edit.
    vb::guarded(procedure(QStringLiteral("Form_QueryUnload")), [this] { record().CancelEdit(); });
    // The result is passed on and the close is always accepted, so a user close cannot be refused
    // and ends with the current result.
    ui::setModalResult(this, m_iResult);
    event->accept();
}

void EditorFrame::reject()
{
    // Esc behaves exactly as the close box.
    modCommon::CloseWindow(this);
}

// ---------------------------------------------------------------- controls

void EditorFrame::editName(QLineEdit *box, const std::shared_ptr<clsName> &name)
{
    // The unique_ptr deletes the dialog when this method returns.
    std::unique_ptr<QWidget> dialog(modForms::CreateForm(QStringLiteral("frmNameDetails"), this));
    auto *d = modForms::As<clsIObjectDialog<clsName>>(dialog.get());
    d->SetObject(name);
    // Any other result leaves the box as it is.
    if (d->DoModal() == 1)
        box->setText(name->FullName());
}

void EditorFrame::editAddress(QPlainTextEdit *box, const std::shared_ptr<clsAddress> &address)
{
    std::unique_ptr<QWidget> dialog(modForms::CreateForm(QStringLiteral("frmAddressDetails"), this));
    auto *d = modForms::As<clsIObjectDialog<clsAddress>>(dialog.get());
    d->SetObject(address);
    if (d->DoModal() == 1)
        box->setPlainText(address->FullAddress());
}

// ---------------------------------------------------------------- actions

void EditorFrame::RunMailMerge(const std::function<void(const QString &dataFile)> &writeData)
{
    QString chosen;
    // Filter pairs are separated by "|"; the dialog starts in the Documents folder under the
    // program folder.
    if (!modCommon::ShowOpenFileDialog(QStringLiteral("Select Merge Document"),
                                       QStringLiteral("Word Templates (*.dot)| *.dot|All Files (*.*)| *.*"),
                                       Paths::programFolder() + QStringLiteral("/Documents"), &chosen))
        return;
    // The data file name derives from the chosen document's file name without its folder.
    const QString dataFile = modForms::GetMergeDataFileName(QFileInfo(chosen).fileName());
    // The data is written before the merge runs, and stays written when the merge then fails.
    writeData(dataFile);
    if (!modForms::PerformMailMerge(chosen, dataFile))
        vb::MsgBox(QStringLiteral("Could not perform mail merge."), vb::vbOKOnly | vb::vbInformation);
}

void EditorFrame::RunNewMergeTemplate(const std::function<void(const QString &dataFile)> &writeData)
{
    QString templateFile, dataFile;
    if (!modForms::GetTemplateFileNames(templateFile, dataFile))
        return;
    writeData(dataFile);
    modForms::CreateMergeTemplate(templateFile, dataFile);
}

void EditorFrame::MailMerge()
{
    // MergeCriterion is read when the data is written, after the user chose the document.
    RunMailMerge([this](const QString &dataFile) { CreateMergeData(dataFile, MergeCriterion()); });
}

void EditorFrame::NewMergeTemplate()
{
    RunNewMergeTemplate([this](const QString &dataFile) { CreateMergeData(dataFile, MergeCriterion()); });
}
