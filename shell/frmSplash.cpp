#include "shell/frmSplash.h"

#include "common/ProgramIcons.h"
#include "platform/ui/MessageBox.h"
#include "shell/AppInfo.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

// Every label is centred in Arial and is bold only where asked.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int pointSize, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Arial"), pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A plain drawn logo: a plate and cutlery in the program's colours.

}  // namespace

frmSplash::frmSplash(QWidget *parent)
    // Not kept on top: the sign-in dialog and every message box must be able to cover it.
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(ui::applicationTitle());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xfb, 0xf8, 0xf2));
    pal.setColor(QPalette::WindowText, QColor(0x2b, 0x2b, 0x2b));
    setPalette(pal);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(ProgramIcons::Logo(96));
    imgLogo->setAlignment(Qt::AlignCenter);

    lblProductName = makeLabel(this, "lblProductName", ui::applicationTitle(), 26, true);
    lblProductDesc = makeLabel(this, "lblProductDesc", QStringLiteral("Catering And Event Management Software"), 12);
    lblCompanyProduct = makeLabel(this, "lblCompanyProduct", AppInfo::CompanyName(), 10);
    lblPlatform = makeLabel(this, "lblPlatform", PlatformText(), 10);
    lblVersion = makeLabel(this, "lblVersion", VersionText(), 10);
    lblCopyright = makeLabel(this, "lblCopyright", AppInfo::LegalCopyright(), 8);
    lblCompany = makeLabel(this, "lblCompany", AppInfo::CompanyName(), 8);

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::HLine);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(36, 28, 36, 24);
    layout->setSpacing(6);
    layout->addWidget(lblCompanyProduct);
    layout->addWidget(imgLogo);
    layout->addWidget(lblProductName);
    layout->addWidget(lblProductDesc);
    layout->addSpacing(10);
    layout->addWidget(lblPlatform);
    layout->addWidget(lblVersion);
    layout->addWidget(frame);
    layout->addWidget(lblCopyright);
    layout->addWidget(lblCompany);
    // Fixes the size to the layout's preferred size, widened to 460 pixels when narrower; the
    // height is whatever the content needs.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

QString frmSplash::PlatformText()
{
    QString system = QSysInfo::kernelType();
    // kernelType gives a lowercase name. "linux" becomes "Linux", and any other non-empty name
    // only has its first letter capitalised, e.g. "darwin" becomes "Darwin".
    if (system == QLatin1String("linux"))
        system = QStringLiteral("Linux");
    else if (!system.isEmpty())
        system[0] = system.at(0).toUpper();
    // QSysInfo::WordSize is the pointer size in bits, so this reads 32 or 64.
    return QStringLiteral("For %1-Bit %2").arg(QSysInfo::WordSize).arg(system);
}

QString frmSplash::VersionText()
{
    return QStringLiteral("Version %1.%2.%3").arg(AppInfo::Major()).arg(AppInfo::Minor()).arg(AppInfo::Revision());
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    // Accepting keeps the key from travelling to the parent before the window closes.
    event->accept();
    close();
}
