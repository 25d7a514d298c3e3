/*
 * A dialog for choosing a database file and running the update on it. The path can only be filled
 * in through the browse dialog. The Update button is enabled only while a path is set. A click
 * runs modUpdate::UpdateDatabase to its end on this thread, and UpdateStatusBar is the progress
 * sink it reports to. While m_bRunning is true, closeEvent and reject refuse to close the window.
 * The constructor calls Form_Load last, once every widget exists.
 */
#include "dbconvert/frmUpdate.h"

#include "dbconvert/modUpdate.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Twips.h"
#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmUpdate::frmUpdate(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmUpdate"));

    Label1 = new QLabel(QStringLiteral("Database to update:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtDatabase = new QLineEdit(this);
    txtDatabase->setObjectName(QStringLiteral("txtDatabase"));
    txtDatabase->setReadOnly(true);
    txtDatabase->setFocusPolicy(Qt::NoFocus);
    txtDatabase->setStyleSheet(QStringLiteral("QLineEdit { background-color: #C0C0C0; }"));
    txtDatabase->setMinimumWidth(vb::twipsToPixels(5055) - 10);
    cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setToolTip(QStringLiteral("Browse"));
    cmdBrowse->setFixedWidth(vb::twipsToPixels(375));
    cmdUpdate = new QPushButton(QStringLiteral("&Update"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setMinimumSize(vb::twipsToPixels(1365), vb::twipsToPixels(435));
    prgConvert = new QProgressBar(this);
    prgConvert->setObjectName(QStringLiteral("prgConvert"));
    prgConvert->setRange(0, 100);
    prgConvert->setValue(0);
    prgConvert->setTextVisible(false);
    prgConvert->setFixedHeight(vb::twipsToPixels(300));

    auto *body = new QGridLayout;
    body->setContentsMargins(vb::twipsToPixels(210), vb::twipsToPixels(210), vb::twipsToPixels(210), 0);
    body->setHorizontalSpacing(0);
    body->addWidget(Label1, 0, 0, 1, 2);
    body->addWidget(txtDatabase, 1, 0);
    body->addWidget(cmdBrowse, 1, 1);
    body->addWidget(cmdUpdate, 2, 0, 1, 2, Qt::AlignRight);
    body->setRowMinimumHeight(2, vb::twipsToPixels(435) + 12);
    body->setColumnStretch(0, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);
    outer->addLayout(body);
    outer->addStretch(1);
    outer->addWidget(prgConvert);
    setFixedSize(vb::twipsToPixels(5910), vb::twipsToPixels(1770) + 14);

    setTabOrder(cmdBrowse, cmdUpdate);
    // With auto-default off, Enter pressed on a focused button does not click it.
    cmdBrowse->setAutoDefault(false);
    cmdUpdate->setAutoDefault(false);

    connect(cmdBrowse, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmUpdate.cmdBrowse_Click"), [this] { cmdBrowse_Click(); }));
    connect(cmdUpdate, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmUpdate.cmdUpdate_Click"), [this] { cmdUpdate_Click(); }));
    connect(txtDatabase, &QLineEdit::textChanged, this,
            vb::guard(QStringLiteral("frmUpdate.txtDatabase_Change"), [this] { txtDatabase_Change(); }));

    Form_Load();
}

void frmUpdate::Form_Load()
{
    // Minor and revision are zero-padded to 2 and 4 digits: major 7, minor 0 and revision 12 give
    // "7.00.0012".
    setWindowTitle(QStringLiteral("%1 %2.%3.%4")
                       .arg(QLatin1String(modUpdate::kProgramTitle))
                       .arg(modUpdate::kVersionMajor)
                       .arg(modUpdate::kVersionMinor, 2, 10, QLatin1Char('0'))
                       .arg(modUpdate::kVersionRevision, 4, 10, QLatin1Char('0')));
    txtDatabase->clear();
    EnableUpdateButton();
    // Centres the window on the primary screen's free area; with no screen it keeps its place.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmUpdate::EnableUpdateButton()
{
    // An empty path (the state after Form_Load, or before any file is chosen) leaves the update
    // unreachable.
    cmdUpdate->setEnabled(!txtDatabase->text().isEmpty());
}

void frmUpdate::txtDatabase_Change()
{
    EnableUpdateButton();
}

bool frmUpdate::DisplayOpenFileDialog(QString &path)
{
    try {
        ui::OpenFileRequest request;
        request.title = QStringLiteral("Database To Update");
        request.filter = QStringLiteral("FEASTORA Databases (*.mdb)|*.mdb");
        request.mustExist = true;
        const std::optional<QString> chosen = ui::getOpenFileName(request);
        // A cancelled dialog returns false and leaves `path` as it was, so the current choice
        // stays.
        if (!chosen)
            return false;
        path = *chosen;
        return true;
    } catch (...) {
        modUpdate::ShowError(AppError::fromCurrent());
        return false;
    }
}

void frmUpdate::cmdBrowse_Click()
{
    QString path;
    if (DisplayOpenFileDialog(path))
        txtDatabase->setText(path);
}

void frmUpdate::cmdUpdate_Click()
{
    // The window takes no input while the update runs.
    m_bRunning = true;
    cmdBrowse->setEnabled(false);
    cmdUpdate->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs to completion before returning; the Outcome is not used here because UpdateDatabase
    // shows its own messages.
    modUpdate::UpdateDatabase(txtDatabase->text());
    // Resets the bar so the next run starts from zero.
    UpdateStatusBar(0);
    // Pops every stacked override cursor, not just the wait cursor pushed above, so no busy cursor
    // survives the run.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    cmdBrowse->setEnabled(true);
    EnableUpdateButton();
    m_bRunning = false;
}

void frmUpdate::UpdateStatusBar(int intPercentComplete)
{
    prgConvert->setValue(intPercentComplete);
    // Repaints the window while the update holds the thread, but mouse and key input stays queued
    // until the run ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmUpdate::closeEvent(QCloseEvent *event)
{
    // The window cannot be closed while the update is still writing.
    if (m_bRunning)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmUpdate::reject()
{
    // Escape goes through reject, so it is ignored in the same way during a run.
    if (!m_bRunning)
        QDialog::reject();
}
