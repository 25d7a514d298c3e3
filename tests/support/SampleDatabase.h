#pragma once

// A new, empty database for a test, copied from one made once per build of the test program
// (tests/support/BuildCache.h): making a database takes far longer than copying it, and most
// tests start from an empty one. Header only, for the test programs that link the database engine.

#include "dao/schema/NewDatabase.h"
#include "tests/support/BuildCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace testkit {

// The path of the cached new database; nothing may write to it.
inline QString newDatabaseTemplate()
{
    static const QString made = cachedFile(
        programName() + QStringLiteral("-new.mdb"), programStamp(),
        [](const QString &path) { dao::schema::createNewDatabase(path); });
    return made;
}

inline void copyNewDatabase(const QString &path)
{
    const QString made = newDatabaseTemplate();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    if (!QFile::copy(made, path))
        throw std::runtime_error("the sample database could not be copied");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

}  // namespace testkit
