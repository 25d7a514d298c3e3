/*
 * Shows one clsAlarm as a modal reminder and lets the user dismiss or snooze it. DoModal clears
 * the form, reloads the snooze choices, shows the description, then starts two timers: timPlay
 * fires once after 250 ms to play the alarm's sound file, and timUnload ends the dialog after 45
 * seconds. Close calls Dismiss and Snooze calls Snooze with the chosen row's interval code and
 * count; both then go through unload, which stops the timers and ends the dialog with 0. Each
 * handler is wrapped by vb::guard under its own name.
 */
#include "editors/frmAlarm.h"

#include "ftora700/clsAlarm.h"
#include "platform/controls/ListCombo.h"
#include "platform/runtime/Guard.h"
#include "platform/sound/Sound.h"
#include "platform/ui/ModalRunner.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmAlarm::frmAlarm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAlarm"));
    setWindowTitle(QStringLiteral("Task Reminder"));

    auto *caption = new QLabel(QStringLiteral("Task Description:"), this);
    caption->setObjectName(QStringLiteral("lblTaskDescription"));
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setMinimumWidth(320);
    QFont bold = lblDescription->font();
    bold.setBold(true);
    lblDescription->setFont(bold);
    acboSnooze = new ListCombo(this);
    acboSnooze->setObjectName(QStringLiteral("acboSnooze"));
    // Column 0 holds the interval code and column 1 the count, both hidden; only the caption in
    // column 2 is shown, and Snooze reads the hidden two.
    acboSnooze->SetColumns(3);
    acboSnooze->SetColumnHidden(0, true);
    acboSnooze->SetColumnHidden(1, true);
    acboSnooze->SetTextColumn(2);
    auto *snoozeCaption = new QLabel(QStringLiteral("Click Snooze to be reminded again in:"), this);
    snoozeCaption->setObjectName(QStringLiteral("lblSnooze"));
    snoozeCaption->setBuddy(acboSnooze);

    cmdSnooze = new QPushButton(QStringLiteral("&Snooze"), this);
    cmdSnooze->setObjectName(QStringLiteral("cmdSnooze"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    cmdOpen = new QPushButton(QStringLiteral("&Open"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setEnabled(false);  // it has nothing to open
    timPlay = new QTimer(this);
    timPlay->setObjectName(QStringLiteral("timPlay"));
    // 250 ms; the timeout handler stops it, so the sound plays at most once per DoModal.
    timPlay->setInterval(250);
    timUnload = new QTimer(this);
    timUnload->setObjectName(QStringLiteral("timUnload"));
    // 45000 ms, that is 45 seconds, after which unload closes the window without touching the
    // alarm.
    timUnload->setInterval(45000);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(lblDescription);
    layout->addSpacing(8);
    layout->addWidget(snoozeCaption);
    auto *row = new QHBoxLayout;
    row->addWidget(acboSnooze, 1);
    row->addWidget(cmdSnooze);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdClose);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(timPlay, &QTimer::timeout, this, vb::guard(QStringLiteral("frmAlarm.timPlay"), [this] {
                // Stopped before playing, which makes the repeating timer fire only once.
                timPlay->stop();
                PlaySound();
            }));
    // The timeout calls neither Dismiss nor Snooze, so the alarm is left as it was.
    connect(timUnload, &QTimer::timeout, this, vb::guard(QStringLiteral("frmAlarm.timUnload"), [this] { unload(); }));
    // A failed Dismiss or Snooze is reported and the window stays, so the user can try again.
    connect(cmdClose, &QPushButton::clicked, this, vb::guard(QStringLiteral("frmAlarm.cmdClose"), [this] {
                // Without an object the window still closes, with nothing dismissed.
                if (m_objThis)
                    m_objThis->Dismiss();
                unload();
            }));
    connect(cmdSnooze, &QPushButton::clicked, this, vb::guard(QStringLiteral("frmAlarm.cmdSnooze"), [this] {
                const int row = acboSnooze->ListIndex();
                // With no row chosen, Snooze does nothing and the window stays.
                if (row < 0)
                    return;
                if (m_objThis)
                    m_objThis->Snooze(acboSnooze->ColText(row, 0), acboSnooze->ColText(row, 1).toInt());
                unload();
            }));
}

void frmAlarm::SetObject(std::shared_ptr<clsAlarm> object)
{
    m_objThis = std::move(object);
}

int frmAlarm::DoModal()
{
    ClearForm();
    DisplayObject();
    timPlay->start();
    timUnload->start();
    ui::runModal(this);
    // Stopped again here for every way the dialog can end, so no timeout fires after it returns.
    timPlay->stop();
    timUnload->stop();
    // The result is always 0, whichever button or timer ended the dialog.
    return 0;
}

void frmAlarm::ClearForm()
{
    lblDescription->clear();
    LoadSnoozeList();
}

void frmAlarm::LoadSnoozeList()
{
    // Ten fixed rows; the first becomes n, 5 and 5 minutes in the combo's three columns.
    static const struct {
        const char *interval;
        int count;
        const char *caption;
    } rows[] = {
        {"n", 5, "5 minutes"}, {"n", 10, "10 minutes"}, {"n", 15, "15 minutes"}, {"n", 30, "30 minutes"},
        {"h", 1, "1 hour"},    {"h", 2, "2 hours"},     {"h", 4, "4 hours"},     {"h", 8, "8 hours"},
        {"ww", 1, "1 week"},   {"ww", 2, "2 weeks"},
    };
    // Cleared first, so a repeated DoModal does not add the rows twice.
    acboSnooze->Clear();
    for (const auto &r : rows)
        acboSnooze->AddItem(
            QStringLiteral("%1\t%2\t%3").arg(QLatin1String(r.interval)).arg(r.count).arg(QLatin1String(r.caption)));
    // Preselects 5 minutes, so Snooze works without a choice being made.
    acboSnooze->SetListIndex(0);
}

void frmAlarm::DisplayObject()
{
    if (m_objThis)
        lblDescription->setText(m_objThis->Description());
}

void frmAlarm::PlaySound()
{
    if (m_objThis)
        sound::PlayWaveFile(m_objThis->SoundFile());
}

void frmAlarm::unload()
{
    timPlay->stop();
    timUnload->stop();
    // Both timers stop before the dialog ends.
    ui::endModal(this, 0);
}

void frmAlarm::keyPressEvent(QKeyEvent *event)
{
    // Esc means nothing here: the reminder is answered by a button or left to time out.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAlarm::closeEvent(QCloseEvent *event)
{
    // The close box leaves the reminder as it is.
    timPlay->stop();
    timUnload->stop();
    // The close box also ends with 0, the same result unload gives.
    ui::setModalResult(this, 0);
    event->accept();
}
