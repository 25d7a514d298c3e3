#pragma once

// A disk that fails under a program a test starts: the library tests/support/FailWrite.c,
// preloaded into the program, lets the Nth write, truncation, sync or rename of a file in chosen
// folders fail with ENOSPC (a full disk) or EIO (a failing medium). A run with no failure set
// counts and records the operations, so that a test can choose which to fail.

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cerrno>

namespace testkit {

struct WriteFault {
    // The folders whose files' operations count (not their subfolders).
    QStringList folders;
    // The kinds that count: "write", "truncate", "sync", "rename"; all when empty.
    QStringList kinds;
    // The operation that fails, counted from 1; 0: none fails.
    int at = 0;
    // ENOSPC, EIO (EFBIG, EDQUOT).
    int error = ENOSPC;
    // The kinds whose operations after it fail as well: "write" for a disk that stays full until
    // room is made (a sync, truncation or rename that needs no room still passes there).
    QStringList onward;
    // A file to which every operation that counts is appended (see readWriteTrace); none when empty.
    QString trace;
};

// The library, built beside the tests.
QString failWriteLibrary();
// Preloads the library into a program started with `env`, set to `fault`.
void preloadWriteFault(QProcessEnvironment &env, const WriteFault &fault);

// One operation that counted, as the library recorded it.
struct WriteOperation {
    int n = 0;
    QString kind;  // write, truncate, sync, rename
    QString call;  // pwrite64, fdatasync, rename ...
    bool failed = false;
    QString path;  // the file ("<old> -> <new>" for a rename)
};
QList<WriteOperation> readWriteTrace(const QString &file);

// The operations worth failing in a long run: the first and the last of each run of operations
// of one kind on one file (a copy written in a thousand writes is tried at its first and last).
QList<int> firstAndLastOfEachRun(const QList<WriteOperation> &trace);

// The error's name: "ENOSPC", "EIO".
QString errorName(int error);

// Whether a message names the disk's fault as such, in words a user reads: a full disk (ENOSPC)
// or an input/output error (EIO).
bool namesTheDiskFault(const QString &text, int error);

// A database file as a desk finds it: a copy of it in `scratch` (made anew) with the journal
// beside it, whose unfinished save SQLite undoes at its first read. Its bytes then, and what
// SQLite's integrity check says ("ok"; empty when the file is not there).
struct SettledFile {
    QByteArray bytes;
    QString integrity;
};
SettledFile settledCopy(const QString &file, const QString &scratch);

// The texts of the message boxes a program wrote to its FEASTORA_UI_JOURNAL file, in order.
QStringList boxesInJournal(const QString &journal);

}  // namespace testkit
