#include "editors/EditorFrame.h"

#include "editors/OutputCalls.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsName.h"
#include "ftora700/clsRecord.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "shell/clsIObjectDialog.h"
#include "shell/modCommon.h"
#include "shell/modForms.h"
#include "shell/modHelp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct ToolInfo {
    const char *key;
    const char *caption;   // short, beside the icon
    const char *tip;
    QStyle::StandardPixmap icon;
};

const ToolInfo kTools[] = {
    {"New", "New", "New", QStyle::SP_FileIcon},
    {"Save", "Save", "Save and Close", QStyle::SP_DialogSaveButton},
    {"Close", "Close", "Close Without Saving", QStyle::SP_DialogCloseButton},
    {"Browse", "Website", "Go To Website", QStyle::SP_DriveNetIcon},
    {"Mail", "Mail", "Compose Mail", QStyle::SP_MessageBoxInformation},
    {"MSWord", "Letter", "Write Letter", QStyle::SP_FileDialogContentsView},
    {"Help", "Help", "Help", QStyle::SP_DialogHelpButton},
};

}

EditorFrame::EditorFrame(Setup setup, QWidget *parent) : QDialog(parent), m_setup(std::move(setup))
{
    setObjectName(m_setup.formName);
    setWindowTitle(m_setup.captionWord.trimmed());
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    mnuBar = new QMenuBar(this);
    mnuBar->setObjectName(QStringLiteral("mnuBar"));
    layout->setMenuBar(mnuBar);
    tbrMain = new QToolBar(this);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbrMain->setIconSize(QSize(16, 16));
    layout->addWidget(tbrMain);
    m_top = new QVBoxLayout;
    layout->addLayout(m_top);
    tabMain = new IndexTab(this);
    tabMain->setObjectName(QStringLiteral("tabMain"));
    tabMain->SetCaption(m_setup.pages);
    layout->addWidget(tabMain, 1);

    buildMenus();
    buildToolbar();
}

QString EditorFrame::procedure(const QString &what) const
{
    return m_setup.formName + QLatin1Char('.') + what;
}

void EditorFrame::buildMenus()
{
    const auto act = [this](QMenu *menu, const char *name, const QString &caption, const QString &proc,
                            std::function<void()> f) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, vb::guard(procedure(proc), std::move(f)));
        return a;
    };

    mnuFile = mnuBar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileNew = act(mnuFile, "mnuFileNew", QStringLiteral("&New"), QStringLiteral("mnuFileNew"), [this] { newRecord(); });
    mnuFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileSep1 = mnuFile->addSeparator();
    mnuFileSep1->setObjectName(QStringLiteral("mnuFileSep1"));
    mnuFileSaveClose = act(mnuFile, "mnuFileSaveClose", m_setup.saveCloseCaption, QStringLiteral("mnuFileSaveClose"),
                           [this] { saveAndClose(); });
    mnuFileSaveClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileSep2"));
    mnuFileCloseNoSave = act(mnuFile, "mnuFileCloseNoSave", QStringLiteral("&Close Without Saving"),
                             QStringLiteral("mnuFileCloseNoSave"), [this] { closeNoSave(); });

    if (m_setup.actions) {
        mnuActions = mnuBar->addMenu(QStringLiteral("&Actions"));
        mnuActions->setObjectName(QStringLiteral("mnuActions"));
        if (m_setup.actions & ActionWeb)
            mnuActionsWeb = act(mnuActions, "mnuActionsWeb", QStringLiteral("Go To Website..."),
                                QStringLiteral("BrowseWebPage"), [this] { BrowseWebPage(); });
        if (m_setup.actions & ActionMail)
            mnuActionsMail = act(mnuActions, "mnuActionsMail", QStringLiteral("Compose Mail..."),
                                 QStringLiteral("CreateMailMessage"), [this] { CreateMailMessage(); });
        mnuActions->addSeparator();
        mnuActionsWord = mnuActions->addMenu(QStringLiteral("MS Word®"));
        mnuActionsWord->setObjectName(QStringLiteral("mnuActionsWord"));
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

    mnuHelp = mnuBar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    act(mnuHelp, "mnuHelpContents", QStringLiteral("&Contents..."), QStringLiteral("mnuHelpContents"),
        [] { modHelp::ShowHelpContents(); });
    act(mnuHelp, "mnuHelpSearch", m_setup.helpSearchCaption, QStringLiteral("mnuHelpSearch"),
        [] { modHelp::ShowHelpSearch(); });
    act(mnuHelp, "mnuHelpTechSupport", QStringLiteral("&Obtaining Technical Support..."),
        QStringLiteral("mnuHelpTechSupport"), [] { modHelp::ShowHelpContext(modHelp::kTechnicalSupportTopic); });
    mnuHelp->addSeparator();
    act(mnuHelp, "mnuHelpAbout", QStringLiteral("&About FEASTORA..."), QStringLiteral("mnuHelpAbout"),
        [] { modCommon::ShowAbout(); });
}

void EditorFrame::buildToolbar()
{
    for (const ToolInfo &t : kTools) {
        const QString key = QString::fromLatin1(t.key);
        if (!m_setup.toolKeys.contains(key))
            continue;
        QAction *a = tbrMain->addAction(style()->standardIcon(t.icon), QString::fromLatin1(t.caption));
        a->setObjectName(key);
        a->setToolTip(QString::fromLatin1(t.tip));
        // A button runs the command of its menu item.
        QAction *menuItem = nullptr;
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
    m_newAllowed = enable;
    mnuFileNew->setVisible(enable);
    mnuFileSep1->setVisible(enable);
    if (QAction *t = tool(QStringLiteral("New")))
        t->setVisible(enable);
}

// ---------------------------------------------------------------- the protocol

int EditorFrame::runEditor()
{
    m_iResult = 2;
    initForm();
    displayObject();
    record().BeginEdit();
    ui::setModalResult(this, m_iResult);
    ui::runModal(this);
    return m_iResult;
}

void EditorFrame::initForm()
{
    m_bLoading = true;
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
        throw;
    } catch (const AppError &e) {
        if (e.number() == AppError::kBrokenRules) {
            modCommon::ShowBrokenRules(*record().BrokenRules());
            return;
        }
        modCommon::HandleError(procedure(what));
    } catch (...) {
        modCommon::HandleError(procedure(what));
    }
}

void EditorFrame::saveAndClose()
{
    if (!mnuFileSaveClose->isEnabled())
        return;
    try {
        CopyToObject();
        record().ApplyEdit();
    } catch (...) {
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
    ui::endModal(this, m_iResult);
}

void EditorFrame::newRecord()
{
    if (!m_newAllowed || !mnuFileNew->isEnabled())
        return;
    try {
        if (record().IsDirty()) {
            const int answer = modCommon::AskYesNoCancel(m_setup.savePrompt);
            if (answer == vb::vbCancel)
                return;
            if (answer == vb::vbYes) {
                CopyToObject();
                record().ApplyEdit();
                // Stored while the window was open: the opener has something new to show.
                m_iResult = 1;
                Saved();
            }
        }
        NewObject();
        initForm();
        displayObject();
    } catch (...) {
        m_bLoading = false;
        reportSaveFailure(QStringLiteral("mnuFileNew"));
    }
}

void EditorFrame::closeEvent(QCloseEvent *event)
{
    // Every way the user closes the window drops the pending edit.
    vb::guarded(procedure(QStringLiteral("Form_QueryUnload")), [this] { record().CancelEdit(); });
    ui::setModalResult(this, m_iResult);
    event->accept();
}

void EditorFrame::reject()
{
    // Esc behaves exactly as the close box.
    modCommon::CloseWindow(this);
}

// ---------------------------------------------------------------- controls

QLineEdit *EditorFrame::textBox(const char *name, int maxLength, std::function<void(const QString &)> write)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    connect(e, &QLineEdit::textChanged, this,
            vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Change")),
                      [this, write = std::move(write)](const QString &text) {
                          if (!m_bLoading)
                              write(text);
                      }));
    return e;
}

QPlainTextEdit *EditorFrame::memoBox(const char *name, int maxLength, std::function<void(const QString &)> write)
{
    auto *e = new QPlainTextEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setTabChangesFocus(true);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(e, &QPlainTextEdit::textChanged, this,
            vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Change")),
                      [this, e, maxLength, write = std::move(write)] {
                          QString text = e->toPlainText();
                          if (maxLength > 0 && text.size() > maxLength) {
                              // The box holds at most maxLength characters, as a limited text box does.
                              text.truncate(maxLength);
                              QTextCursor c = e->textCursor();
                              e->setPlainText(text);
                              c.setPosition(int(text.size()));
                              e->setTextCursor(c);
                              return;
                          }
                          if (!m_bLoading)
                              write(text);
                      }));
    return e;
}

MaskEdit *EditorFrame::maskBox(const char *name, const QString &mask, std::function<void(const QString &)> write)
{
    auto *e = new MaskEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMask(mask);
    connect(e, &MaskEdit::Change, this,
            vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Change")),
                      [this, e, write = std::move(write)] {
                          if (!m_bLoading)
                              write(e->ClipText());
                      }));
    return e;
}

CheckBox *EditorFrame::checkBox(const char *name, const QString &caption, std::function<void(int)> write)
{
    auto *c = new CheckBox(caption, this);
    c->setObjectName(QString::fromLatin1(name));
    connect(c, &CheckBox::Click, this,
            vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Click")),
                      [this, c, write = std::move(write)] {
                          if (!m_bLoading)
                              write(c->Value());
                      }));
    return c;
}

NumberEdit *EditorFrame::numberBox(NumberEdit *edit, const char *name, double min, double max,
                                   std::function<void(const NumberEdit &)> write)
{
    edit->setParent(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetRange(min, max);
    connect(edit, &NumberEdit::Change, this,
            vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Change")),
                      [this, edit, write = std::move(write)] {
                          if (!m_bLoading)
                              write(*edit);
                      }));
    return edit;
}

DateTimeEdit *EditorFrame::dateBox(const char *name, std::function<void(const QString &)> write, bool time)
{
    auto *d = new DateTimeEdit(this);
    d->setObjectName(QString::fromLatin1(name));
    if (time)
        d->SetKind(DateTimeEdit::KindTime);
    // The edit tells only the user's changes, so loading writes nothing back.
    connect(d, &DateTimeEdit::Change, this,
            vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Change")),
                      [this, d, write = std::move(write)] {
                          if (!m_bLoading)
                              write(d->Text());
                      }));
    return d;
}

QPushButton *EditorFrame::button(const char *name, const QString &caption, std::function<void()> onClick)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, vb::guard(procedure(QString::fromLatin1(name)), std::move(onClick)));
    return b;
}

QLabel *EditorFrame::label(const QString &caption, QWidget *buddy)
{
    auto *l = new QLabel(caption, this);
    if (buddy) {
        // "lbl" and the control's name without its kind prefix (txt, amsk, acbo ...).
        const QString name = buddy->objectName();
        int i = 0;
        while (i < name.size() && name.at(i).isLower())
            ++i;
        l->setObjectName(QStringLiteral("lbl") + name.mid(i));
        l->setBuddy(buddy);
    }
    return l;
}

void EditorFrame::editName(QLineEdit *box, const std::shared_ptr<clsName> &name)
{
    std::unique_ptr<QWidget> dialog(modForms::CreateForm(QStringLiteral("frmNameDetails"), this));
    auto *d = modForms::As<clsIObjectDialog<clsName>>(dialog.get());
    d->SetObject(name);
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

QString EditorFrame::LetterText(const QString &fullName, const QString &company, const QString &fullAddress)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = vb::formatDateTime(Clock::now(), QStringLiteral("mmmm d, yyyy")) + crlf + crlf;
    for (const QString &part : {fullName, company, fullAddress})
        if (!part.isEmpty())
            text += part + crlf;
    return text + crlf + crlf;
}

void EditorFrame::MailMerge()
{
    QString chosen;
    if (!modCommon::ShowOpenFileDialog(QStringLiteral("Select Merge Document"),
                                       QStringLiteral("Word Templates (*.dot)| *.dot|All Files (*.*)| *.*"),
                                       Paths::programFolder() + QStringLiteral("/Documents"), &chosen))
        return;
    const QString dataFile = OutputCalls::GetMergeDataFileName(QFileInfo(chosen).fileName());
    CreateMergeData(dataFile, MergeCriterion());
    if (!OutputCalls::PerformMailMerge(chosen, dataFile))
        vb::MsgBox(QStringLiteral("Could not perform mail merge."), vb::vbOKOnly | vb::vbInformation);
}

void EditorFrame::NewMergeTemplate()
{
    QString templateFile, dataFile;
    if (!OutputCalls::GetTemplateFileNames(templateFile, dataFile))
        return;
    CreateMergeData(dataFile, MergeCriterion());
    OutputCalls::CreateMergeTemplate(templateFile, dataFile);
}
