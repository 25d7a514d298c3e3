#include "shell/Placeholders.h"

#include "ftora700/clsDocument.h"
#include "ftora700/clsEvent.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "shell/clsIChildForm.h"
#include "shell/clsIObjectDialog.h"
#include "shell/frmMain.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNotYet = QStringLiteral("This part of FEASTORA is not available in this release.");

// ---------------------------------------------------------------- views

class PlaceholderView : public QWidget, public clsIChildForm {
public:
    PlaceholderView(const QString &title, QWidget *parent) : QWidget(parent)
    {
        auto *heading = new QLabel(title, this);
        heading->setObjectName(QStringLiteral("lblPlaceholderTitle"));
        QFont font = heading->font();
        font.setPointSize(font.pointSize() + 8);
        font.setBold(true);
        heading->setFont(font);
        heading->setAlignment(Qt::AlignCenter);
        auto *note = new QLabel(kNotYet, this);
        note->setObjectName(QStringLiteral("lblPlaceholder"));
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        auto *layout = new QVBoxLayout(this);
        layout->addStretch(1);
        layout->addWidget(heading);
        layout->addWidget(note);
        layout->addStretch(2);
    }

    // Nothing to act on: every document command is off, the context menu's own entries hidden.
    void Display(frmMain *objHost) override
    {
        for (const char *name : {"New", "Edit", "Copy", "Delete", "Print", "Refresh", "Grouping", "Filtering",
                                 "AutoPreview", "Customize"})
            objHost->SetMenuItemStates(QString::fromLatin1(name), false, true);
        for (const char *name : {"PopupSeparator2", "CreateAccount", "PopupSeparator3", "ComposeMail", "GoToWeb",
                                 "PopupSeparator4", "WriteLetter"})
            objHost->SetMenuItemStates(QString::fromLatin1(name), false, false);
        show();
    }
};

// ---------------------------------------------------------------- dialogs

class PlaceholderDialog : public QDialog {
public:
    PlaceholderDialog(const QString &caption, QWidget *parent) : QDialog(parent)
    {
        setWindowTitle(caption);
        auto *note = new QLabel(kNotYet, this);
        note->setObjectName(QStringLiteral("lblPlaceholder"));
        note->setWordWrap(true);
        m_layout = new QVBoxLayout(this);
        m_layout->addWidget(note);
        m_buttons = new QDialogButtonBox(this);
        auto *close = m_buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
        close->setObjectName(QStringLiteral("cmdClose"));
        connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        m_layout->addWidget(m_buttons);
        resize(380, 140);
    }

    // A line of what the stand-in stands for, above its buttons.
    void addText(const QString &name, const QString &text)
    {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_layout->insertWidget(m_layout->count() - 1, label);
    }

protected:
    QVBoxLayout *m_layout;
    QDialogButtonBox *m_buttons;
};

template <class T>
class PlaceholderObjectDialog : public PlaceholderDialog, public clsIObjectDialog<T> {
public:
    using PlaceholderDialog::PlaceholderDialog;
    void SetObject(std::shared_ptr<T> object) override { m_object = std::move(object); }
    int DoModal() override { return ui::runModal(this); }

protected:
    std::shared_ptr<T> m_object;
};

// The print dialog until its own window arrives: lists the event numbers it was given.
class PlaceholderPrint : public PlaceholderDialog, public clsIPrintDialog {
public:
    explicit PlaceholderPrint(QWidget *parent) : PlaceholderDialog(QStringLiteral("Print"), parent)
    {
        lblEvents = new QLabel(this);
        lblEvents->setObjectName(QStringLiteral("lblEvents"));
        m_layout->insertWidget(1, lblEvents);
    }
    void SetEventNumCollection(const QList<double> &eventNums) override
    {
        QStringList numbers;
        for (double n : eventNums)
            numbers << QString::number(n, 'f', 0);
        lblEvents->setText(QStringLiteral("Events: ") + numbers.join(QStringLiteral(", ")));
    }
    int DoModal() override
    {
        ui::runModal(this);
        return 0;
    }

private:
    QLabel *lblEvents;
};

struct Stand {
    QString caption;
    std::function<QWidget *(const QString &caption, QWidget *parent)> make;
};

QWidget *makeView(const QString &caption, QWidget *parent)
{
    return new PlaceholderView(caption, parent);
}

template <class T>
QWidget *makeDialog(const QString &caption, QWidget *parent)
{
    return new PlaceholderObjectDialog<T>(caption, parent);
}

const QHash<QString, Stand> &stands()
{
    static const QHash<QString, Stand> map = {
        {QStringLiteral("frmLogo"), {QStringLiteral("Home"), makeView}},
        {QStringLiteral("frmReservations"), {QStringLiteral("Reservations"), makeView}},
        {QStringLiteral("frmReports"), {QStringLiteral("Reports"), makeDialog<clsDocument>}},
        {QStringLiteral("frmPrint"),
         {QStringLiteral("Print"), [](const QString &, QWidget *parent) -> QWidget * {
              return new PlaceholderPrint(parent);
          }}},
    };
    return map;
}

}

namespace Placeholders {

QWidget *Create(const QString &formName, QWidget *parent)
{
    const auto it = stands().constFind(formName);
    if (it == stands().cend())
        return nullptr;
    QWidget *window = it->make(it->caption, parent);
    window->setObjectName(formName);
    return window;
}

bool Has(const QString &formName)
{
    return stands().contains(formName);
}

}
