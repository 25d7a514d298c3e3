#pragma once

// A new, empty database for a test, copied from one made once per test program: making a
// database takes far longer than copying it, and most tests start from an empty one.
// Header only, for the test programs that link the database engine.

#include "dao/schema/NewDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace testkit {

inline void copyNewDatabase(const QString &path)
{
    static QTemporaryDir folder;
    static const QString made = [] {
        const QString file = folder.path() + QStringLiteral("/new.mdb");
        dao::schema::createNewDatabase(file);
        return file;
    }();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    if (!QFile::copy(made, path))
        throw std::runtime_error("the sample database could not be copied");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

} // namespace testkit
