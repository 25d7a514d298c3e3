#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A help file: numbered HTML topics with keywords, kept in one UTF-8 text file.
//
//   @@title FEASTORA Help
//   @@contents 1
//   @@topic 1 Contents
//   @@keywords contents; overview
//   <h1>Contents</h1> ... HTML up to the next @@topic ...
//
// Lines that begin with "@@" are directives; every other line belongs to the
// HTML of the topic above it. Topics link to each other with href="topic:2640".
namespace desktop {

struct HelpTopic {
    int number = 0;
    QString title;
    QStringList keywords;
    QString html;
};

class HelpFile {
public:
    // Reads and parses the file; false (and an empty file) when it cannot be read.
    bool load(const QString &path);
    static HelpFile parse(const QString &text);

    bool isEmpty() const { return m_topics.isEmpty(); }
    QString path() const { return m_path; }
    QString title() const { return m_title; }
    // The topic of the contents page (the first topic unless @@contents names one).
    int contentsTopic() const;

    const HelpTopic *topic(int number) const;
    const QList<HelpTopic> &topics() const { return m_topics; }

    // Topics whose title or one of whose keywords contains the key (case ignored),
    // those with a keyword that begins with the key first. An empty key gives all.
    QList<const HelpTopic *> search(const QString &key) const;

private:
    QString m_path;
    QString m_title;
    int m_contents = 0;
    QList<HelpTopic> m_topics;
};

}  // namespace desktop
