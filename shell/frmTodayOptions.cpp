/*
 * Edits three settings of the today page kept under modToday::kSection. DoModal reads them into
 * the combo boxes each time it runs, and OK writes them back before ending with 1; Cancel writes
 * nothing and ends with 2. The two day lists hold 1 to 7, with the item index being the day count
 * minus one. The style list is built from the bar-separated CSSAvailable entry, with the stored
 * CSS entry selected.
 */
#include "shell/frmTodayOptions.h"

#include "common/modCommon.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OkCancelRow.h"
#include "shell/modToday.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString section()
{
    return QString::fromLatin1(modToday::kSection);
}

QComboBox *dayList(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    // Item index is days minus one: item 0 is "1", item 6 is "7".
    for (int day = 1; day <= 7; ++day)
        combo->addItem(QString::number(day));
    return combo;
}

// A stored count outside the list shows as 1, so OK never stores a count the page cannot use;
// a stored 0 leaves no entry selected.
void selectDays(QComboBox *combo, const char *key)
{
    bool number = false;
    const int days =
        modCommon::GetRegistryEntry(section(), QString::fromLatin1(key), 1).toString().trimmed().toInt(&number);
    // Stored 5 selects index 4; stored 9, -2 or non-numeric text selects index 0, shown as 1;
    // stored 0 gives index -1.
    combo->setCurrentIndex(number && days >= 0 && days <= combo->count() ? days - 1 : 0);
}

}  // namespace

frmTodayOptions::frmTodayOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTodayOptions"));
    setWindowTitle(QStringLiteral("Options"));

    cboEventDays = dayList(this, "cboEventDays");
    cboTaskDays = dayList(this, "cboTaskDays");
    cboStyle = new QComboBox(this);
    cboStyle->setObjectName(QStringLiteral("cboStyle"));
    cboStyle->setMinimumWidth(180);
    lblEventDays = new QLabel(QStringLiteral("Number of days of events to display:"), this);
    lblEventDays->setObjectName(QStringLiteral("lblEventDays"));
    lblEventDays->setBuddy(cboEventDays);
    lblTaskDays = new QLabel(QStringLiteral("Number of days of tasks to display:"), this);
    lblTaskDays->setObjectName(QStringLiteral("lblTaskDays"));
    lblTaskDays->setBuddy(cboTaskDays);
    lblStyle = new QLabel(QStringLiteral("Color scheme and style:"), this);
    lblStyle->setObjectName(QStringLiteral("lblStyle"));
    lblStyle->setBuddy(cboStyle);
    const ui::OkCancelRow buttons = ui::okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto *fields = new QFormLayout;
    fields->addRow(lblEventDays, cboEventDays);
    fields->addRow(lblTaskDays, cboTaskDays);
    fields->addRow(lblStyle, cboStyle);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmTodayOptions.cmdOK"), [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmTodayOptions.cmdCancel"), [this] { cmdCancel_Click(); }));
}

int frmTodayOptions::DoModal()
{
    // 2 is set first so any way out other than OK leaves the Cancel result.
    ui::setModalResult(this, 2);
    LoadSettings();
    return ui::runModal(this);
}

void frmTodayOptions::LoadSettings()
{
    PopulateStyleCombo();
    selectDays(cboEventDays, "Event Days");
    selectDays(cboTaskDays, "Task Days");
}

void frmTodayOptions::PopulateStyleCombo()
{
    try {
        cboStyle->clear();
        QString available = modCommon::GetRegistryEntry(section(), QStringLiteral("CSSAvailable"),
                                                        QString::fromLatin1(modToday::kDefaultCssAvailable))
                                .toString();
        const QString current =
            modCommon::GetRegistryEntry(section(), QStringLiteral("CSS"), QString::fromLatin1(modToday::kDefaultCss))
                .toString();
        // No entry is selected until add meets the stored scheme.
        cboStyle->setCurrentIndex(-1);
        auto add = [&](const QString &entry) {
            cboStyle->addItem(entry);
            // Each match moves the selection, so with duplicates the last one wins: "A|B|A" with
            // current "A" selects index 2.
            if (entry == current)
                cboStyle->setCurrentIndex(cboStyle->count() - 1);
        };
        qsizetype bar;
        // Each piece before a bar is added, including an empty piece between two bars. "A|B|C"
        // adds A and B here and leaves "C" for the check below, while a trailing bar leaves
        // nothing more to add.
        while ((bar = available.indexOf(QLatin1Char('|'))) >= 0) {
            add(available.left(bar));
            available = available.mid(bar + 1);
        }
        if (!available.isEmpty())
            add(available);
        // A combo box picks its first entry by itself; the stored scheme decides here.
        bool found = false;
        for (int i = 0; i < cboStyle->count(); ++i)
            found = found || cboStyle->itemText(i) == current;
        if (!found)
            cboStyle->setCurrentIndex(-1);
    } catch (...) {
        // On an exception the style list keeps whatever was added before it.
        modCommon::HandleError(QStringLiteral("frmTodayOptions.PopulateStyleCombo"));
    }
}

void frmTodayOptions::cmdOK_Click()
{
    // Index plus one is the day count, so a list with no entry selected stores 0.
    modCommon::SetRegistryEntry(section(), QStringLiteral("Event Days"), cboEventDays->currentIndex() + 1);
    modCommon::SetRegistryEntry(section(), QStringLiteral("Task Days"), cboTaskDays->currentIndex() + 1);
    // With no scheme chosen the stored one stays.
    if (cboStyle->currentIndex() >= 0)
        modCommon::SetRegistryEntry(section(), QStringLiteral("CSS"), cboStyle->currentText());
    // Reached only after all three entries are written, so result 1 means the settings are saved.
    ui::endModal(this, 1);
}

void frmTodayOptions::cmdCancel_Click()
{
    ui::endModal(this, 2);
}
