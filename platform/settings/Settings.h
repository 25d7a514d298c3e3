#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The per-user settings store behind GetRegistryEntry/SetRegistryEntry.
// Root "FEASTORA\7": one INI file per major version, userConfigDir()/FEASTORA7.ini.
// Section names keep their backslashes ("Options\Today" is the section
// [Options\Today]); sections and keys are matched without regard to case, as the
// registry does. Every call reads the file afresh and every change is written
// atomically at once, so several processes see each other's changes.
class SettingsStore {
public:
    // The store of a major version (default: this program's).
    explicit SettingsStore(int majorVersion = defaultMajorVersion());

    static int defaultMajorVersion();
    // "FEASTORA\7": application title + "\" + major version.
    static QString rootPath();
    QString root() const;
    QString filePath() const;

    // The stored text, or def when the section or key does not exist.
    QVariant value(const QString &section, const QString &key, const QVariant &def = {}) const;
    bool contains(const QString &section, const QString &key) const;
    // Stores the text. Throws AppError when the file cannot be written.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Removes one key (nothing when missing). Throws AppError when the file cannot be written.
    void remove(const QString &section, const QString &key);
    // Removes a section and all sections below it.
    void removeSection(const QString &section);

    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    int m_major;
};

// Machine-wide registrations (for example component programmatic name -> library).
// Kept in "machine.ini" in the program folder, or in the folder named by
// FEASTORA_MACHINE_DIR. Paths are backslash separated ("Components\ZAZIZEZE2.Calendar").
class MachineRegistry {
public:
    MachineRegistry();
    explicit MachineRegistry(const QString &filePath);

    static QString defaultFilePath();
    QString filePath() const;

    QVariant value(const QString &path, const QString &name, const QVariant &def = {}) const;
    bool contains(const QString &path, const QString &name) const;
    // Throws AppError when the file cannot be written.
    void setValue(const QString &path, const QString &name, const QString &value);
    void remove(const QString &path, const QString &name);
    // Removes the path and everything below it.
    void removePath(const QString &path);
    // Value names stored directly under path.
    QStringList names(const QString &path) const;
    // The next level of paths below path ("" lists the top level), without the prefix.
    QStringList childPaths(const QString &path) const;

private:
    QString m_filePath;
};
