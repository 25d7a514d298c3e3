/*
 * Shows one randomly chosen line of a text file as the tip of the day. DoModal returns at once
 * when there is no application object or its ShowTips option is 0. Otherwise it seeds the shared
 * random generator and loads the file from the program folder, or, if that fails, explains how to
 * create it. LoadTips fills m_tips and shows a first tip; Next Tip picks another at random. The
 * check box writes ShowTips as soon as it is clicked, not on OK.
 */
#include "shell/frmTips.h"

#include "common/modCommon.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsOptions.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QRandomGenerator &generator()
{
    // One generator for the whole program, seeded anew in each DoModal before any tip is picked.
    static QRandomGenerator g;
    return g;
}

}  // namespace

frmTips::frmTips(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTips"));
    setWindowTitle(QStringLiteral("Tip of the Day"));

    imgTip = new QLabel(this);
    imgTip->setObjectName(QStringLiteral("imgTip"));
    imgTip->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(40, 40));
    imgTip->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lblHeading = new QLabel(QStringLiteral("Did you know..."), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont heading = lblHeading->font();
    heading.setPointSize(heading.pointSize() + 4);
    heading.setBold(true);
    lblHeading->setFont(heading);
    lblTipText = new QLabel(this);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblTipText->setMinimumSize(320, 110);
    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("&Show Tips at Startup"), this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    cmdNextTip = new QPushButton(QStringLiteral("&Next Tip"), this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    cmdNextTip->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto *text = new QVBoxLayout;
    text->addWidget(lblHeading);
    text->addWidget(lblTipText, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(imgTip);
    body->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkLoadTipsAtStartup);
    buttons->addStretch(1);
    buttons->addWidget(cmdNextTip);
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdNextTip, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmTips.cmdNextTip"), [this] { DoNextTip(); }));
    connect(chkLoadTipsAtStartup, &QCheckBox::clicked, this,
            vb::guard(QStringLiteral("frmTips.chkLoadTipsAtStartup"), [this] {
                // Stored at once as 1 or 0; with no application object the click changes only the
                // box.
                if (modCommon::g_objApp)
                    modCommon::g_objApp->Options()->setShowTips(chkLoadTipsAtStartup->isChecked() ? 1 : 0);
            }));
}

int frmTips::DoModal()
{
    const auto &app = modCommon::g_objApp;
    // The window is never shown in that case; the result is 0 either way.
    if (!app || app->Options()->ShowTips() == 0)
        return 0;
    chkLoadTipsAtStartup->setChecked(true);
    // Seeded with the clock's milliseconds cut to 32 bits, so runs started at different times tend
    // to show different tips.
    generator().seed(quint32(Clock::now().toMSecsSinceEpoch()));
    const QString file = QString::fromLatin1(kTipsFile);
    if (!LoadTips(Paths::programFolder() + QLatin1Char('/') + file)) {
        lblTipText->setText(QStringLiteral("That the ") + file + QStringLiteral(" file was not found? ")
                            + QStringLiteral("\n\n") + QStringLiteral("Create a text file named ") + file
                            + QStringLiteral(" using NotePad with 1 tip per line. ")
                            + QStringLiteral("Then place it in the same directory as the application. "));
    }
    ui::runModal(this);
    return 0;
}

bool frmTips::LoadTips(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QString text = QString::fromUtf8(bytes);
    // Windows line ends become plain ones and one final line end is dropped, so "a\r\nb\r\n" gives
    // the two tips "a" and "b" with no empty last tip. Blank lines inside the file still become
    // empty tips.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // An empty file adds no tips yet still counts as loaded. m_tips is appended to, so a second
    // load adds to the first.
    if (!bytes.isEmpty())
        m_tips += text.split(QLatin1Char('\n'));
    DoNextTip();
    return true;
}

void frmTips::DoNextTip()
{
    if (!m_tips.isEmpty())
        m_currentTip = int(generator().bounded(m_tips.size())) + 1;
    DisplayCurrentTip();
}

void frmTips::DisplayCurrentTip()
{
    // With no tips or a number out of range the label keeps its current text.
    if (m_tips.isEmpty() || m_currentTip < 1 || m_currentTip > m_tips.size())
        return;
    lblTipText->setText(m_tips.at(m_currentTip - 1));
}
