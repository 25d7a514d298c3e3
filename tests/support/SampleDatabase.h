#pragma once

// A new, empty database for a test, copied from one made once per build of the test program
// (tests/support/BuildCache.h): making a database takes far longer than copying it, and most
// tests start from an empty one. Header only, for the test programs that link the database engine.

#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "tests/support/BuildCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

#include <stdexcept>

namespace testkit {

// The path of the cached new database; nothing may write to it.
inline QString newDatabaseTemplate()
{
    static const QString made = cachedFile(programName() + QStringLiteral("-new.mdb"), programStamp(),
                                           [](const QString &path) { dao::schema::createNewDatabase(path); });
    return made;
}

inline void copyNewDatabase(const QString &path)
{
    const QString made = newDatabaseTemplate();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    removeJournals(path);
    if (!QFile::copy(made, path))
        throw std::runtime_error("the sample database could not be copied");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

// Inserts one row, its values bound, and returns the auto-number it got.
inline qint64 insertRow(dao::Database &db, const QString &table, const QVariantMap &values)
{
    QStringList cols, marks;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << QLatin1Char('[') + it.key() + QLatin1Char(']');
        marks << QStringLiteral("?");
        params << it.value();
    }
    db.execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                   .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               params);
    return db.lastAutoNumber();
}

}  // namespace testkit
