/*
 * Parses the text format described with HelpFile into an ordered list of topics, and answers
 * lookups and searches over it. load reads the file and hands its text to parse. contentsTopic,
 * topic and search only read the parsed list.
 */
#include "platform/shell/HelpFile.h"

#include <QFile>

namespace desktop {

bool HelpFile::load(const QString &path)
{
    QFile file(path);
    // A failed read still discards anything parsed before, leaving an empty help file that keeps
    // the path.
    if (!file.open(QIODevice::ReadOnly)) {
        *this = HelpFile();
        m_path = path;
        return false;
    }
    *this = parse(QString::fromUtf8(file.readAll()));
    m_path = path;
    return true;
}

HelpFile HelpFile::parse(const QString &text)
{
    HelpFile help;
    HelpTopic *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.startsWith(QLatin1String("@@"))) {
            // Lines before the first valid @@topic, or after a broken header, have no current
            // topic and are dropped.
            if (current)
                current->html += line + QLatin1Char('\n');
            continue;
        }
        // The directive is the word right after "@@". "@@topic 12 Printing" gives topic 12 titled
        // Printing. Unknown directives are ignored, and their lines join no topic's HTML.
        const QString directive = line.mid(2).section(QLatin1Char(' '), 0, 0);
        const QString rest = line.mid(2 + directive.size()).trimmed();
        if (directive == QLatin1String("title")) {
            help.m_title = rest;
        } else if (directive == QLatin1String("contents")) {
            // Non-numeric text gives 0, which contentsTopic treats as unset.
            help.m_contents = rest.toInt();
        } else if (directive == QLatin1String("topic")) {
            bool ok = false;
            const int number = rest.section(QLatin1Char(' '), 0, 0).toInt(&ok);
            if (!ok) {
                current = nullptr;  // a broken header: its text is skipped, not given to the topic above
                continue;
            }
            HelpTopic topic;
            topic.number = number;
            topic.title = rest.section(QLatin1Char(' '), 1).trimmed();
            help.m_topics.append(topic);
            current = &help.m_topics.last();
        } else if (directive == QLatin1String("keywords") && current) {
            for (const QString &word : rest.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                if (!word.trimmed().isEmpty())
                    current->keywords.append(word.trimmed());
            }
        }
    }
    return help;
}

int HelpFile::contentsTopic() const
{
    // Falls back to the first topic when @@contents is missing or names no existing topic, and to
    // 0 when there are no topics.
    if (m_contents && topic(m_contents))
        return m_contents;
    return m_topics.isEmpty() ? 0 : m_topics.first().number;
}

const HelpTopic *HelpFile::topic(int number) const
{
    for (const HelpTopic &t : m_topics) {
        // If numbers repeat, the first topic with the number wins.
        if (t.number == number)
            return &t;
    }
    return nullptr;
}

QList<const HelpTopic *> HelpFile::search(const QString &key) const
{
    const QString k = key.trimmed();
    QList<const HelpTopic *> starts;
    QList<const HelpTopic *> contains;
    for (const HelpTopic &t : m_topics) {
        if (k.isEmpty()) {
            starts.append(&t);
            continue;
        }
        bool prefix = t.title.startsWith(k, Qt::CaseInsensitive);
        bool inside = t.title.contains(k, Qt::CaseInsensitive);
        for (const QString &word : t.keywords) {
            prefix = prefix || word.startsWith(k, Qt::CaseInsensitive);
            inside = inside || word.contains(k, Qt::CaseInsensitive);
        }
        // A prefix match in the title or in any keyword puts the topic in the first group; each
        // group keeps file order.
        if (prefix)
            starts.append(&t);
        else if (inside)
            contains.append(&t);
    }
    return starts + contains;
}

}  // namespace desktop
