/*
 * Helpers that drive the preloaded write-failure library from outside a child process and read
 * back what it did. preloadWriteFault puts the library at the front of LD_PRELOAD and hands every
 * WriteFault field over in FEASTORA_FAILWRITE_* variables, so it must be applied to the
 * environment before the child is started. The library appends each operation that counted to the
 * trace file; readWriteTrace parses that file and firstAndLastOfEachRun thins it to the operation
 * numbers worth failing. settledCopy and boxesInJournal inspect the outcome afterwards: a copied
 * database checked by the sqlite3 tool, and the message-box texts of a JSON-lines journal.
 */
#include "tests/support/FailingWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace testkit {

QString failWriteLibrary()
{
    // The path is fixed by the FEASTORA_FAILWRITE_LIBRARY macro when the tests are built; nothing
    // checks at run time that the file exists.
    return QStringLiteral(FEASTORA_FAILWRITE_LIBRARY);
}

QString errorName(int error)
{
    // Only the four errors a fault is meant to use get a name; any other errno comes back as its
    // decimal digits.
    switch (error) {
    case ENOSPC:
        return QStringLiteral("ENOSPC");
    case EIO:
        return QStringLiteral("EIO");
    case EFBIG:
        return QStringLiteral("EFBIG");
    case EDQUOT:
        return QStringLiteral("EDQUOT");
    default:
        return QString::number(error);
    }
}

void preloadWriteFault(QProcessEnvironment &env, const WriteFault &fault)
{
    const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
    // Prepends rather than replaces, so a library the caller already preloads stays loaded after
    // this one; with nothing set the value is the library path alone.
    env.insert(QStringLiteral("LD_PRELOAD"),
               preload.isEmpty() ? failWriteLibrary() : failWriteLibrary() + QLatin1Char(':') + preload);
    // In the sanitizer build the sanitizer's runtime wants to come first; the library only
    // passes each call on to it.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    // Appends to any ASAN_OPTIONS the caller had instead of overwriting them.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    // Folders are joined with ':' and the kind lists with ','; the library has to split on the
    // same separators. An empty trace string still sets its variable.
    env.insert(QStringLiteral("FEASTORA_FAILWRITE_FOLDERS"), fault.folders.join(QLatin1Char(':')));
    env.insert(QStringLiteral("FEASTORA_FAILWRITE_KINDS"), fault.kinds.join(QLatin1Char(',')));
    env.insert(QStringLiteral("FEASTORA_FAILWRITE_AT"), QString::number(fault.at));
    env.insert(QStringLiteral("FEASTORA_FAILWRITE_ERRNO"), QString::number(fault.error));
    env.insert(QStringLiteral("FEASTORA_FAILWRITE_ONWARD"), fault.onward.join(QLatin1Char(',')));
    env.insert(QStringLiteral("FEASTORA_FAILWRITE_TRACE"), fault.trace);
}

QList<WriteOperation> readWriteTrace(const QString &file)
{
    QList<WriteOperation> operations;
    QFile f(file);
    // A missing or unreadable trace gives an empty list, the same as a run in which nothing
    // counted.
    if (!f.open(QIODevice::ReadOnly))
        return operations;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        // A record is five tab-separated fields: number, kind, call, outcome, path. The empty
        // piece after the last newline, and any malformed line, is skipped.
        if (parts.size() != 5)
            continue;
        WriteOperation op;
        op.n = parts[0].toInt();
        op.kind = QString::fromLatin1(parts[1]);
        op.call = QString::fromLatin1(parts[2]);
        // Any outcome other than exactly "failed" reads as a success.
        op.failed = parts[3] == "failed";
        // decodeName turns the file-name bytes back into a QString with the local 8-bit encoding,
        // so paths with non-ASCII characters survive.
        op.path = QFile::decodeName(parts[4]);
        operations.append(op);
    }
    return operations;
}

QList<int> firstAndLastOfEachRun(const QList<WriteOperation> &trace)
{
    QList<int> chosen;
    // i starts a run and end grows while the next operation has the same kind and path as
    // trace[i]. Kinds and paths w/a, w/a, w/a, s/a, w/b give the runs 1..3, 4 and 5, so 1, 3, 4,
    // 5; a run of one adds its number once.
    for (qsizetype i = 0; i < trace.size();) {
        qsizetype end = i;
        while (end + 1 < trace.size() && trace[end + 1].kind == trace[i].kind && trace[end + 1].path == trace[i].path)
            ++end;
        chosen.append(trace[i].n);
        if (end != i)
            chosen.append(trace[end].n);
        // Jumping past the run puts each operation in exactly one run.
        i = end + 1;
    }
    return chosen;
}

bool namesTheDiskFault(const QString &text, int error)
{
    // EIO is matched on either phrasing; every other error, ENOSPC and the rest alike, is matched
    // on wording about a full disk. Case is ignored throughout.
    if (error == EIO)
        return text.contains(QStringLiteral("input/output error"), Qt::CaseInsensitive)
            || text.contains(QStringLiteral("I/O error"), Qt::CaseInsensitive);
    return text.contains(QStringLiteral("disk is full"), Qt::CaseInsensitive)
        || text.contains(QStringLiteral("no room"), Qt::CaseInsensitive)
        || text.contains(QStringLiteral("not enough space on disk"), Qt::CaseInsensitive);
}

SettledFile settledCopy(const QString &file, const QString &scratch)
{
    SettledFile settled;
    // Emptied first so a copy left by an earlier call cannot be read as this one; QFile::copy
    // refuses to overwrite an existing file.
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    const QString copy = scratch + QStringLiteral("/settled.mdb");
    // When the database cannot be copied, for instance because it is missing, both fields stay
    // empty.
    if (!QFile::copy(file, copy))
        return settled;
    // The journal is copied under the matching name beside the copy, so sqlite3 finds it when it
    // opens the copy and rolls back the unfinished save there, leaving the original untouched.
    if (QFileInfo::exists(file + QStringLiteral("-journal")))
        QFile::copy(file + QStringLiteral("-journal"), copy + QStringLiteral("-journal"));
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), copy, QStringLiteral("PRAGMA integrity_check;")});
    // A check still running after 60 seconds is killed; whatever it printed before that is still
    // read below.
    if (!p.waitForFinished(60000))
        p.kill();
    // Standard output and error are joined so that an error message from sqlite3 lands in
    // integrity instead of being lost; a sound file gives "ok".
    settled.integrity = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    QFile f(copy);
    if (f.open(QIODevice::ReadOnly))
        settled.bytes = f.readAll();
    return settled;
}

QStringList boxesInJournal(const QString &journal)
{
    QStringList texts;
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly))
        return texts;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // Each line is one JSON object; a line that does not parse gives an empty object and, like
        // entries of any other type, adds nothing.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.value(QStringLiteral("type")).toString() == QLatin1String("msgbox"))
            texts << o.value(QStringLiteral("text")).toString();
    }
    return texts;
}

}  // namespace testkit
