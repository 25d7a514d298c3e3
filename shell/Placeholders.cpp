#include "shell/Placeholders.h"

#include "shell/clsIChildForm.h"
#include "shell/frmMain.h"

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>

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
        // A stretch of 1 above and 2 below puts the text somewhat above the middle.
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

struct Stand {
    QString caption;
    std::function<QWidget *(const QString &caption, QWidget *parent)> make;
};

QWidget *makeView(const QString &caption, QWidget *parent)
{
    return new PlaceholderView(caption, parent);
}

const QHash<QString, Stand> &stands()
{
    // Built once, at the first call, as a function-local static; each caption also serves as the
    // view's heading.
    static const QHash<QString, Stand> map = {
        {QStringLiteral("frmLogo"), {QStringLiteral("Home"), makeView}},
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
    // The object name is set to the form name, so a lookup by name finds the window; an unknown
    // name gives nullptr here and false from Has.
    window->setObjectName(formName);
    return window;
}

bool Has(const QString &formName)
{
    return stands().contains(formName);
}

}
