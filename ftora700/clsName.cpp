/*
 * Stores a person's name as five text fields in a FieldStore that can be shared with a record,
 * each field named by this object's prefix followed by a part name, so one store can hold several
 * names. Every read goes through part, and every write goes through setPart or setParts, each of
 * which emits Valid with the result of IsValid. setFullName splits typed text into parts using the
 * known prefix and suffix lists, and FullName joins the non-empty parts back together. setAllParts
 * checks every part before writing any of them. checkRules turns each part that is too long into a
 * broken rule.
 */
#include "ftora700/clsName.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsBrokenRules.h"

#include <QRegularExpression>

namespace {
// Part names in a fixed order (prefix, first, middle, last, suffix). fieldDefs, setParts and
// checkRules index this array by position 0 to 4. The label arrays in fieldDefs and checkRules
// must keep the same order.
const char *const kParts[] = {"Prefix", "FirstName", "MiddleName", "LastName", "Suffix"};

QStringList tokens(const QString &text)
{
    // Splits on any run of whitespace and drops empty pieces, so "  Mr.   John " gives ["Mr.",
    // "John"].
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Length in tokens of the longest known entry that the tokens start with (0: none).
int matchHead(const QStringList &toks, const QStringList &known)
{
    // Known entries are split into tokens the same way, so "Most Rev." is two tokens. With tokens
    // ["Most", "Rev.", "Ann", "Lee"] the result is 2.
    int best = 0;
    for (const QString &k : known) {
        const QStringList kt = tokens(k);
        // Skips the empty first row, entries longer than the text, and entries no longer than the
        // best match so far, so the longest match wins.
        if (kt.isEmpty() || kt.size() > toks.size() || kt.size() <= best)
            continue;
        bool all = true;
        for (int i = 0; i < kt.size() && all; ++i)
            all = toks[i].compare(kt[i], Qt::CaseInsensitive) == 0;
        if (all)
            best = static_cast<int>(kt.size());
    }
    return best;
}
}  // namespace

// The field defs use an empty prefix, so the fields are named "Prefix", "FirstName" and so on,
// which matches the empty m_prefix.
clsName::clsName() : m_store(std::make_shared<ftora::FieldStore>(fieldDefs({}, QStringLiteral("Name"))))
{
}

// fieldPrefix must be the same prefix the record passed to fieldDefs; otherwise part and setPart
// address fields the store does not have.
clsName::clsName(std::shared_ptr<ftora::FieldStore> store, QString fieldPrefix)
    : m_store(std::move(store)), m_prefix(std::move(fieldPrefix))
{
}

// Each part becomes a Text field of at most kMaxPart characters. With label "Billing", the
// last-name field is labelled "Billing last name".
QList<ftora::FieldDef> clsName::fieldDefs(const QString &p, const QString &label)
{
    QList<ftora::FieldDef> defs;
    const char *const labels[] = {"prefix", "first name", "middle name", "last name", "suffix"};
    for (int i = 0; i < 5; ++i)
        defs.append({p + QLatin1String(kParts[i]), ftora::FieldKind::Text, kMaxPart,
                     QStringLiteral("%1 %2").arg(label, QLatin1String(labels[i]))});
    return defs;
}

const QStringList &clsName::KnownPrefixes()
{
    // The empty first row is skipped by matchHead. Entries such as "Mr. & Mrs." are matched token
    // by token against the start of the typed name.
    static const QStringList list = {QString(),    "Mr.",      "Mrs.",      "Ms.",       "Dr.",     "Sister",
                                     "Father",     "Rev.",     "Honorable", "Judge",     "Justice", "Most Rev.",
                                     "Mr. & Mrs.", "Pastor",   "Attn:",     "Very Rev.", "Brother", "Miss",
                                     "Deputy",     "Governor", "Magistrate"};
    return list;
}

const QStringList &clsName::KnownSuffixes()
{
    // setFullName compares these only against the single last token, so each entry here is one
    // word.
    static const QStringList list = {QString(), "Jr.", "Sr.", "II", "III", "Phd", "Esq."};
    return list;
}

QString clsName::part(const QString &name) const
{
    return m_store->get(m_prefix + name).toString();
}

void clsName::setPart(const QString &name, const QString &value)
{
    m_store->set(m_prefix + name, value);
    // Valid is emitted on every write, even when the value did not change.
    emit Valid(IsValid());
}

void clsName::setParts(const QStringList &parts)
{
    for (int i = 0; i < 5; ++i)
        m_store->set(m_prefix + QLatin1String(kParts[i]), parts.value(i));
    emit Valid(IsValid());
}

void clsName::setAllParts(const QString &prefix, const QString &first, const QString &middle, const QString &last,
                          const QString &suffix)
{
    const QStringList parts = {prefix, first, middle, last, suffix};
    // The length check runs before any write, so an over-long part raises kErrName and leaves
    // every field as it was.
    for (const QString &p : parts)
        if (p.size() > kMaxPart)
            ftora::raise(ftora::kErrName,
                         QStringLiteral("Each part of a name can have at most %1 characters.").arg(kMaxPart));
    // Reading every part raises for a field the record lacks, before anything is written.
    for (const char *p : kParts)
        part(QLatin1String(p));
    setParts(parts);
}

QString clsName::FullName() const
{
    QStringList parts;
    for (const char *p : kParts) {
        // Parts are trimmed and empty ones are skipped. Empty prefix, "John", empty middle,
        // "Smith" and empty suffix give "John Smith".
        const QString v = part(QLatin1String(p)).trimmed();
        if (!v.isEmpty())
            parts << v;
    }
    return parts.join(QLatin1Char(' '));
}

void clsName::setFullName(const QString &text)
{
    QStringList toks = tokens(text);
    // Parts "Dr.", "Ann", "", "Lee Kim", "" compose "Dr. Ann Lee Kim". Splitting that again would
    // give middle "Lee" and last "Kim", so the early return keeps the stored split.
    if (toks.join(QLatin1Char(' ')) == FullName())
        return;  // the text this object composes: the parts stay as they are

    QString prefix, suffix;
    // The prefix is removed first, so "Mr. & Mrs. John Smith" leaves ["John", "Smith"] with prefix
    // "Mr. & Mrs.".
    const int pre = matchHead(toks, KnownPrefixes());
    if (pre > 0) {
        prefix = toks.mid(0, pre).join(QLatin1Char(' '));
        toks = toks.mid(pre);
    }
    // A suffix is taken only when more than one token remains, so a lone "Jr." stays as the last
    // name.
    if (toks.size() > 1) {
        QString last = toks.last();
        for (const QString &s : KnownSuffixes()) {
            if (!s.isEmpty() && last.compare(s, Qt::CaseInsensitive) == 0) {
                suffix = last;
                toks.removeLast();
                break;
            }
        }
    }
    // Handles "Smith, Jr.": after "Jr." is removed, "Smith," loses its comma. A token that was
    // only "," is dropped.
    if (!suffix.isEmpty() && !toks.isEmpty() && toks.last().endsWith(QLatin1Char(','))) {
        toks.last().chop(1);
        if (toks.last().isEmpty())
            toks.removeLast();
    }
    QString first, middle, lastName;
    // One token becomes the last name. Two or more give the first token, the last token, and
    // everything between as the middle: "John Paul Smith Jr." gives John / Paul / Smith / Jr. No
    // tokens clears every part.
    if (toks.size() == 1) {
        lastName = toks[0];
    } else if (toks.size() >= 2) {
        first = toks.first();
        lastName = toks.last();
        middle = toks.mid(1, toks.size() - 2).join(QLatin1Char(' '));
    }
    // No length check here. Over-long parts are stored, and IsValid and the Valid signal then
    // report false.
    setParts({prefix, first, middle, lastName, suffix});
}

bool clsName::IsValid() const
{
    for (const char *p : kParts)
        if (part(QLatin1String(p)).size() > kMaxPart)
            return false;
    return true;
}

void clsName::checkRules(clsBrokenRules &rules, const QString &label) const
{
    const char *const labels[] = {"prefix", "first name", "middle name", "last name", "suffix"};
    for (int i = 0; i < 5; ++i) {
        const QString field = m_prefix + QLatin1String(kParts[i]);
        // The rule names the prefixed field, so two names in one record report distinct fields.
        rules.Assert(part(QLatin1String(kParts[i])).size() > kMaxPart, field,
                     QStringLiteral("The %1 %2 can have at most %3 characters.")
                         .arg(label, QLatin1String(labels[i]))
                         .arg(kMaxPart));
    }
}
