/*
 * Builds a dialog's OK and Cancel buttons with fixed object names and returns them together with a
 * box layout that is not yet placed. An event filter on the dialog turns an Escape that reaches
 * the dialog itself into a click on Cancel, so Escape runs whatever the dialog wired to Cancel
 * rather than QDialog's reject.
 */
#include "platform/ui/OkCancelRow.h"

#include <QBoxLayout>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {

// Sees the Escape presses that reach the dialog itself, that is the ones no control inside
// handled (an open cell editor or list keeps its own Escape), where QDialog would reject().
class EscapeClicksCancel : public QObject {
public:
    // Parented to the dialog, so it is deleted with it; the QPointer becomes null if Cancel is
    // deleted first.
    EscapeClicksCancel(QDialog *dialog, QPushButton *cancel) : QObject(dialog), m_cancel(cancel) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only an unmodified Escape addressed to the dialog itself is taken; keys sent to child
        // widgets pass through to them.
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || watched != parent())
            return false;
        if (m_cancel && m_cancel->isEnabled() && m_cancel->isVisible())
            m_cancel->click();
        // The key is consumed even when Cancel is disabled or hidden, so QDialog never rejects on
        // its own.
        return true;
    }

private:
    QPointer<QPushButton> m_cancel;
};

QPushButton *button(QDialog *dialog, const QString &caption, const QString &name)
{
    auto *b = new QPushButton(caption, dialog);
    b->setObjectName(name);
    return b;
}

}  // namespace

namespace ui {

OkCancelRow okCancelRow(QDialog *dialog, Qt::Orientation orientation)
{
    OkCancelRow row;
    row.ok = button(dialog, QStringLiteral("&OK"), QStringLiteral("cmdOK"));
    // As the default button, OK is clicked by Enter.
    row.ok->setDefault(true);
    row.cancel = button(dialog, QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"));
    dialog->installEventFilter(new EscapeClicksCancel(dialog, row.cancel));

    // The stretch comes before the buttons in a row, pushing them right, and after them in a
    // column, keeping them at the top.
    if (orientation == Qt::Horizontal) {
        row.layout = new QHBoxLayout;
        row.layout->addStretch(1);
        row.layout->addWidget(row.ok);
        row.layout->addWidget(row.cancel);
    } else {
        row.layout = new QVBoxLayout;
        row.layout->addWidget(row.ok);
        row.layout->addWidget(row.cancel);
        row.layout->addStretch(1);
    }
    return row;
}

}  // namespace ui
