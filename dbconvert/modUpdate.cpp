#include "dbconvert/modUpdate.h"

#include "dbconvert/SchemaToolkit.h"
#include "dbconvert/UpdateSteps.h"
#include "dbconvert/frmUpdate.h"

#include "dao/Database.h"
#include "dao/Errors.h"
#include "dao/FileNames.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modUpdate {

namespace {

std::unique_ptr<dao::Database> g_db;
std::function<void(int)> g_progress;
Compactor g_compactor;
std::function<void(Stage)> g_stageHook;

void reachStage(Stage stage)
{
    if (g_stageHook)
        g_stageHook(stage);
}

QString title()
{
    return QString::fromLatin1(kProgramTitle);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

// A file that cannot be made or replaced (error 75, path/file access).
[[noreturn]] void cannotWrite(const QString &file, int error)
{
    throw AppError(75, QStringLiteral("The file '%1' cannot be written: %2").arg(file, systemError(error)));
}

// A write that failed: a full disk (or a file-size limit) is said as such.
[[noreturn]] void writeFailed(const QString &file, int error)
{
    if (error == ENOSPC || error == EFBIG || error == EDQUOT)
        throw AppError(
            dao::errDiskFull,
            QStringLiteral("The file '%1' cannot be written: %2").arg(file, dao::errorDescription(dao::errDiskFull)));
    throw AppError(61, QStringLiteral("The file '%1' cannot be written: %2").arg(file, systemError(error)));
}

// A temporary file of this program beside the file at path, under a name of its own that a
// later run knows again: ".<name>.<kind><n>.tmp".
QString ownTemporary(const QString &path, const char *kind, int n)
{
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.%1.%2%3.tmp").arg(info.fileName(), QLatin1String(kind)).arg(n);
}

// Copies src to dst through a temporary file beside dst that replaces it in one rename: a
// failed copy leaves dst as it was and no temporary file. Unbuffered, so that a failed write is
// met with its own cause. Only a killed run leaves the temporary file, for the next run to remove.
void copyThroughTemporary(const QString &src, const QString &dst)
{
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("The file '%1' cannot be read: %2").arg(src, in.errorString()));
    // Through a link the file it names is replaced, not the link.
    const QFileInfo final(dao::fileBehind(dst));
    const QByteArray target = QFile::encodeName(final.absoluteFilePath());
    // The file replaced must leave no unfinished save of its own behind for the copy to take in
    // at its first open: it is undone in that file first, while the file is held.
    dao::Database::settle(final.absoluteFilePath());
    reachStage(Stage::Settled);
    if (final.exists() && !dao::mayWrite(final.absoluteFilePath()))
        cannotWrite(dst, EACCES);
    QString temporary;
    int fd = -1;
    for (int n = 0; fd < 0; ++n) {
        temporary = ownTemporary(final.absoluteFilePath(), "copy", n);
        fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            cannotWrite(dst, errno);
    }
    try {
        struct stat replaced {};
        if (::stat(target.constData(), &replaced) == 0)
            (void)::fchmod(fd, replaced.st_mode & 07777);
        QByteArray buffer;
        while (!(buffer = in.read(1 << 20)).isEmpty()) {
            for (qsizetype done = 0; done < buffer.size();) {
                const ssize_t n = ::write(fd, buffer.constData() + done, size_t(buffer.size() - done));
                if (n > 0)
                    done += n;
                else if (n == 0 || errno != EINTR)
                    writeFailed(dst, n == 0 ? EIO : errno);
            }
        }
        if (in.error() != QFileDevice::NoError)
            throw AppError(57, QStringLiteral("The file '%1' cannot be read: %2").arg(src, in.errorString()));
        // On the disk before it takes the target's name.
        if (::fsync(fd) != 0)
            writeFailed(dst, errno);
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0)
            writeFailed(dst, errno);
        reachStage(Stage::Written);
        if (::rename(QFile::encodeName(temporary).constData(), target.constData()) != 0)
            cannotWrite(dst, errno);
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        QFile::remove(temporary);
        throw;
    }
}

// The temporary files of a copy or a compaction that was cut short (the program was killed):
// this program's own names beside the file, with the compaction's SQLite journals.
void removeLeftovers(const QString &path)
{
    const QFileInfo info(path);
    const QRegularExpression own(QStringLiteral("^\\.%1\\.(compact\\d+\\.tmp(-journal|-wal|-shm)?|copy\\d+\\.tmp)$")
                                     .arg(QRegularExpression::escape(info.fileName())));
    QDir folder = info.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (own.match(name).hasMatch())
            folder.remove(name);
}

QString describe(const AppError &error)
{
    const QString description = error.description();
    return description.isEmpty() ? dao::errorDescription(error.number()) : description;
}

QString fileNameUpToFirstDot(const QString &path)
{
    const QString name = GetFileName(path);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name + QLatin1Char('.') : name.left(dot + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Command line

CommandLine ParseCommandLine(const QString &line)
{
    CommandLine c;
    const qsizetype s = line.indexOf(QLatin1Char('S'));
    if (line.isEmpty() || s < 0)
        return c;
    if (line.size() < 4) {
        c.mode = CommandLine::Nothing;
        return c;
    }
    c.mode = CommandLine::Silent;
    c.path = line.mid(s + 2);
    return c;
}

QString JoinArguments(int argc, char **argv)
{
    QStringList parts;
    for (int i = 1; i < argc; ++i)
        parts << QString::fromLocal8Bit(argv[i]);
    return parts.join(QLatin1Char(' '));
}

int ExitStatus(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Updated:
    case Outcome::UpToDate:
        return 0;
    case Outcome::Cancelled:
        return 2;
    case Outcome::Failed:
        break;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Paths

QString LiveDatabasePath()
{
    return Paths::programFolder() + QLatin1Char('/') + QLatin1String(kLiveDatabaseName);
}

QString DocumentListPath()
{
    return Paths::programFolder() + QStringLiteral("/Docs500.txt");
}

QString BackupPath(const QString &path)
{
    return Paths::programFolder() + QLatin1Char('/') + fileNameUpToFirstDot(path) + QStringLiteral("bak");
}

// ---------------------------------------------------------------------------
// Messages

void ShowError(const AppError &error)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    vb::MsgBox(QStringLiteral("An error has ocurred in this application.\n"
                              "Please record the following information for technical support.\n\n")
                   + describe(error) + QStringLiteral("\nError number: ") + QString::number(error.number())
                   + QLatin1Char('\n'),
               vb::vbInformation, title());
}

void ShowUnfinishedSave(const AppError &error)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    vb::MsgBox(describe(error) + QLatin1Char(' ') + dao::remedyOf(error)
                   + QStringLiteral(", then run the update again.\n\nNothing has been changed."),
               vb::vbExclamation, title());
}

namespace {

// The unfinished-save refusal has a sentence of its own; every other failure the general box.
void showFailure(const AppError &error)
{
    if (error.number() == dao::errCannotRecover)
        ShowUnfinishedSave(error);
    else
        ShowError(error);
}

}  // namespace

void ShowRefusal(const QString &sentence)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    vb::MsgBox(sentence + QStringLiteral("\n\nNothing has been changed."), vb::vbExclamation, title());
}

namespace {

// The file a name of the program folder stands for, named as the user knows it and, through a
// link, with the file it reaches.
QString named(const QString &what, const QString &name, const QString &file)
{
    const QString shown = QStringLiteral("%1 '%2'").arg(what, QDir::toNativeSeparators(name));
    return QDir::cleanPath(name) == file
        ? shown
        : QStringLiteral("%1, which is the file '%2',").arg(shown, QDir::toNativeSeparators(file));
}

// What keeps a file from being put at `file` (the name `name` stands for): its folder, the file
// there, or what SQLite left beside it. Empty when nothing does.
QString obstacleTo(const QString &what, const QString &name, const QString &file, bool writesFile)
{
    const QString folder = QFileInfo(file).absolutePath();
    const QString subject = named(what, name, file);
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("%1 cannot be written: the folder '%2' does not exist. Make that folder reachable, "
                              "then run the update again.")
            .arg(subject, QDir::toNativeSeparators(folder));
    if (!dao::mayWrite(folder))
        return QStringLiteral("%1 cannot be written: the folder '%2' cannot be written. Let the program write "
                              "to that folder, then run the update again.")
            .arg(subject, QDir::toNativeSeparators(folder));
    if (writesFile && QFileInfo::exists(file) && !dao::mayWrite(file))
        return QStringLiteral("%1 cannot be written. Let the program write to it, then run the update again.")
            .arg(subject);
    return {};
}

// Everything that would stop the update once it has begun to write, found while the live
// database is held and before the question: the user is never asked to agree to a replacement
// that cannot happen, and a refusal leaves every file as it was.
bool CheckCanWrite(const QString &path, const QString &target, bool inPlace)
{
    const QString live = LiveDatabasePath();
    // A new file is renamed into place: other hard links would keep the old one, and the desks
    // of their program folders would go on with it.
    if (dao::hardLinkCount(target) > 1) {
        ShowRefusal(QStringLiteral("%1 has other names on this disk (hard links), which would not reach the "
                                   "updated database. Keep the database as one file and let other program folders "
                                   "use symbolic links to it, then run the update again.")
                        .arg(named(QStringLiteral("The database"), live, target)));
        return false;
    }
    const QString backupName = BackupPath(path);
    const QString backup = inPlace ? dao::fileBehind(backupName) : QString();
    if (inPlace && dao::sameFile(backup, target)) {
        ShowRefusal(QStringLiteral("The backup '%1' is the database '%2' itself. The backup must be a file of its "
                                   "own: remove '%1' or let it name another file, then run the update again.")
                        .arg(QDir::toNativeSeparators(backupName), QDir::toNativeSeparators(target)));
        return false;
    }
    // A save left in either file is said as such; what only stands in the way of its removal
    // is said by the folder's sentence below, where that is the cause.
    std::optional<AppError> leftover;
    try {
        dao::Database::checkCanSettle(target);
        if (inPlace && QFileInfo::exists(backup))
            dao::Database::checkCanSettle(backup);
    } catch (const AppError &e) {
        if (e.number() == dao::errCannotRecover) {
            ShowUnfinishedSave(e);
            return false;
        }
        leftover = e;
    }
    // The steps write the live database in place; a copy-over gives the copy its rights.
    QString obstacle = obstacleTo(QStringLiteral("The database"), live, target, true);
    if (obstacle.isEmpty() && inPlace)
        obstacle = obstacleTo(QStringLiteral("The backup"), backupName, backup, false);
    if (obstacle.isEmpty() && leftover)
        obstacle = describe(*leftover)
            + QStringLiteral(". Remove that file or let the program remove it, then run the update again.");
    if (!obstacle.isEmpty()) {
        ShowRefusal(obstacle);
        return false;
    }
    return true;
}

}  // namespace

void ShowInUse(const QString &path)
{
    ShowRefusal(QStringLiteral("The database %1 is in use.\nClose every FEASTORA program that uses it, then run the "
                               "update again.")
                    .arg(QDir::toNativeSeparators(path)));
}

std::unique_ptr<dao::Hold> HoldDatabase(const QString &path)
{
    std::unique_ptr<dao::Hold> hold;
    try {
        hold = std::make_unique<dao::Hold>(path);
    } catch (const AppError &e) {
        if (e.number() != dao::errFileInUse)
            throw;
        ShowInUse(path);
        return nullptr;
    }
    removeLeftovers(hold->path());
    // The backup is written only while the live database is held.
    if (hold->path() == dao::fileBehind(LiveDatabasePath()))
        removeLeftovers(dao::fileBehind(BackupPath(path)));
    return hold;
}

bool ConfirmReplace()
{
    const QString text = QStringLiteral("An existing FEASTORA version ") + QLatin1String(kCurrentVersion)
        + QStringLiteral(" database was found.\nRunning update will replace this database.\n\n"
                         "ALL DATA IN THE EXISITNG DATABASE WILL BE LOST!\n\nPress OK to continue.");
    return vb::MsgBox(text, vb::vbOKCancel + vb::vbInformation + vb::vbDefaultButton2, title()) == vb::vbOK;
}

void SetProgressSink(std::function<void(int)> sink)
{
    g_progress = std::move(sink);
}

void ShowProgress(int percent)
{
    if (g_progress)
        g_progress(percent);
}

// ---------------------------------------------------------------------------
// The database

bool GetDatabaseVersion(QString &version, dao::Database *db)
{
    if (!db)
        db = g_db.get();
    try {
        if (!db)
            throw AppError(91, QStringLiteral("No database is open."));
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Master"));
        if (!rs->bof() && !rs->eof()) {
            const QVariant v = rs->value(QStringLiteral("Version"));
            if (v.isNull())
                throw AppError(94, QStringLiteral("Invalid use of Null"));
            version = v.toString();
        }
        return true;
    } catch (...) {
        ShowCorrupt(AppError::fromCurrent().number());
        return false;
    }
}

void ShowCorrupt(int number)
{
    vb::MsgBox(QStringLiteral("This file is either corrupt or not a FEASTORA database.\n"
                              "Please contact BRONVALE Technical Support for assistance.\n\nError Number: ")
                   + QString::number(number),
               vb::vbCritical, title());
}

bool IsUpToDate(const QString &version)
{
    return version.compare(QLatin1String(kCurrentVersion), Qt::CaseSensitive) >= 0;
}

bool OpenDatabase(const QString &path)
{
    try {
        CloseDatabase();
        g_db = dao::Database::open(path, dao::OpenMode::Exclusive);
        return true;
    } catch (...) {
        ShowError(AppError::fromCurrent());
        return false;
    }
}

void CloseDatabase()
{
    if (g_db)
        g_db->close();
    g_db.reset();
}

dao::Database *OpenedDatabase()
{
    return g_db.get();
}

void CompactDatabase(const QString &path)
{
    QString temporary;
    for (int n = 0; temporary.isEmpty() || QFileInfo::exists(temporary); ++n)
        temporary = ownTemporary(path, "compact", n);
    try {
        // Nothing of the file's own may outlive it beside its compacted copy.
        dao::Database::settle(path);
        if (g_compactor)
            g_compactor(path, temporary);
        else
            dao::Database::compact(path, temporary);
        reachStage(Stage::Compacted);
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
            throw AppError(75,
                           QStringLiteral("The compacted copy cannot replace '%1': %2")
                               .arg(path, QString::fromLocal8Bit(strerror(errno))));
    } catch (...) {
        for (const char *companion : {"", "-journal", "-wal", "-shm"})
            QFile::remove(temporary + QLatin1String(companion));
        throw;
    }
}

void SetCompactor(Compactor compactor)
{
    g_compactor = std::move(compactor);
}

void SetStageHook(std::function<void(Stage)> hook)
{
    g_stageHook = std::move(hook);
}

bool CreateBackup(const QString &path)
{
    try {
        // Through a link, the file it names is kept under its timed name in its own folder, and
        // the new backup goes where the link points: the link stays.
        const QString backup = dao::fileBehind(BackupPath(path));
        if (QFileInfo::exists(backup)) {
            // A backup of an earlier run is kept under the time of this one.
            const QString suffix = QFileInfo(backup).suffix();
            const QString ending = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
            const QString stem = backup.left(backup.size() - ending.size());
            const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            // One arg() call each: a folder named with "%3" keeps its name.
            QString kept = QStringLiteral("%1-%2%3").arg(stem, stamp, ending);
            for (int n = 2; QFileInfo::exists(kept); ++n)
                kept = QStringLiteral("%1-%2-%3%4").arg(stem, stamp, QString::number(n), ending);
            // Its unfinished save, if any, is undone in it before its name goes to the new one.
            dao::Database::settle(backup);
            if (!QFile::rename(backup, kept))
                throw AppError(75, QStringLiteral("The backup '%1' cannot be kept as '%2'.").arg(backup, kept));
        }
        copyThroughTemporary(path, BackupPath(path));
        return true;
    } catch (...) {
        showFailure(AppError::fromCurrent());
        return false;
    }
}

bool CreateCopy(const QString &path)
{
    try {
        copyThroughTemporary(path, LiveDatabasePath());
        return true;
    } catch (...) {
        showFailure(AppError::fromCurrent());
        return false;
    }
}

// ---------------------------------------------------------------------------
// The driver

Outcome UpdateDatabase(const QString &path)
{
    // From the first look at the live database to the last rename, no other program may open
    // it: a desk that starts meanwhile is refused, and so is a second update. A chosen file
    // elsewhere is held as well until it is copied. The holds outlast the open database, also
    // after an error: a hold removes the lock file it made, on which the database has its lock.
    std::unique_ptr<dao::Hold> source, hold;
    try {
        const QString live = LiveDatabasePath();
        const bool inPlace = dao::sameFile(path, live);
        if (inPlace ? !(hold = HoldDatabase(live)) : QFileInfo::exists(path) && !(source = HoldDatabase(path)))
            return Outcome::Failed;

        // The version is read and checked before any file is changed.
        QString version;
        {
            std::unique_ptr<dao::Database> db;
            try {
                db = dao::Database::open(path, dao::OpenMode::Exclusive);
            } catch (const AppError &e) {
                if (e.number() == dao::errDamaged) {
                    ShowCorrupt(e.number());
                    return Outcome::Failed;
                }
                if (e.number() == dao::errFileInUse) {
                    ShowInUse(path);
                    return Outcome::Failed;
                }
                throw;
            }
            if (!GetDatabaseVersion(version, db.get()))
                return Outcome::Failed;
        }
        if (IsUpToDate(version)) {
            vb::MsgBox(QStringLiteral("The database is up to date."), vb::vbInformation, title());
            return Outcome::UpToDate;
        }
        if (NextVersion(version).isEmpty()) {
            vb::MsgBox(QStringLiteral("This database cannot be updated: its version is not one that this program "
                                      "knows."),
                       vb::vbExclamation, title());
            return Outcome::Failed;
        }

        // Nothing is asked, copied, backed up or renamed while a desk has the live database open.
        if (!inPlace && !(hold = HoldDatabase(live)))
            return Outcome::Failed;
        // The file itself, as the hold keys it, not a link to it, is converted and replaced by
        // its compacted copy: a program folder whose database is a link to a shared file keeps it.
        const QString target = hold->path();
        if (!CheckCanWrite(path, target, inPlace))
            return Outcome::Failed;
        if (!inPlace && FileExists(live) && !ConfirmReplace())
            return Outcome::Cancelled;
        reachStage(Stage::Checked);
        if (inPlace ? !CreateBackup(live) : !CreateCopy(path))
            return Outcome::Failed;
        source.reset();
        reachStage(Stage::Copied);

        if (!OpenDatabase(target))
            return Outcome::Failed;
        ShowProgress(5);
        DropNotes();
        for (;;) {
            if (!GetDatabaseVersion(version)) {
                CloseDatabase();
                return Outcome::Failed;
            }
            if (version == QLatin1String(kCurrentVersion) || NextVersion(version).isEmpty())
                break;
            reachStage(Stage::Step);
            // One transaction per step: a step that fails leaves the file as it was. Each table
            // is rebuilt once per step with all its field changes.
            dao::Database &db = *g_db;
            dao::SchemaBatch step(db);
            RunStep(db, version, DocumentListPath());
            CheckRelations(db);
            step.commit();
        }
        CloseDatabase();
        // Every step has committed: a compaction that fails (a full disk) leaves an
        // updated database that works, only larger than it need be.
        try {
            CompactDatabase(target);
        } catch (...) {
            const AppError e = AppError::fromCurrent();
            vb::MsgBox(QStringLiteral("The database has been updated and can be used, but it could not be compacted:\n")
                           + describe(e) + QStringLiteral("\nError number: ") + QString::number(e.number()),
                       vb::vbExclamation, title());
        }
        // What the update left out of this file, and why.
        if (const QStringList notes = TakeNotes(); !notes.isEmpty())
            vb::MsgBox(notes.join(QLatin1Char('\n')), vb::vbInformation, title());
        return Outcome::Updated;
    } catch (...) {
        showFailure(AppError::fromCurrent());
        CloseDatabase();
        return Outcome::Failed;
    }
}

// ---------------------------------------------------------------------------
// Start

int Main(const CommandLine &commandLine)
{
    int status = 0;
    switch (commandLine.mode) {
    case CommandLine::Window: {
        frmUpdate window;
        SetProgressSink([&window](int percent) { window.UpdateStatusBar(percent); });
        ui::runModal(&window);
        break;
    }
    case CommandLine::Silent: {
        // The progress reports load the window without showing it.
        frmUpdate window;
        SetProgressSink([&window](int percent) { window.UpdateStatusBar(percent); });
        status = ExitStatus(UpdateDatabase(commandLine.path));
        break;
    }
    case CommandLine::Nothing:
        status = 2;
        break;
    }
    SetProgressSink({});
    return status;
}

}  // namespace modUpdate
