/*
 * Reads, edits and writes INI text in which section names, keys and values round-trip exactly.
 * parse splits UTF-8 text into Sections of ordered Entries, decoding %XX in names and quotes and
 * backslash escapes in values; serialize applies the matching encoders, and save writes the result
 * atomically through Paths. Sections are found by case-folded name through m_sectionPlaces, and
 * keys through each section's linear scan or hash index. Any change to the order of m_sections, or
 * of a section's entries, must therefore rebuild the matching lookup. update runs load, edit and
 * save under a lock file and turns failures into AppError.
 */
#include "platform/settings/IniFile.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Paths.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

namespace {

constexpr int kPathFileAccessError = 75;

// Names compare without regard to case: by their code points folded one by one (as
// QString::compare without case does), hashed and compared without making folded copies.
QString folded(const QString &name)
{
    return name.toCaseFolded();
}

// Returns the folded code point at i and moves i past it, by one unit or by two for a surrogate
// pair. ASCII is lowered directly, without the Unicode lookup.
char32_t foldedAt(QStringView s, qsizetype &i)
{
    char32_t c = s[i].unicode();
    ++i;
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c;
    if (QChar::isHighSurrogate(c) && i < s.size() && s[i].isLowSurrogate())
        c = QChar::surrogateToUcs4(char16_t(c), s[i++].unicode());
    return QChar::toCaseFolded(c);
}

quint32 foldedHash(QStringView s)
{
    quint32 h = 2166136261u;  // FNV-1a over the folded code points
    for (qsizetype i = 0; i < s.size();) {
        h ^= quint32(foldedAt(s, i));
        h *= 16777619u;
    }
    return h;
}

// Walks both strings together; both must run out at the same point, so a name that is a folded
// prefix of the other is not equal.
bool sameFolded(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (foldedAt(a, i) != foldedAt(b, j))
            return false;
    return i == a.size() && j == b.size();
}

// Names: characters that would break the line structure become %XX.
QString encodeName(const QString &name, bool isSection)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // Edge blanks are escaped because parse trims names: " a" is written as %20a and reads
        // back with its blank.
        const bool edgeBlank = (c == QLatin1Char(' ') || c == QLatin1Char('\t')) && (i == 0 || i == name.size() - 1);
        // '%' itself is always escaped (as %25), so a literal %XX in a name cannot be taken for an
        // escape. Keys escape '=', which would end the key, and a leading '[', ';' or '#', which
        // would make the line a section header or a comment. Section names escape brackets.
        const bool special = c == QLatin1Char('%') || c.unicode() < 0x20 || c.unicode() == 0x7f
            || (isSection && (c == QLatin1Char(']') || c == QLatin1Char('[')))
            || (!isSection
                && (c == QLatin1Char('=')
                    || (i == 0 && (c == QLatin1Char('[') || c == QLatin1Char(';') || c == QLatin1Char('#')))));
        if (special || edgeBlank)
            out += QLatin1Char('%') + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString decodeName(QStringView text)
{
    if (!text.contains(QLatin1Char('%')))
        return text.toString();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A '%' without two more characters that parse as hex is kept as it is.
        if (text[i] == QLatin1Char('%') && i + 2 < text.size()) {
            bool ok = false;
            const ushort code = text.mid(i + 1, 2).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Values: backslash escapes for backslash and control characters; quoted when
// the value has edge blanks or starts with a quote, so that it reads back as written.
QString encodeValue(const QString &value)
{
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case 0:
            out += QLatin1String("\\0");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    // Tabs and line breaks are already escaped at this point, so only spaces can sit at the edges.
    // A value that starts with a quote is quoted too, so that decodeValue strips only the added
    // pair: "x" with its quotes is written ""x"" and reads back as "x".
    if (!out.isEmpty()
        && (out.front() == QLatin1Char(' ') || out.back() == QLatin1Char(' ') || out.front() == QLatin1Char('"')))
        out = QLatin1Char('"') + out + QLatin1Char('"');
    return out;
}

QString decodeValue(QStringView text)
{
    if (text.size() >= 2 && text.front() == QLatin1Char('"') && text.back() == QLatin1Char('"'))
        text = text.mid(1, text.size() - 2);
    if (!text.contains(QLatin1Char('\\')))
        return text.toString();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A lone backslash at the end is kept literally.
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar e = text[++i];
        switch (e.unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case '0':
            out += QChar(0);
            break;
        case 'x': {
            bool ok = false;
            const ushort code = text.mid(i + 1, 2).toUShort(&ok, 16);
            // \x needs two hex digits after it; otherwise the backslash is dropped and the x is
            // kept.
            if (ok && i + 2 < text.size()) {
                out += QChar(code);
                i += 2;
            } else {
                out += e;
            }
            break;
        }
        // An unknown escape yields the character after the backslash.
        default:
            out += e;
        }
    }
    return out;
}

// Raises the AppError that update uses for every failure, with the path in native form in the
// message.
[[noreturn]] void throwAccess(const QString &path, const QString &why)
{
    throw AppError(
        kPathFileAccessError,
        QStringLiteral("The settings file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), why),
        QStringLiteral("Settings"));
}

}  // namespace

IniFile::IniFile(QString path, QString headerComment) : m_path(std::move(path)), m_header(std::move(headerComment))
{
}

bool IniFile::load(QString *error)
{
    // Cleared first, so a missing file leaves the object empty and still returns true.
    m_sections.clear();
    m_sectionPlaces.clear();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    parse(file.readAll());
    return true;
}

bool IniFile::save(QString *error) const
{
    return Paths::writeFileAtomically(m_path, serialize(), error);
}

void IniFile::parse(const QByteArray &bytes)
{
    m_sections.clear();
    m_sectionPlaces.clear();
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))  // a byte order mark left by a text editor
        text.remove(0, 1);
    Section *current = nullptr;
    const QStringView all(text);
    // The bound includes all.size(), so a last line without a newline is read. A trailing newline
    // yields one extra empty line, which is skipped.
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = all.size();
        QStringView line = all.mid(start, end - start);
        start = end + 1;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // A header for a name already seen, in any case, continues that section instead of
        // starting a second one.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            current = &sectionFor(decodeName(trimmed.mid(1, trimmed.size() - 2)));
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Key lines before the first section and lines without '=' are ignored, so the next save
        // drops them.
        if (!current || eq < 0)
            continue;
        // The first '=' ends the key, which is why encodeName escapes '=' in keys; the value may
        // contain more of them.
        const QString key = decodeName(line.left(eq).trimmed());
        // Blanks around '=' are layout; blanks that belong to the value are quoted.
        QStringView raw = line.mid(eq + 1);
        qsizetype first = 0, last = raw.size();
        // Only spaces are trimmed here, not tabs, and encodeValue always writes tabs as \t.
        while (first < last && raw[first] == QLatin1Char(' '))
            ++first;
        while (last > first && raw[last - 1] == QLatin1Char(' '))
            --last;
        // A key repeated in the file keeps its first place and takes its last value.
        current->set(key, decodeValue(raw.mid(first, last - first)));
    }
}

// A section of a few keys is searched in turn; a larger one through its index.
constexpr qsizetype kIndexedFrom = 16;

qsizetype IniFile::Section::indexOf(const QString &key) const
{
    // Without an index the entries are scanned in order. With one, linear probing runs from hash &
    // mask until it finds the key or an empty slot, and the half-full rule of addToIndex ensures
    // an empty slot exists.
    if (index.empty()) {
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries[i].key.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    const quint32 hash = foldedHash(key);
    const size_t mask = index.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        const Slot &slot = index[s];
        if (slot.place < 0)
            return -1;
        if (slot.hash == hash && sameFolded(entries[slot.place].key, key))
            return slot.place;
    }
}

void IniFile::Section::set(const QString &key, const QString &value)
{
    if (const qsizetype i = indexOf(key); i >= 0) {
        entries[i].value = value;
        return;
    }
    entries.append(Entry{key, value});
    // The index is built all at once when the section reaches 16 entries and extended one key at a
    // time after that; below 16 entries it stays empty.
    if (entries.size() == kIndexedFrom)
        reindex();
    else if (entries.size() > kIndexedFrom)
        addToIndex(foldedHash(key), qint32(entries.size() - 1));
}

void IniFile::Section::addToIndex(quint32 hash, qint32 place)
{
    // At most half full, so that a miss ends soon; grown by rehashing the kept hashes.
    if (size_t(entries.size()) * 2 > index.size()) {
        std::vector<Slot> old;
        old.swap(index);
        size_t size = 64;
        while (size < size_t(entries.size()) * 4)
            size *= 2;
        index.assign(size, Slot{});
        for (const Slot &slot : old)
            if (slot.place >= 0 && slot.place != place)
                addToIndex(slot.hash, slot.place);
    }
    const size_t mask = index.size() - 1;
    size_t s = hash & mask;
    while (index[s].place >= 0)
        s = (s + 1) & mask;
    index[s] = Slot{hash, place};
}

void IniFile::Section::reindex()
{
    // A section that falls below 16 entries goes back to the linear scan.
    index.clear();
    if (entries.size() < kIndexedFrom)
        return;
    for (qsizetype i = 0; i < entries.size(); ++i)
        addToIndex(foldedHash(entries[i].key), qint32(i));
}

QByteArray IniFile::serialize() const
{
    QString out;
    if (!m_header.isEmpty())
        out += QLatin1String("; ") + m_header + QLatin1Char('\n');
    for (const Section &s : m_sections) {
        // Empty sections are not written, so a section whose keys were all removed disappears from
        // the file.
        if (s.entries.isEmpty())
            continue;
        // A blank line separates the sections from each other and from the header.
        if (!out.isEmpty())
            out += QLatin1Char('\n');
        out += QLatin1Char('[') + encodeName(s.name, true) + QLatin1String("]\n");
        for (const Entry &e : s.entries)
            out += encodeName(e.key, false) + QLatin1Char('=') + encodeValue(e.value) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    // Section names are looked up by their whole case-folded string, not through foldedHash.
    const auto it = m_sectionPlaces.constFind(folded(name));
    return it == m_sectionPlaces.cend() ? nullptr : &m_sections[*it];
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    const auto it = m_sectionPlaces.constFind(folded(name));
    return it == m_sectionPlaces.cend() ? nullptr : &m_sections[*it];
}

IniFile::Section &IniFile::sectionFor(const QString &name)
{
    if (Section *s = findSection(name))
        return *s;
    // The place is recorded before appending, while m_sections.size() is still the new section's
    // index.
    m_sectionPlaces.insert(folded(name), m_sections.size());
    m_sections.append(Section{name, {}, {}});
    // Like the pointers from findSection, the reference points into m_sections and is valid only
    // until the list next changes.
    return m_sections.last();
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    if (const Section *s = findSection(section))
        if (const qsizetype i = s->indexOf(key); i >= 0)
            return s->entries[i].value;
    return std::nullopt;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    sectionFor(section).set(key, value);
}

bool IniFile::remove(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return false;
    const qsizetype i = s->indexOf(key);
    if (i < 0)
        return false;
    s->entries.removeAt(i);
    // removeAt moves every later entry down one place, so the stored places in the index are stale
    // and must be rebuilt.
    s->reindex();
    return true;
}

bool IniFile::removeSections(const std::function<bool(const QString &)> &predicate)
{
    const qsizetype before = m_sections.size();
    m_sections.removeIf([&](const Section &s) { return predicate(s.name); });
    if (m_sections.size() == before)
        return false;
    // Removal shifts the places of later sections, so the name map is rebuilt from scratch.
    m_sectionPlaces.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_sectionPlaces.insert(folded(m_sections[i].name), i);
    return true;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Section &s : m_sections)
        if (!s.entries.isEmpty())
            names << s.name;
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            names << e.key;
    return names;
}

void IniFile::update(const QString &path, const QString &headerComment, const std::function<bool(IniFile &)> &change)
{
    // The folder is created first because the lock file lives beside the settings file.
    if (!QDir().mkpath(Paths::folderOfName(path)))
        throwAccess(path, QStringLiteral("the folder cannot be created"));
    // Two processes changing the file at once must not lose each other's changes.
    QLockFile lock(path + QLatin1String(".lock"));
    // A lock older than 10 seconds counts as stale and may be taken over; tryLock waits up to 10
    // seconds for a live one.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(10000))
        throwAccess(path, QStringLiteral("the file is locked by another program"));
    IniFile ini(path, headerComment);
    QString error;
    if (!ini.load(&error))
        throwAccess(path, error);
    // When change returns false, nothing is written. The lock is released when lock goes out of
    // scope, including when change throws.
    if (!change(ini))
        return;
    if (!ini.save(&error))
        throwAccess(path, error);
}

IniFile IniFile::read(const QString &path)
{
    IniFile ini(path);
    // Load errors are ignored. This IniFile has no header comment, so saving it would write no
    // header.
    ini.load();
    return ini;
}
