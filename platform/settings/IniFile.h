#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// A small INI file with sections and keys kept exactly as given: backslashes
// in section names are ordinary characters, names compare without regard to
// case, and values keep leading blanks, line breaks and every other character.
// QSettings is not used because it turns backslashes into group separators.
class IniFile {
public:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        // Places in entries by the hash of the folded key, kept once a section has many
        // keys: a file of many keys loads in linear time, in little memory (one slot of
        // eight bytes a key, no folded copies of the keys).
        struct Slot {
            quint32 hash = 0;
            qint32 place = -1;  // -1: empty
        };
        std::vector<Slot> index;

        // The place of the key in entries, or -1.
        qsizetype indexOf(const QString &key) const;
        void set(const QString &key, const QString &value);
        void reindex();

    private:
        void addToIndex(quint32 hash, qint32 place);
    };

    explicit IniFile(QString path, QString headerComment = {});

    const QString &path() const { return m_path; }

    // Reads the file; a missing file is an empty one. False (and *error) when it cannot be read.
    bool load(QString *error = nullptr);
    // Writes the whole file atomically.
    bool save(QString *error = nullptr) const;

    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    bool remove(const QString &section, const QString &key);
    // Removes sections for which the predicate holds; true when something went.
    bool removeSections(const std::function<bool(const QString &)> &predicate);

    QStringList sectionNames() const;
    QStringList keys(const QString &section) const;

    QByteArray serialize() const;
    void parse(const QByteArray &bytes);

    // Loads under the file's lock, lets change() edit, saves when it returns true.
    // Throws AppError (number 75, path/file access error) when reading or writing fails.
    static void update(const QString &path, const QString &headerComment, const std::function<bool(IniFile &)> &change);
    // Loads for reading; an unreadable file reads as empty.
    static IniFile read(const QString &path);

private:
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    Section &sectionFor(const QString &name);

    QString m_path;
    QString m_header;
    QList<Section> m_sections;
    // Folded section name -> place in m_sections.
    QHash<QString, qsizetype> m_sectionPlaces;
};
