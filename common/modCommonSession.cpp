#include "common/modCommonSession.h"

#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "ftora700/Permissions.h"
#include "ftora700/clsAlarms.h"
#include "ftora700/clsApplication.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QScreen>

#include <memory>
#include <vector>

namespace modCommon {

namespace {

constexpr qint64 kCatchUpSeconds = 60 * 60;

struct AlarmCheck {
    QDateTime lastMinute;  // the last minute checked (seconds zeroed)
    bool running = false;
    bool deferred = false;
};

AlarmCheck &alarmCheck()
{
    static AlarmCheck state;
    return state;
}

QDateTime minuteOf(const QDateTime &t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
}

clsApplication &app()
{
    if (!g_objApp)
        throw AppError(AppError::kObjectVariableNotSet,
                       QStringLiteral("Object variable or With block variable not set"));
    return *g_objApp;
}

// The minutes from the one after the last checked up to now; only now when the
// last check is unknown, in the future or too long ago.
QList<QDateTime> minutesToCheck(const QDateTime &now)
{
    const QDateTime current = minuteOf(now);
    const QDateTime last = alarmCheck().lastMinute;
    QList<QDateTime> minutes;
    if (!last.isValid() || last >= current || last.secsTo(current) > kCatchUpSeconds) {
        if (!last.isValid() || last != current)
            minutes.append(current);
        return minutes;
    }
    for (QDateTime m = last.addSecs(60); m <= current; m = m.addSecs(60))
        minutes.append(m);
    return minutes;
}

void openReminder(const std::shared_ptr<clsAlarm> &alarm)
{
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmAlarm"), nullptr));
    auto *dialog = modForms::As<clsIObjectDialog<clsAlarm>>(window.get());
    dialog->SetObject(alarm);
    dialog->DoModal();
}

}  // namespace

bool DoLogin()
{
    bool signedIn = false;
    {
        // The sign-in dialog belongs to the program's start, which registers it.
        std::unique_ptr<QWidget> login(modForms::CreateForm(QStringLiteral("frmLogin")));
        auto *dialog = modForms::As<clsIObjectDialog<clsUser>>(login.get());
        dialog->SetObject(app().CurrentUser());
        // Below the splash, which stays up while the user signs in.
        if (const QRect splash = Splash().geometry ? Splash().geometry() : QRect(); !splash.isEmpty()) {
            const QRect below(QPoint(splash.center().x() - login->width() / 2, splash.bottom() + 16), login->size());
            const QScreen *screen = QGuiApplication::primaryScreen();
            if (screen && screen->availableGeometry().contains(below))
                login->move(below.topLeft());
        }
        signedIn = dialog->DoModal() == 1;
        QApplication::processEvents();
    }
    return signedIn;
}

int GetUserPermission(const QString &area)
{
    return ::GetUserPermission(app(), area);
}

bool IsComponentInstalled(const QString &progId)
{
    // A registration alone is not enough: its library or program may be gone.
    try {
        com::createObject(progId);  // released at once
        return true;
    } catch (...) {
        return false;
    }
}

void ShowAbout()
{
    std::unique_ptr<QWidget> about(modForms::CreateForm(QStringLiteral("frmAbout")));
    ui::runModal(about.get());
}

void ReloadAlarms()
{
    g_colAlarms.reset();
    auto alarms = std::make_shared<clsAlarms>();
    g_colAlarms = alarms;
    alarms->Load();
}

void ResetAlarmCheck()
{
    alarmCheck() = AlarmCheck();
}

void CheckAlarms()
{
    AlarmCheck &state = alarmCheck();
    if (state.running) {
        state.deferred = true;  // taken up when the open reminder windows are closed
        return;
    }
    state.running = true;
    struct Done {
        AlarmCheck &s;
        ~Done() { s.running = false; }
    } done{state};

    do {
        state.deferred = false;
        for (const QDateTime &minute : minutesToCheck(Clock::now())) {
            state.lastMinute = minute;
            const QString due = vb::Format(minute, QStringLiteral("hh:nn AM/PM"));
            // A copy: a reload while a reminder window is open replaces the list, not this loop.
            std::vector<std::shared_ptr<clsAlarm>> alarms;
            if (const std::shared_ptr<clsAlarms> list = g_colAlarms)
                for (const auto &alarm : *list)
                    alarms.push_back(alarm);
            for (const auto &alarm : alarms)
                if (alarm && alarm->AlarmTime() == due)
                    openReminder(alarm);
        }
    } while (state.deferred);
}

}  // namespace modCommon
