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

#include <algorithm>
#include <cerrno>
#include <climits>
#include <tuple>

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

// "Device I/O error": the disk failed to write.
constexpr int kDeviceError = 57;

bool diskIsFull(int error)
{
    return error == ENOSPC || error == EFBIG || error == EDQUOT;
}

// A write that failed: a full disk (or a file-size limit, a quota) and a disk that fails are
// said as such.
[[noreturn]] void writeFailed(const QString &file, int error)
{
    if (diskIsFull(error))
        throw AppError(
            dao::errDiskFull,
            QStringLiteral("The file '%1' cannot be written: %2").arg(file, dao::errorDescription(dao::errDiskFull)));
    if (error == EIO)
        throw AppError(kDeviceError,
                       QStringLiteral("The file '%1' cannot be written: %2").arg(file, systemError(error)));
    throw AppError(61, QStringLiteral("The file '%1' cannot be written: %2").arg(file, systemError(error)));
}

// A rename that failed: the disk's faults as a write's, the rest as a file that cannot be written.
[[noreturn]] void renameFailed(const QString &file, int error)
{
    if (diskIsFull(error) || error == EIO)
        writeFailed(file, error);
    cannotWrite(file, error);
}

// A temporary file of this program beside the file at path, under a name of its own that a
// later run knows again: ".<name>.<kind><n>.tmp".
QString ownTemporary(const QString &path, const char *kind, int n)
{
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.%1.%2%3.tmp").arg(info.fileName(), QLatin1String(kind)).arg(n);
}

// Copies the file src to the file dstFile (which the name dst reaches: through a link the file it
// names is replaced, not the link) through a temporary file beside it that replaces it in one
// rename: a failed copy leaves it as it was and no temporary file. Unbuffered, so that a failed
// write is met with its own cause. Only a killed run leaves the temporary file, for the next run
// to remove.
void copyThroughTemporary(const QString &src, const QString &dst, const QString &dstFile)
{
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("The file '%1' cannot be read: %2").arg(src, in.errorString()));
    const QByteArray target = QFile::encodeName(dstFile);
    // The file replaced must leave no unfinished save of its own behind for the copy to take in
    // at its first open: it is undone in that file first, while the file is held.
    dao::Database::settle(dstFile);
    reachStage(Stage::Settled);
    if (QFileInfo::exists(dstFile) && !dao::mayWrite(dstFile))
        cannotWrite(dst, EACCES);
    QString temporary;
    int fd = -1;
    for (int n = 0; fd < 0; ++n) {
        temporary = ownTemporary(dstFile, "copy", n);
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
            renameFailed(dst, errno);
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        QFile::remove(temporary);
        throw;
    }
}

// The temporary files of a copy or a compaction that was cut short (the program was killed):
// this program's own names beside the file, with the compaction's SQLite journals. None for a name
// that reaches no file (empty).
void removeLeftovers(const QString &path)
{
    if (path.isEmpty())
        return;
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

// The first folder on the way to `file` (a real path) that cannot be searched, so that the file
// is out of reach; empty when the file can be looked up.
QString unsearchableOnTheWay(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    if (path.isEmpty() || ::lstat(path.constData(), &st) == 0 || errno != EACCES)
        return {};
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        if (::lstat(path.left(slash).constData(), &st) != 0 && errno == EACCES) {
            const qsizetype parent = path.lastIndexOf('/', slash - 1);
            return QFile::decodeName(parent <= 0 ? QByteArray("/") : path.left(parent));
        }
    return QFile::decodeName(path.left(std::max<qsizetype>(path.lastIndexOf('/'), 1)));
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

CommandLine ReadCommandLine(int argc, char **argv)
{
    CommandLine c = ParseCommandLine(JoinArguments(argc, argv));
    const QByteArray folder = Paths::programFolderBytes();
    if (!Paths::isSupportedName(folder)) {
        c.unsupportedName = QStringLiteral("The program folder '%1' has a name that is not valid UTF-8, and such "
                                           "names are not supported. Give the folder a name in UTF-8")
                                .arg(QDir::toNativeSeparators(QFile::decodeName(folder)));
        return c;
    }
    for (int i = 1; i < argc; ++i)
        if (!Paths::isSupportedName(QByteArray(argv[i]))) {
            c.unsupportedName = QStringLiteral("The name '%1' is not valid UTF-8, and such names are not supported. "
                                               "Give that folder or file a name in UTF-8")
                                    .arg(QDir::toNativeSeparators(QFile::decodeName(argv[i])));
            break;
        }
    return c;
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

// What the disk did to a write that failed, where it was the disk.
enum class DiskFault {
    None,
    Full,
    Failing
};

DiskFault diskFaultOf(const AppError &error)
{
    if (error.number() == dao::errDiskFull)
        return DiskFault::Full;
    // The engine's own word for a write, sync or truncation the disk refused.
    if (error.number() == kDeviceError
        || (error.number() == dao::errInternal && error.description().contains(QLatin1String("disk I/O error"))))
        return DiskFault::Failing;
    return DiskFault::None;
}

QString causeOf(DiskFault fault)
{
    return fault == DiskFault::Full ? QStringLiteral("the disk is full")
                                    : QStringLiteral("the disk reported an input/output error");
}

QString adviceFor(DiskFault fault)
{
    return fault == DiskFault::Full ? QStringLiteral("Make room on the disk, then run the update again.")
                                    : QStringLiteral("Check the disk, then run the update again.");
}

// How far a run had come, for the sentence of a failure: what it was writing, and what the files
// are then.
struct Progress {
    enum Stage {
        Checks,  // nothing written yet
        Backup,  // in place: the backup
        Copy,  // the copy of the chosen file over the live one
        Steps  // the steps, on the live file
    } stage = Checks;
    QString chosen;  // as the user named it
    QString live;  // the program folder's ftora700.mdb
    QString backup;  // the program folder's ftora700.bak
    bool inPlace = true;
    QString kept;  // the earlier backup's timed name, once it has taken it
    QString started;  // the version the live file had when the steps began
    QString version;  // the version of the live file: the last step that finished
};

QString quotedName(const QString &name)
{
    return QStringLiteral("'%1'").arg(QDir::toNativeSeparators(name));
}

// One box for a failure the disk caused: what could not be written and why, what to do, and
// what the files are now.
void showDiskFault(DiskFault fault, const Progress &progress)
{
    const QString why = causeOf(fault) + QStringLiteral(". ") + adviceFor(fault) + QStringLiteral("\n\n");
    const QString live = quotedName(progress.live);
    QString text;
    switch (progress.stage) {
    case Progress::Checks:
        text = QStringLiteral("The database %1 cannot be updated: ").arg(live) + why
            + QStringLiteral("Nothing has been changed.");
        break;
    case Progress::Backup:
        text = QStringLiteral("The backup %1 cannot be written: ").arg(quotedName(progress.backup)) + why
            + QStringLiteral("The database %1 has not been changed.").arg(live);
        if (!progress.kept.isEmpty())
            text += QStringLiteral(" The earlier backup is kept as %1.").arg(quotedName(progress.kept));
        break;
    case Progress::Copy:
        text = QStringLiteral("The database %1 cannot be replaced by a copy of %2: ")
                   .arg(live, quotedName(progress.chosen))
            + why + QStringLiteral("Neither file has been changed.");
        break;
    case Progress::Steps:
        text = QStringLiteral("The database %1 cannot be updated: ").arg(live) + why;
        if (!progress.inPlace)
            text += QStringLiteral("The database %1 is the copy of %2 at version %3, as the last step that finished "
                                   "left it; %2 has not been changed.")
                        .arg(live, quotedName(progress.chosen), progress.version);
        else if (progress.version == progress.started)
            text += QStringLiteral("The database has not been changed; the backup %1 holds it too.")
                        .arg(quotedName(progress.backup));
        else
            text += QStringLiteral("The database is at version %1, as the last step that finished left it; the "
                                   "backup %2 holds it as it was before the update.")
                        .arg(progress.version, quotedName(progress.backup));
        break;
    }
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    vb::MsgBox(text, vb::vbExclamation, title());
}

// The unfinished-save refusal and the disk's faults have sentences of their own; every other
// failure the general box.
void showFailure(const AppError &error, const Progress &progress)
{
    const DiskFault fault = diskFaultOf(error);
    if (error.number() == dao::errCannotRecover)
        ShowUnfinishedSave(error);
    else if (fault != DiskFault::None)
        showDiskFault(fault, progress);
    else
        ShowError(error);
}

// The progress of a run at its backup or copy, for CreateBackup and CreateCopy called alone.
Progress progressAt(Progress::Stage stage, const RunNames &names)
{
    Progress progress;
    progress.stage = stage;
    progress.chosen = names.chosenFile;
    progress.live = names.live;
    progress.backup = names.backup.name;
    progress.inPlace = names.inPlace;
    return progress;
}

}  // namespace

void ShowRefusal(const QString &sentence)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    vb::MsgBox(sentence + QStringLiteral("\n\nNothing has been changed."), vb::vbExclamation, title());
}

namespace {

QString quoted(const QString &what, const QString &name)
{
    return QStringLiteral("%1 '%2'").arg(what, QDir::toNativeSeparators(name));
}

// The file a name of the program folder stands for, named as the user knows it and, through a
// link, with the file it reaches.
QString named(const QString &what, const QString &name, const QString &file)
{
    const QString shown = quoted(what, name);
    return name == file ? shown
                        : QStringLiteral("%1, which is the file '%2',").arg(shown, QDir::toNativeSeparators(file));
}

// A name that reaches no file the run can use: a loop of links, a name the system refuses, a
// folder, a folder on the way that cannot be searched. The sentence, with `advice` as what to do;
// empty when the name is fine. A name that is a link is called one, with where it points.
QString unreachable(const QString &what, const Reached &reached, const QString &advice)
{
    const QString asked = quoted(what, reached.name);
    const QString subject = reached.link.isEmpty()
        ? asked
        : QStringLiteral("%1, a link to '%2',").arg(asked, QDir::toNativeSeparators(reached.link));
    const QString then = QStringLiteral(", then run the update again.");
    if (reached.error == ELOOP)
        return subject
            + QStringLiteral(" cannot be reached: its links lead round in a loop (%1). ").arg(systemError(ELOOP))
            + advice + then;
    if (reached.error == EILSEQ)
        return subject
            + QStringLiteral(" cannot be reached: a folder or file on its way has a name that is not valid UTF-8, "
                             "and such names are not supported. Give that folder or file a name in UTF-8")
            + then;
    if (reached.error != 0)
        return subject + QStringLiteral(" cannot be reached: %1. ").arg(systemError(reached.error)) + advice + then;
    if (reached.folder)
        return (reached.link.isEmpty() ? asked + QStringLiteral(" is a folder, not a database file. ")
                                       : asked
                        + QStringLiteral(" is a link to the folder '%1', not to a database file. ")
                              .arg(QDir::toNativeSeparators(reached.file)))
            + advice + then;
    if (!reached.unsearchable.isEmpty())
        return subject
            + QStringLiteral(" cannot be reached: the folder '%1' cannot be searched. Let the program search that "
                             "folder")
                  .arg(QDir::toNativeSeparators(reached.unsearchable))
            + then;
    return {};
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

// Replacing a file by a rename, or renaming it, asks what removing it asks: in a folder that
// keeps each file to its owner (the sticky bit), another user's file stays where it is.
QString cannotMove(const QString &what, const QString &name, const QString &file, const QString &done)
{
    if (!QFileInfo::exists(file) || dao::mayRemove(file))
        return {};
    return QStringLiteral("%1 cannot be %2: it belongs to another user, and its folder '%3' lets only the owner of "
                          "a file replace, rename or remove it. Ask the owner of that file to let you have it, or "
                          "the owner of the folder to lift that rule, then run the update again.")
        .arg(named(what, name, file), done, QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
}

// Everything that would stop the update once it has begun to write, found while the live
// database is held and before the version is read and anything is asked: the user is never
// asked to agree to a replacement that cannot happen, and a refusal leaves every file as it was.
bool CheckCanWrite(const RunNames &names)
{
    const QString &target = names.liveFile;
    const QString &backup = names.backup.file;
    if (names.inPlace) {
        const QString sentence =
            unreachable(QStringLiteral("The backup"), names.backup, QStringLiteral("Remove it or let it name a file"));
        if (!sentence.isEmpty()) {
            ShowRefusal(sentence);
            return false;
        }
    }
    // A new file is renamed into place: other hard links would keep the old one, and the desks
    // of their program folders would go on with it.
    if (dao::hardLinkCount(target) > 1) {
        ShowRefusal(QStringLiteral("%1 has other names on this disk (hard links), which would not reach the "
                                   "updated database. Keep the database as one file and let other program folders "
                                   "use symbolic links to it, then run the update again.")
                        .arg(named(QStringLiteral("The database"), names.live, target)));
        return false;
    }
    if (names.inPlace && dao::sameFile(backup, target)) {
        ShowRefusal(QStringLiteral("The backup '%1' is the database '%2' itself. The backup must be a file of its "
                                   "own: remove '%1' or let it name another file, then run the update again.")
                        .arg(QDir::toNativeSeparators(names.backup.name), QDir::toNativeSeparators(target)));
        return false;
    }
    // A save left in either file is said as such; what only stands in the way of its removal
    // is said by the folder's sentence below, where that is the cause. The new backup's name is
    // settled also where no backup is there: another user's journal may be left under it.
    std::optional<AppError> leftover;
    try {
        dao::Database::checkCanSettle(names.live);
        if (names.inPlace)
            dao::Database::checkCanSettle(names.backup.name);
    } catch (const AppError &e) {
        if (e.number() == dao::errCannotRecover) {
            ShowUnfinishedSave(e);
            return false;
        }
        leftover = e;
    }
    // The steps write the live database in place; a copy-over gives the copy its rights. Both
    // end with a file renamed over it (the copy, the compacted copy); in place an earlier backup
    // is renamed to its timed name and the new one renamed over its name.
    QString obstacle = obstacleTo(QStringLiteral("The database"), names.live, target, true);
    if (obstacle.isEmpty() && names.inPlace)
        obstacle = obstacleTo(QStringLiteral("The backup"), names.backup.name, backup, false);
    if (obstacle.isEmpty())
        obstacle = cannotMove(QStringLiteral("The database"), names.live, target, QStringLiteral("replaced"));
    if (obstacle.isEmpty() && names.inPlace)
        obstacle = cannotMove(QStringLiteral("The backup"), names.backup.name, backup,
                              QStringLiteral("kept under another name"));
    if (obstacle.isEmpty() && leftover) {
        const QString advice = dao::remedyOf(*leftover);
        obstacle = describe(*leftover) + QLatin1Char(' ')
            + (advice.isEmpty() ? QStringLiteral("Remove that file or let the program remove it") : advice)
            + QStringLiteral(", then run the update again.");
    }
    if (!obstacle.isEmpty()) {
        ShowRefusal(obstacle);
        return false;
    }
    return true;
}

}  // namespace

Reached Reach(const QString &name)
{
    Reached reached;
    reached.name = name;
    const QByteArray asked = QFile::encodeName(name);
    struct stat st {};
    if (::lstat(asked.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(asked.constData(), target.data(), size_t(target.size()));
        if (n > 0 && n < target.size())
            reached.link = QFile::decodeName(target.left(n));
    }
    reached.file = dao::fileBehind(name, &reached.error);
    if (reached.error != 0)
        return reached;
    // A name chosen in the window comes decoded: one that was not valid UTF-8 holds the
    // replacement character and reaches nothing.
    if (name.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(reached.file)) {
        reached.error = EILSEQ;
        return reached;
    }
    reached.folder = QFileInfo(reached.file).isDir();
    reached.unsearchable = unsearchableOnTheWay(reached.file);
    return reached;
}

RunNames WorkOutNames(const dao::Hold &liveHold, const dao::Hold *sourceHold)
{
    RunNames names;
    names.inPlace = !sourceHold;
    names.live = LiveDatabasePath();
    names.liveFile = liveHold.path();
    names.chosenFile = sourceHold ? sourceHold->path() : names.liveFile;
    names.backup = Reach(BackupPath(names.live));
    return names;
}

void ShowInUse(const QString &path)
{
    ShowRefusal(QStringLiteral("The database '%1' is in use.\nClose every FEASTORA program that uses it, then run the "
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
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
            const int error = errno;
            if (diskIsFull(error) || error == EIO)
                writeFailed(path, error);
            throw AppError(75,
                           QStringLiteral("The compacted copy cannot replace '%1': %2").arg(path, systemError(error)));
        }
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

namespace {

// The backup of CreateBackup; `kept` gets the earlier backup's timed name once it has taken it.
void writeBackup(const RunNames &names, QString &kept)
{
    // Through a link, the file it names is kept under its timed name in its own folder, and the
    // new backup goes where the link points: the link stays.
    const QString &backup = names.backup.file;
    if (QFileInfo::exists(backup)) {
        // A backup of an earlier run is kept under the time of this one.
        const QString suffix = QFileInfo(backup).suffix();
        const QString ending = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
        const QString stem = backup.left(backup.size() - ending.size());
        const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // One arg() call each: a folder named with "%3" keeps its name.
        QString timed = QStringLiteral("%1-%2%3").arg(stem, stamp, ending);
        for (int n = 2; QFileInfo::exists(timed); ++n)
            timed = QStringLiteral("%1-%2-%3%4").arg(stem, stamp, QString::number(n), ending);
        // Its unfinished save, if any, is undone in it before its name goes to the new one.
        dao::Database::settle(backup);
        if (::rename(QFile::encodeName(backup).constData(), QFile::encodeName(timed).constData()) != 0) {
            const int error = errno;
            if (diskIsFull(error) || error == EIO)
                writeFailed(backup, error);
            throw AppError(
                75,
                QStringLiteral("The backup '%1' cannot be kept as '%2': %3").arg(backup, timed, systemError(error)));
        }
        kept = timed;
    }
    copyThroughTemporary(names.liveFile, names.backup.name, backup);
}

}  // namespace

bool CreateBackup(const RunNames &names)
{
    Progress progress = progressAt(Progress::Backup, names);
    try {
        writeBackup(names, progress.kept);
        return true;
    } catch (...) {
        showFailure(AppError::fromCurrent(), progress);
        return false;
    }
}

bool CreateCopy(const RunNames &names)
{
    try {
        copyThroughTemporary(names.chosenFile, names.live, names.liveFile);
        return true;
    } catch (...) {
        showFailure(AppError::fromCurrent(), progressAt(Progress::Copy, names));
        return false;
    }
}

// ---------------------------------------------------------------------------
// The driver

namespace {

// The version of the chosen file, read with an exclusive open before anything is written: true
// with `version` set, or false once the reason has been shown.
bool ReadVersion(const QString &path, QString &version)
{
    std::unique_ptr<dao::Database> db;
    try {
        db = dao::Database::open(path, dao::OpenMode::Exclusive);
    } catch (const AppError &e) {
        if (e.number() == dao::errDamaged) {
            ShowCorrupt(e.number());
            return false;
        }
        if (e.number() == dao::errFileInUse) {
            ShowInUse(path);
            return false;
        }
        throw;
    }
    return GetDatabaseVersion(version, db.get());
}

// Whether a file of this version is updated; otherwise says why not. `outcome` is the run's end.
bool NeedsUpdate(const QString &version, Outcome &outcome)
{
    if (IsUpToDate(version)) {
        vb::MsgBox(QStringLiteral("The database is up to date."), vb::vbInformation, title());
        outcome = Outcome::UpToDate;
        return false;
    }
    if (NextVersion(version).isEmpty()) {
        vb::MsgBox(QStringLiteral("This database cannot be updated: its version is not one that this program knows."),
                   vb::vbExclamation, title());
        outcome = Outcome::Failed;
        return false;
    }
    return true;
}

}  // namespace

Outcome UpdateDatabase(const QString &path)
{
    // From the first look at the live database to the last rename, no other program may open
    // it: a desk that starts meanwhile is refused, and so is a second update. A chosen file
    // elsewhere is held as well until it is copied. The holds outlast the open database, also
    // after an error: a hold removes the lock file it made, on which the database has its lock.
    std::unique_ptr<dao::Hold> source, hold;
    Progress progress;
    progress.chosen = path;
    progress.live = LiveDatabasePath();
    try {
        // Names the system refuses, or that reach a folder, are said before anything is held.
        const QString live = LiveDatabasePath();
        for (const auto &[what, reached, advice] :
             {std::tuple{QStringLiteral("The database"), Reach(live), QStringLiteral("Let it name a database file")},
              std::tuple{QStringLiteral("The file"), Reach(path), QStringLiteral("Choose the database file itself")}}) {
            const QString sentence = unreachable(what, reached, advice);
            if (!sentence.isEmpty()) {
                ShowRefusal(sentence);
                return Outcome::Failed;
            }
        }
        const bool inPlace = dao::sameFile(path, live);
        Outcome outcome = Outcome::Failed;
        QString version;
        RunNames names;
        if (inPlace) {
            // Every check that needs no open comes first: the version's open undoes a save left
            // unfinished in the file, after which nothing could be called unchanged.
            if (!(hold = HoldDatabase(live)))
                return Outcome::Failed;
            names = WorkOutNames(*hold, nullptr);
            removeLeftovers(names.backup.file);
            if (!CheckCanWrite(names))
                return Outcome::Failed;
            if (!ReadVersion(names.liveFile, version) || !NeedsUpdate(version, outcome))
                return outcome;
        } else {
            // As in place, every check that needs no open comes before the chosen file's version:
            // its open undoes a save left unfinished in that file. A chosen file that is not
            // there has nothing to undo, and is said as such first.
            if (!QFileInfo::exists(path) && !ReadVersion(path, version))
                return Outcome::Failed;
            if (!(source = HoldDatabase(path)))
                return Outcome::Failed;
            // Nothing is asked, copied or renamed while a desk has the live database open.
            if (!(hold = HoldDatabase(live)))
                return Outcome::Failed;
            names = WorkOutNames(*hold, source.get());
            removeLeftovers(names.backup.file);
            if (!CheckCanWrite(names))
                return Outcome::Failed;
            if (!ReadVersion(source->path(), version) || !NeedsUpdate(version, outcome))
                return outcome;
            if (QFileInfo::exists(names.liveFile) && !ConfirmReplace())
                return Outcome::Cancelled;
        }
        reachStage(Stage::Checked);
        progress.inPlace = inPlace;
        progress.backup = names.backup.name;
        if (inPlace) {
            progress.stage = Progress::Backup;
            writeBackup(names, progress.kept);
        } else {
            progress.stage = Progress::Copy;
            copyThroughTemporary(names.chosenFile, names.live, names.liveFile);
        }
        source.reset();
        reachStage(Stage::Copied);
        progress.stage = Progress::Steps;
        progress.started = progress.version = version;

        // The file itself, as the hold keys it, not a link to it, is converted and replaced by
        // its compacted copy: a program folder whose database is a link to a shared file keeps it.
        CloseDatabase();
        g_db = dao::Database::open(names.liveFile, dao::OpenMode::Exclusive);
        ShowProgress(5);
        DropNotes();
        for (;;) {
            if (!GetDatabaseVersion(version)) {
                CloseDatabase();
                return Outcome::Failed;
            }
            progress.version = version;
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
            CompactDatabase(names.liveFile);
        } catch (...) {
            const AppError e = AppError::fromCurrent();
            const DiskFault fault = diskFaultOf(e);
            const QString why = fault == DiskFault::None
                ? QStringLiteral(":\n") + describe(e) + QStringLiteral("\nError number: ") + QString::number(e.number())
                : QStringLiteral(": ") + causeOf(fault) + QLatin1Char('.');
            vb::MsgBox(QStringLiteral("The database has been updated and can be used, but it could not be compacted")
                           + why,
                       vb::vbExclamation, title());
        }
        // What the update left out of this file, and why.
        if (const QStringList notes = TakeNotes(); !notes.isEmpty())
            vb::MsgBox(notes.join(QLatin1Char('\n')), vb::vbInformation, title());
        return Outcome::Updated;
    } catch (...) {
        // Closed first: the engine's last try to undo a save it could not finish comes before
        // the sentence that says what the files are.
        const AppError error = AppError::fromCurrent();
        CloseDatabase();
        showFailure(error, progress);
        return Outcome::Failed;
    }
}

// ---------------------------------------------------------------------------
// Start

int Main(const CommandLine &commandLine)
{
    if (!commandLine.unsupportedName.isEmpty()) {
        ShowRefusal(commandLine.unsupportedName + QStringLiteral(", then run the update again."));
        return ExitStatus(Outcome::Failed);
    }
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
