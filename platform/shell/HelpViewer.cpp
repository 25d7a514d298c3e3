#include "platform/shell/HelpViewer.h"

#include "platform/runtime/Guard.h"
#include "platform/shell/Desktop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace desktop {

// A top-level help window over a HelpFile. Typing in the search box refills the topic list from
// HelpFile::search, and choosing an entry or clicking a topic: link calls showTopic. showTopic
// renders the topic and pushes the previously shown number onto m_history for goBack. m_current is
// the shown topic, with 0 meaning none. List updates run with signals blocked, so filling or
// reselecting never triggers showTopic itself.
HelpViewer::HelpViewer(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Help"));
    resize(860, 600);

    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setPlaceholderText(QStringLiteral("Type a word to find"));
    txtSearch->setClearButtonEnabled(true);
    lstTopics = new QListWidget(this);
    lstTopics->setObjectName(QStringLiteral("lstTopics"));
    txtTopic = new QTextBrowser(this);
    txtTopic->setObjectName(QStringLiteral("txtTopic"));
    // The browser does not follow links itself; anchorClicked goes to followLink, which handles
    // topic numbers and outside addresses.
    txtTopic->setOpenLinks(false);
    cmdContents = new QPushButton(QStringLiteral("&Contents"), this);
    cmdContents->setObjectName(QStringLiteral("cmdContents"));
    cmdBack = new QPushButton(QStringLiteral("&Back"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdBack->setEnabled(false);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("&Find a topic:"), left);
    label->setBuddy(txtSearch);
    leftLayout->addWidget(label);
    leftLayout->addWidget(txtSearch);
    leftLayout->addWidget(lstTopics, 1);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(txtTopic);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 620});

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdContents);
    buttons->addWidget(cmdBack);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    // Each handler is wrapped by vb::guard under a name of the form HelpViewer.control.
    connect(txtSearch, &QLineEdit::textChanged, this,
            vb::guard(QStringLiteral("HelpViewer.txtSearch"), [this](const QString &key) { fillList(key); }));
    connect(lstTopics, &QListWidget::currentItemChanged, this,
            vb::guard(QStringLiteral("HelpViewer.lstTopics"), [this](QListWidgetItem *item, QListWidgetItem *) {
                if (item)
                    showTopic(item->data(Qt::UserRole).toInt());
            }));
    connect(txtTopic, &QTextBrowser::anchorClicked, this,
            vb::guard(QStringLiteral("HelpViewer.txtTopic"), [this](const QUrl &url) { followLink(url); }));
    connect(cmdContents, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("HelpViewer.cmdContents"), [this](bool) { showContents(); }));
    connect(cmdBack, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("HelpViewer.cmdBack"), [this](bool) { goBack(); }));
}

bool HelpViewer::load(const QString &path)
{
    // Navigation state is reset whether or not the read succeeded, and the list is refilled with
    // the current search text.
    const bool ok = m_help.load(path);
    m_current = 0;
    m_history.clear();
    cmdBack->setEnabled(false);
    setWindowTitle(m_help.title().isEmpty() ? QStringLiteral("Help") : m_help.title());
    fillList(txtSearch->text());
    // A readable file with no topics shows the same message as an unreadable one.
    if (!ok || m_help.isEmpty()) {
        txtTopic->setHtml(QStringLiteral("<h2>No help available</h2><p>The help file could not be read:</p>"
                                         "<p><tt>%1</tt></p>")
                              .arg(path.toHtmlEscaped()));
    }
    return ok && !m_help.isEmpty();
}

void HelpViewer::showContents()
{
    if (m_help.isEmpty())
        return;
    showTopic(m_help.contentsTopic());
}

void HelpViewer::showTopic(int number)
{
    if (m_help.isEmpty())
        return;
    // Showing 1 and then 5 gives history [1]; showing 5 again adds nothing.
    if (m_current && m_current != number) {
        m_history.append(m_current);
        cmdBack->setEnabled(true);
    }
    // An unknown number still becomes current, so its not-found page joins the history like any
    // topic.
    m_current = number;
    selectInList(number);
    if (const HelpTopic *topic = m_help.topic(number)) {
        txtTopic->setHtml(topic->html);
    } else {
        txtTopic->setHtml(QStringLiteral("<h2>Topic not found</h2><p>The help file has no topic %1. "
                                         "<a href=\"topic:%2\">Show the contents.</a></p>")
                              .arg(number)
                              .arg(m_help.contentsTopic()));
    }
}

void HelpViewer::showSearch(const QString &key)
{
    // setText may already refill the list through textChanged; the direct fillList call also
    // covers text that did not change.
    txtSearch->setText(key);
    fillList(key);
    txtSearch->setFocus();
    txtSearch->selectAll();
}

QList<int> HelpViewer::listedTopics() const
{
    QList<int> numbers;
    for (int i = 0; i < lstTopics->count(); ++i)
        numbers.append(lstTopics->item(i)->data(Qt::UserRole).toInt());
    return numbers;
}

void HelpViewer::fillList(const QString &key)
{
    // Blocking signals stops the clearing and refilling from emitting currentItemChanged and so
    // calling showTopic.
    const QSignalBlocker block(lstTopics);
    lstTopics->clear();
    for (const HelpTopic *topic : m_help.search(key)) {
        auto *item = new QListWidgetItem(topic->title, lstTopics);
        item->setData(Qt::UserRole, topic->number);
    }
    // Keeps the shown topic highlighted if the new list still holds it.
    selectInList(m_current);
}

void HelpViewer::selectInList(int number)
{
    const QSignalBlocker block(lstTopics);
    // Clearing first leaves no current item when the number is not listed, such as 0 or a topic
    // filtered out by the search.
    lstTopics->setCurrentItem(nullptr);
    for (int i = 0; i < lstTopics->count(); ++i) {
        if (lstTopics->item(i)->data(Qt::UserRole).toInt() == number) {
            lstTopics->setCurrentRow(i);
            break;
        }
    }
}

void HelpViewer::followLink(const QUrl &url)
{
    if (url.scheme() == QLatin1String("topic")) {
        bool ok = false;
        // The number is the URL path, so "topic:2640" shows topic 2640; a non-numeric path is
        // ignored.
        const int number = url.path().toInt(&ok);
        if (ok)
            showTopic(number);
        return;
    }
    // Only web and mail addresses go to the desktop; other schemes are ignored.
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")
        || url.scheme() == QLatin1String("mailto"))
        openUrl(url);
}

void HelpViewer::goBack()
{
    if (m_history.isEmpty())
        return;
    const int previous = m_history.takeLast();
    // With m_current at 0, showTopic does not push the topic being left, so going back from 5 to 1
    // makes the history one shorter.
    m_current = 0;  // going back does not add to the history
    showTopic(previous);
    cmdBack->setEnabled(!m_history.isEmpty());
}

}  // namespace desktop
