#pragma once

#include "platform/shell/HelpFile.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace desktop {

// The help window: a search box and topic list on the left, the topic on the right.
// Child names: txtSearch, lstTopics, txtTopic, cmdContents, cmdBack.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget *parent = nullptr);

    // Loads the help file; a missing file leaves the window explaining where it looked.
    bool load(const QString &path);
    const HelpFile &helpFile() const { return m_help; }

    void showContents();
    // Shows the topic; an unknown number shows a page saying so.
    void showTopic(int number);
    // Puts the key into the search box and lists the matching topics.
    void showSearch(const QString &key = {});

    int currentTopic() const { return m_current; }
    // Topic numbers the list shows, in its order.
    QList<int> listedTopics() const;

private:
    void fillList(const QString &key);
    void selectInList(int number);
    void followLink(const QUrl &url);
    void goBack();

    HelpFile m_help;
    int m_current = 0;
    QList<int> m_history;

    QLineEdit *txtSearch;
    QListWidget *lstTopics;
    QTextBrowser *txtTopic;
    QPushButton *cmdContents;
    QPushButton *cmdBack;
};

}  // namespace desktop
