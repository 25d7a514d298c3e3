#include "shell/frmAbout.h"

#include "common/ProgramIcons.h"
#include "common/modCommon.h"
#include "ftora700/clsApplication.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "shell/AppInfo.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    const QString title = ui::applicationTitle();
    setWindowTitle(QStringLiteral("About ") + title);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(ProgramIcons::Logo(48));
    picIcon->setAlignment(Qt::AlignTop);
    lblAppTitle = new QLabel(title, this);
    lblAppTitle->setObjectName(QStringLiteral("lblAppTitle"));
    QFont big = lblAppTitle->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    lblAppTitle->setFont(big);
    lblPlatform = new QLabel(frmSplash::PlatformText(), this);
    lblPlatform->setObjectName(QStringLiteral("lblPlatform"));

    lblVersion = new QLabel(VersionText(AppInfo::Major(), AppInfo::Minor(), AppInfo::Revision()), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    // Without a global application object the DLL line stays empty; the data line always starts
    // empty here.
    lblDLLVersion = new QLabel(modCommon::g_objApp ? modCommon::g_objApp->Version() : QString(), this);
    lblDLLVersion->setObjectName(QStringLiteral("lblDLLVersion"));
    lblDataVersion = new QLabel(QString(), this);
    lblDataVersion->setObjectName(QStringLiteral("lblDataVersion"));
    auto *versions = new QGroupBox(QStringLiteral("Versions"), this);
    auto *form = new QFormLayout(versions);
    form->addRow(QStringLiteral("Executable:"), lblVersion);
    form->addRow(QStringLiteral("DLL:"), lblDLLVersion);
    form->addRow(QStringLiteral("Data:"), lblDataVersion);

    lblDisclaimer = new QLabel(
        QStringLiteral("Warning: this program is protected by copyright law. Reproduction or distribution of "
                       "this program, or of any part of it, without the permission of ")
            + AppInfo::CompanyName() + QStringLiteral(" is prohibited and may be prosecuted."),
        this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK is the default button and System Info is not auto-default, so Enter closes the dialog
    // rather than starting a program.
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setAutoDefault(false);

    auto *heading = new QVBoxLayout;
    heading->addWidget(lblAppTitle);
    heading->addWidget(lblPlatform);
    heading->addWidget(versions);
    auto *top = new QHBoxLayout;
    top->addWidget(picIcon);
    top->addLayout(heading, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(bottom);
    setMinimumWidth(440);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmAbout.cmdSysInfo"), [this] { StartSysInfo(); }));
}

int frmAbout::DoModal()
{
    ui::runModal(this);
    // 0 comes back however the dialog was closed.
    return 0;
}

QString frmAbout::VersionText(int major, int minor, int revision)
{
    // "#0" gives at least one digit, while "00" and "0000" pad with zeros: 12, 5 and 3 give
    // "12.05.0003".
    return vb::Format(major, QStringLiteral("#0")) + QLatin1Char('.') + vb::Format(minor, QStringLiteral("00"))
        + QLatin1Char('.') + vb::Format(revision, QStringLiteral("0000"));
}

bool frmAbout::GetKeyValue(const QString &keyName, const QString &valueName, QString *value)
{
    // value is cleared first, so it is empty whenever false comes back; an exception from the
    // registry also becomes false.
    value->clear();
    try {
        const MachineRegistry registry;
        if (!registry.contains(keyName, valueName))
            return false;
        *value = registry.value(keyName, valueName).toString();
        return true;
    } catch (...) {
        return false;
    }
}

void frmAbout::StartSysInfo()
{
    try {
        QString path;
        // The PATH value under kSysInfoKey is tried first. The MSINFO folder under
        // kSysInfoLocationKey is used only when PATH is missing or empty, so a PATH program that
        // fails to start leads to the message without the folder being tried.
        if (GetKeyValue(QString::fromLatin1(kSysInfoKey), QStringLiteral("PATH"), &path) && !path.isEmpty()) {
            if (desktop::startProgram(path))
                return;
        } else if (GetKeyValue(QString::fromLatin1(kSysInfoLocationKey), QStringLiteral("MSINFO"), &path)
                   && !path.isEmpty()) {
            // The folder value names a directory, and the program is started only when that file
            // exists in it.
            const QString program = path + QStringLiteral("/MSINFO32.EXE");
            if (QFileInfo(program).isFile() && desktop::startProgram(program))
                return;
        }
    } catch (...) {
        // Anything that goes wrong ends in the one message below.
    }
    // Reached by every path that did not start a program, exceptions included.
    vb::MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), vb::vbOKOnly);
}
