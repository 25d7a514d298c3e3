#pragma once

#include "ftora700/FieldStore.h"

#include <QObject>
#include <QString>

#include <memory>

// A postal address: Street (one or two lines), City, State, Zip. A record's address object
// writes into the record's fields (prefix + "Street", "City", "State", "Zip"). The stored
// street separates its lines by a line feed followed by a carriage return; Street and
// FullAddress show each break as one "\n".
class clsAddress : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxStreet = 80;
    static constexpr int kMaxCity = 40;
    static constexpr int kMaxState = 40;
    static constexpr int kMaxZip = 10;

    clsAddress();
    clsAddress(std::shared_ptr<ftora::FieldStore> store, QString fieldPrefix);

    static QList<ftora::FieldDef> fieldDefs(const QString &fieldPrefix, const QString &label);
    // The stored form of a street: any line break becomes line feed + carriage return. Setting
    // the street a record already has writes nothing new, whatever breaks it was stored with.
    static QString storedStreet(const QString &street);

    QString Street() const;
    QString City() const;
    QString State() const;
    QString Zip() const;
    void setStreet(const QString &v);
    void setCity(const QString &v);
    void setState(const QString &v);
    void setZip(const QString &v);

    // Writes the four parts together or none of them: when a part is longer than its column
    // (the street counted as stored, two characters per line break; kErrAddress) or the record
    // lacks one of the fields, the address stays as it was.
    void setAllParts(const QString &street, const QString &city, const QString &state, const QString &zip);

    // The four parts of another address as that one stores them, so a street stored earlier
    // with one-character breaks is copied whole and still fits the same column.
    void copyParts(const clsAddress &from);

    // The street's lines, then "City, State Zip", joined by "\n".
    QString FullAddress() const;
    // Splits a typed address: the last line of two or more is "City, State Zip", the lines
    // before it the street. The text FullAddress gives back changes nothing.
    void setFullAddress(const QString &text);

    void checkRules(class clsBrokenRules &rules, const QString &label) const;

private:
    QString field(const char *name) const;
    // What setting the street writes: the stored text itself when the street is unchanged.
    QString streetToStore(const QString &street) const;
    void setField(const char *name, const QString &value);

    std::shared_ptr<ftora::FieldStore> m_store;
    QString m_prefix;
};
