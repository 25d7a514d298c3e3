/*
 * Carries out the entry points that other programs call on Room Viewer. RoomViewerApp answers
 * whether the program counts as installed on this machine and shows its about box.
 * RoomViewerDiagram::Create fills a RoomDiagram from the event texts and passes it to writeNewFile
 * under one name after another until one is free. Open brings forward a window already showing the
 * file, or reads the file with readFile and turns each ReadProblem into a message box; otherwise
 * it gives the diagram to a new window. Create's failures reach the caller as AppError with
 * kPathFileAccessError, and Open's as a message and nullptr.
 */
#include "platform/roomviewer/RoomViewer.h"

#include "platform/roomviewer/RoomDiagram.h"
#include "platform/roomviewer/frmRoomDiagram.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Paths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace roomviewer {

namespace {

// The code of every AppError that Create throws.
constexpr std::int32_t kPathFileAccessError = 75;
// How many "-n" names New Diagram tries before it gives up.
constexpr int kMaxNameTries = 999;

class RoomViewerAbout : public QDialog {
public:
    explicit RoomViewerAbout(QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("frmRoomViewerAbout"));
        // Only a title and a close button: no minimise or maximise buttons.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setWindowTitle(QStringLiteral("About ") + programName());
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("picIcon"));
        picture->setPixmap(diagramIcon().pixmap(48, 48));
        picture->setAlignment(Qt::AlignTop);
        auto *name = new QLabel(programName(), this);
        name->setObjectName(QStringLiteral("lblProgram"));
        QFont big = name->font();
        // For example, a 9-point font becomes 13.5 points.
        big.setPointSizeF(big.pointSizeF() * 1.5);
        big.setBold(true);
        name->setFont(big);
        auto *version = new QLabel(QStringLiteral("Version ") + programVersion(), this);
        version->setObjectName(QStringLiteral("lblVersion"));
        auto *purpose = new QLabel(QStringLiteral("Room diagrams for catering events: tables, chairs and labels\n"
                                                  "placed in a room, kept in \".rv4\" files."),
                                   this);
        purpose->setObjectName(QStringLiteral("lblPurpose"));
        auto *buttons = new QDialogButtonBox(this);
        QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("cmdOK"));
        ok->setDefault(true);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

        auto *texts = new QVBoxLayout;
        texts->addWidget(name);
        texts->addWidget(version);
        texts->addSpacing(8);
        texts->addWidget(purpose);
        auto *top = new QHBoxLayout;
        top->addWidget(picture);
        top->addSpacing(12);
        top->addLayout(texts, 1);
        auto *l = new QVBoxLayout(this);
        l->addLayout(top);
        l->addSpacing(8);
        l->addWidget(buttons);
        // Fixes the dialog at its layout's size hint, so it cannot be resized.
        l->setSizeConstraint(QLayout::SetFixedSize);
    }
};

bool isNo(const QString &text)
{
    // Case and surrounding spaces are ignored: " No " counts as no, while anything else, including
    // an empty value or "2", counts as yes.
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("0") || t == QLatin1String("no") || t == QLatin1String("false");
}

}  // namespace

QString programName()
{
    return QStringLiteral("Room Viewer®");
}

QString programVersion()
{
    return QStringLiteral("4.0");
}

QString messageTitle()
{
    return QStringLiteral("Room Viewer");
}

bool RoomViewerApp::Installed() const
{
    const QVariant v =
        MachineRegistry().value(QString::fromLatin1(kRegistrationPath), QString::fromLatin1(kInstalledValue));
    // A value that is absent reads as installed; only 0, no or false switch Room Viewer off.
    return !v.isValid() || !isNo(v.toString());
}

void RoomViewerApp::ShowAbout()
{
    // Sits above the topmost modal dialog when there is one, otherwise above the active window,
    // which may be null.
    RoomViewerAbout about(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                            : QApplication::activeWindow());
    ui::runModal(&about);
}

QString RoomViewerDiagram::Create(const QString &path, const QString &eventName, const QString &accountName,
                                  const QString &eventDate, const QString &startTime)
{
    RoomDiagram diagram;
    // Cut to the same length that reading keeps, so a file written here reads back unchanged.
    diagram.eventName = eventName.left(kMaxTextLength);
    diagram.accountName = accountName.left(kMaxTextLength);
    diagram.eventDate = eventDate.left(kMaxTextLength);
    diagram.startTime = startTime.left(kMaxTextLength);
    // The name as written: the system resolves ".." after a link to a folder, no cleaning of the text.
    const QString &base = path;
    // n = 1 tries path + ".rv4", n = 2 tries path + "-2.rv4", and so on up to "-999.rv4".
    for (int n = 1; n <= kMaxNameTries; ++n) {
        const QString candidate =
            base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QString::fromLatin1(kExtension);
        bool exists = false;
        QString error;
        if (writeNewFile(candidate, diagram, &exists, &error))
            return candidate;
        // Any failure other than a taken name stops at once; trimmed drops the trailing space left
        // when error is empty.
        if (!exists)
            throw AppError(kPathFileAccessError,
                           QStringLiteral("The room diagram %1 could not be written. %2")
                               .arg(QDir::toNativeSeparators(candidate), error)
                               .trimmed());
    }
    // Reached only when all 999 names were taken.
    throw AppError(
        kPathFileAccessError,
        QStringLiteral("No free name was left for a new room diagram beside %1.").arg(QDir::toNativeSeparators(base)));
}

frmRoomDiagram *RoomViewerDiagram::Open(const QString &path)
{
    // A window already showing this path is brought forward without reading the file again.
    if (frmRoomDiagram *open = frmRoomDiagram::findOpen(path)) {
        open->comeToFront(QApplication::activeModalWidget());
        return open;
    }
    const ReadResult read = readFile(path);
    const QString shown = QDir::toNativeSeparators(path);
    QString message;
    // Every problem except None sets a message; None leaves it empty and the window opens.
    switch (read.problem) {
    case ReadProblem::None:
        break;
    case ReadProblem::Missing:
        message = QStringLiteral("The room diagram \"%1\" could not be found.").arg(shown);
        break;
    case ReadProblem::Unreadable:
        message = QStringLiteral("The room diagram \"%1\" could not be read.\n%2").arg(shown, read.detail);
        break;
    case ReadProblem::Foreign:
        message = QStringLiteral("\"%1\" is not a Room Viewer diagram.").arg(shown);
        break;
    case ReadProblem::Damaged:
        message =
            QStringLiteral("The room diagram \"%1\" is damaged and could not be read.\n%2").arg(shown, read.detail);
        break;
    case ReadProblem::TooLarge:
        message = QStringLiteral("The room diagram \"%1\" is too large to be opened.\n%2").arg(shown, read.detail);
        break;
    }
    if (!message.isEmpty()) {
        vb::MsgBox(message, vb::vbOKOnly | vb::vbExclamation, messageTitle());
        return nullptr;
    }
    // Parented to the active modal widget, or to none when no modal widget is active.
    auto *window = new frmRoomDiagram(QApplication::activeModalWidget());
    // Given the absolute name, the same form writeNewFile uses for the file.
    window->setDiagram(Paths::absoluteName(path), read.diagram);
    window->comeToFront(nullptr);
    return window;
}

QIcon diagramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawn on a 16-unit grid; at 32 pixels each unit is 2 pixels and at 48 pixels each unit
        // is 3.
        p.scale(size / 16.0, size / 16.0);
        // A room with a round table and two chairs.
        p.setPen(QPen(QColor(0x33, 0x44, 0x66), 1.2));
        p.setBrush(QColor(0xf4, 0xf1, 0xe8));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(QColor(0x6b, 0x45, 0x1e), 1));
        p.setBrush(QColor(0xd9, 0xa4, 0x5b));
        p.drawEllipse(QPointF(8, 8), 3.3, 3.3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x55, 0x66, 0x88));
        p.drawRect(QRectF(3.2, 7, 1.6, 2));
        p.drawRect(QRectF(11.2, 7, 1.6, 2));
        // Painting must end before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace roomviewer
