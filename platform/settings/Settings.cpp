/*
 * Keeps settings in INI files through IniFile: SettingsStore uses one per-user file per major
 * version, and MachineRegistry uses one machine-wide file whose folder an environment variable can
 * override. Neither class caches anything. Each query reads the whole file with IniFile::read, and
 * each change goes through IniFile::update with a callback that edits the parsed file. Section and
 * path arguments pass through normalizePath first, and subtree removals use isSameOrBelow to pick
 * every section at or under a path.
 */
#include "platform/settings/Settings.h"

#include "platform/runtime/Paths.h"
#include "platform/settings/IniFile.h"

#include <QDir>

namespace {

const QString kApplicationTitle = QStringLiteral("FEASTORA");

// Paths are compared and stored without leading or trailing backslashes.
QString normalizePath(const QString &path)
{
    QString p = path;
    while (p.startsWith(QLatin1Char('\\')))
        p.remove(0, 1);
    while (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return p;
}

// The path is normalized but the candidate is taken as given, so candidates are stored section
// names.
bool isSameOrBelow(const QString &candidate, const QString &path)
{
    const QString p = normalizePath(path);
    // An empty or all-backslash path counts as the root, so every section is below it and
    // removeSection("") drops every section.
    if (p.isEmpty())
        return true;
    // The prefix test needs the separator: for path Options, "options" and "Options\Today" match
    // but "OptionsX" does not.
    return candidate.compare(p, Qt::CaseInsensitive) == 0
        || candidate.startsWith(p + QLatin1Char('\\'), Qt::CaseInsensitive);
}

}  // namespace

// ---- SettingsStore ----

SettingsStore::SettingsStore(int majorVersion) : m_major(majorVersion)
{
}

int SettingsStore::defaultMajorVersion()
{
    return FEASTORA_VERSION_MAJOR;
}

QString SettingsStore::rootPath()
{
    // Uses the program's default major version, whereas root() uses the version the store was
    // built with.
    return kApplicationTitle + QLatin1Char('\\') + QString::number(defaultMajorVersion());
}

QString SettingsStore::root() const
{
    return kApplicationTitle + QLatin1Char('\\') + QString::number(m_major);
}

QString SettingsStore::filePath() const
{
    return Paths::userConfigDir() + QLatin1Char('/') + kApplicationTitle + QString::number(m_major)
        + QLatin1String(".ini");
}

QVariant SettingsStore::value(const QString &section, const QString &key, const QVariant &def) const
{
    const auto v = IniFile::read(filePath()).value(normalizePath(section), key);
    // A present key returns its stored text, even when empty; def is returned only when IniFile
    // reports no value.
    return v ? QVariant(*v) : def;
}

bool SettingsStore::contains(const QString &section, const QString &key) const
{
    return IniFile::read(filePath()).value(normalizePath(section), key).has_value();
}

void SettingsStore::setValue(const QString &section, const QString &key, const QString &value)
{
    // The callback's result goes back to IniFile::update: setValue always returns true, while
    // remove and removeSection return what IniFile reports.
    IniFile::update(filePath(), root(), [&](IniFile &ini) {
        ini.setValue(normalizePath(section), key, value);
        return true;
    });
}

void SettingsStore::remove(const QString &section, const QString &key)
{
    IniFile::update(filePath(), root(), [&](IniFile &ini) { return ini.remove(normalizePath(section), key); });
}

void SettingsStore::removeSection(const QString &section)
{
    IniFile::update(filePath(), root(), [&](IniFile &ini) {
        return ini.removeSections([&](const QString &name) { return isSameOrBelow(name, section); });
    });
}

QStringList SettingsStore::sections() const
{
    return IniFile::read(filePath()).sectionNames();
}

QStringList SettingsStore::keys(const QString &section) const
{
    return IniFile::read(filePath()).keys(normalizePath(section));
}

// ---- MachineRegistry ----

MachineRegistry::MachineRegistry() : m_filePath(defaultFilePath())
{
}

MachineRegistry::MachineRegistry(const QString &filePath) : m_filePath(filePath)
{
}

QString MachineRegistry::defaultFilePath()
{
    // A non-empty FEASTORA_MACHINE_DIR takes precedence; an unset or empty variable falls back to
    // the program folder.
    QString dir = qEnvironmentVariable("FEASTORA_MACHINE_DIR");
    if (dir.isEmpty())
        dir = Paths::programFolder();
    return QDir(Paths::absoluteName(dir)).filePath(QStringLiteral("machine.ini"));
}

QString MachineRegistry::filePath() const
{
    return m_filePath;
}

QVariant MachineRegistry::value(const QString &path, const QString &name, const QVariant &def) const
{
    const auto v = IniFile::read(m_filePath).value(normalizePath(path), name);
    return v ? QVariant(*v) : def;
}

bool MachineRegistry::contains(const QString &path, const QString &name) const
{
    return IniFile::read(m_filePath).value(normalizePath(path), name).has_value();
}

void MachineRegistry::setValue(const QString &path, const QString &name, const QString &value)
{
    IniFile::update(m_filePath, QStringLiteral("FEASTORA machine-wide registrations"), [&](IniFile &ini) {
        ini.setValue(normalizePath(path), name, value);
        return true;
    });
}

void MachineRegistry::remove(const QString &path, const QString &name)
{
    IniFile::update(m_filePath, QStringLiteral("FEASTORA machine-wide registrations"),
                    [&](IniFile &ini) { return ini.remove(normalizePath(path), name); });
}

void MachineRegistry::removePath(const QString &path)
{
    IniFile::update(m_filePath, QStringLiteral("FEASTORA machine-wide registrations"), [&](IniFile &ini) {
        return ini.removeSections([&](const QString &section) { return isSameOrBelow(section, path); });
    });
}

QStringList MachineRegistry::names(const QString &path) const
{
    return IniFile::read(m_filePath).keys(normalizePath(path));
}

QStringList MachineRegistry::childPaths(const QString &path) const
{
    const QString p = normalizePath(path);
    QStringList children;
    // With sections Components\A\B and Components\C, path Components yields A and C; a section
    // equal to the path itself is skipped because it lacks the trailing separator.
    for (const QString &section : IniFile::read(m_filePath).sectionNames()) {
        QString rest;
        if (p.isEmpty())
            rest = section;
        else if (section.startsWith(p + QLatin1Char('\\'), Qt::CaseInsensitive))
            rest = section.mid(p.size() + 1);
        else
            continue;
        const QString child = rest.section(QLatin1Char('\\'), 0, 0);
        // Duplicates are compared without case, so the first spelling met is kept.
        if (!child.isEmpty() && !children.contains(child, Qt::CaseInsensitive))
            children << child;
    }
    return children;
}
