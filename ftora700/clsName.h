#pragma once

#include "ftora700/FieldStore.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// A person's name in five parts. A record's name object writes straight into the record's
// fields (prefix + "Prefix", "FirstName", "MiddleName", "LastName", "Suffix"), so the
// record's IsDirty, CancelEdit and ApplyEdit cover it. Every part holds at most 20
// characters; Valid reports after each change whether all parts fit.
class clsName : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPart = 20;

    clsName();  // a free-standing name with its own store
    clsName(std::shared_ptr<ftora::FieldStore> store, QString fieldPrefix);

    // The fields a record declares for a name whose columns start with fieldPrefix.
    static QList<ftora::FieldDef> fieldDefs(const QString &fieldPrefix, const QString &label);
    // The prefixes and suffixes the name dialog offers (the first row is empty).
    static const QStringList &KnownPrefixes();
    static const QStringList &KnownSuffixes();

    QString Prefix() const { return part(QStringLiteral("Prefix")); }
    QString FirstName() const { return part(QStringLiteral("FirstName")); }
    QString MiddleName() const { return part(QStringLiteral("MiddleName")); }
    QString LastName() const { return part(QStringLiteral("LastName")); }
    QString Suffix() const { return part(QStringLiteral("Suffix")); }
    void setPrefix(const QString &v) { setPart(QStringLiteral("Prefix"), v); }
    void setFirstName(const QString &v) { setPart(QStringLiteral("FirstName"), v); }
    void setMiddleName(const QString &v) { setPart(QStringLiteral("MiddleName"), v); }
    void setLastName(const QString &v) { setPart(QStringLiteral("LastName"), v); }
    void setSuffix(const QString &v) { setPart(QStringLiteral("Suffix"), v); }

    // Writes the five parts together or none of them: when a part is longer than 20
    // characters (kErrName) or the record lacks one of the fields, the name stays as it was.
    void setAllParts(const QString &prefix, const QString &first, const QString &middle, const QString &last,
                     const QString &suffix);

    // The parts that are not empty, joined by one blank.
    QString FullName() const;
    // Splits a typed name into its parts. The text FullName gives back changes nothing, so
    // writing back what a window shows never alters the parts.
    void setFullName(const QString &text);

    // True when every part fits (at most 20 characters).
    bool IsValid() const;
    // Adds a broken rule per part that does not fit.
    void checkRules(class clsBrokenRules &rules, const QString &label) const;

signals:
    void Valid(bool isValid);

private:
    QString part(const QString &name) const;
    void setPart(const QString &name, const QString &value);
    void setParts(const QStringList &parts);

    std::shared_ptr<ftora::FieldStore> m_store;
    QString m_prefix;
};
