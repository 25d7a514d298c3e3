#pragma once

// Screenshots for the developer tools: the whole screen of the X server the tool runs on
// (import -window root), one PNG per shot in the folder the tool was given.

#include "common/clsIChildForm.h"
#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "dao/Database.h"
#include "ftora700/clsApplication.h"
#include "platform/controls/IndexTab.h"
#include "platform/ui/ModalRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QPixmap>
#include <QPoint>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>

namespace shotkit {

// The folder the shots go to.
inline QString &folder()
{
    static QString f = QStringLiteral("shots");
    return f;
}

// How long settle waits when not told.
inline int &pauseMs()
{
    static int ms = 400;
    return ms;
}

// Takes the shot folder from the first argument, if any, and makes it.
inline void start(int argc, char **argv)
{
    if (argc > 1)
        folder() = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder());
}

// The library on the database of the program folder (FEASTORA_HOME), failures reported as
// the program reports them.
inline void openLibrary()
{
    modCommon::InstallErrorReporter();
    modCommon::g_objApp = std::make_shared<clsApplication>();
    modCommon::g_objApp->Initialize(QString());
}

// A statement on the library's database, for sample rows; the number the last insert gave.
inline void exec(const QString &sql, const QVariantList &params = {})
{
    modCommon::g_objApp->database().execute(sql, params);
}
inline qint64 lastNumber()
{
    return modCommon::g_objApp->database().lastAutoNumber();
}

// The host of a view shown alone: its reports go nowhere.
class QuietHost : public ViewHost {
public:
    void SetMenuItemStates(const QString &, bool, bool) override {}
    void DisplayPopupMenu() override {}
};

// Lets the window manager and the windows paint.
inline void settle(int ms = pauseMs())
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline void shoot(const QString &name)
{
    settle();
    const QString file = folder() + QLatin1Char('/') + name + QStringLiteral(".png");
    // Without ImageMagick's import the screen is grabbed through Qt.
    if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}) != 0)
        if (QScreen *screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(file);
    std::printf("%s\n", qPrintable(file));
}

// The window in front, then a shot.
inline void shoot(QWidget *w, const QString &name)
{
    w->raise();
    w->activateWindow();
    shoot(name);
}

// A real click of the mouse button (1 left, 3 right) at a point of the screen, through xdotool.
inline void click(const QPoint &at, int button)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("click"), QString::number(button)});
}

// Real keys for the window that has the focus, through xdotool: text typed, or one key by its
// X name ("Tab", "Return").
inline void typeText(const QString &text)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    settle(200);
}
inline void pressKey(const QString &key)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
    settle(200);
}

// Shows the window and every page of its first tab strip, one shot each, then hides it.
inline void everyPage(QWidget *w, const QString &name)
{
    w->raise();
    w->activateWindow();
    auto *tabs = w->findChild<IndexTab *>();
    if (!tabs) {
        shoot(name);
    } else {
        for (int i = 0; i < tabs->NumTabs(); ++i) {
            tabs->SetCurrTab(i);
            shoot(QStringLiteral("%1-%2").arg(name).arg(i + 1));
        }
    }
    w->hide();
}

// Runs the modal window form with steps in place of the user: doModal opens it.
inline void withHook(const QString &form, const std::function<void(QWidget *)> &steps,
                     const std::function<void()> &doModal)
{
    ui::setModalHook(form, steps);
    doModal();
    ui::setModalHook(form, {});
}

// Answers the next message box with button, as the user would, once it is up and shot under
// name; a box that has not come within a few seconds is left alone.
inline void answerNextBox(QMessageBox::StandardButton button, const QString &name)
{
    auto *poll = new QTimer;
    poll->setInterval(100);
    auto tries = std::make_shared<int>(50);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, button, name] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box && --*tries > 0)
            return;
        poll->stop();
        poll->deleteLater();
        if (!box) {
            std::printf("no message box came for %s\n", qPrintable(name));
            return;
        }
        shoot(box, name);
        // A box without that button (a failure where a question was awaited) takes its default.
        QAbstractButton *b = box->button(button);
        if (!b)
            b = box->defaultButton();
        if (b)
            b->click();
    });
    poll->start();
}

// Opens the record window form on object; steps run in place of the user. beforeModal gets
// the window before it is given the object.
template <class T>
void openRecord(const QString &form, std::shared_ptr<T> object, const std::function<void(QWidget *)> &steps,
                const std::function<void(QWidget *)> &beforeModal = {})
{
    std::unique_ptr<QWidget> w(modForms::CreateForm(form));
    if (beforeModal)
        beforeModal(w.get());
    withHook(form, steps, [&] {
        auto *dialog = modForms::As<clsIObjectDialog<T>>(w.get());
        dialog->SetObject(std::move(object));
        dialog->DoModal();
    });
}

}  // namespace shotkit
