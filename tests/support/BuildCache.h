#pragma once

// Files that are slow to make and the same for every test of a build (the sample database),
// made by the first test process that needs them and kept in the build tree. CTest runs one
// process per test case, many at once; the others wait for the first and then only copy.

#include <QByteArray>
#include <QString>

#include <functional>

namespace testkit {

// What the running test program is: its path, size and modification time. A file made by
// the program's own code is keyed by it, so a rebuilt program makes the file afresh.
QByteArray programStamp();
// The file name of the running program ("test_views").
QString programName();

// The path of the cached file `name` made from `key`. When no such file exists yet, `make`
// writes one at the path it is given (which does not exist yet); meanwhile other processes
// wait on a lock, and the file appears under its final name only when complete. A file of the
// same name made from another key is removed. Without a writable cache folder the file is
// made once per process in a temporary folder.
QString cachedFile(const QString &name, const QByteArray &key, const std::function<void(const QString &path)> &make);
// The same in another folder than the build tree's cache.
QString cachedFile(const QString &folder, const QString &name, const QByteArray &key,
                   const std::function<void(const QString &path)> &make);

// Removes what SQLite keeps beside a database file under its name (its journal, its write-ahead
// log): a file copied or renamed to that name afterwards would take them in at its first open.
void removeJournals(const QString &path);

}  // namespace testkit
