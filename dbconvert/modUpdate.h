#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppError;

namespace dao {
class Database;
class Hold;
}  // namespace dao

// The database update program: its start, the driver that walks a database
// along the version chain, and the file handling around it.
namespace modUpdate {

inline constexpr char kProgramTitle[] = "FEASTORA Database Update";
inline constexpr int kVersionMajor = 7;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 9;
inline constexpr char kCurrentVersion[] = "7.00";
inline constexpr char kLiveDatabaseName[] = "ftora700.mdb";

// How the program was asked to run. The arguments are joined by blanks as one
// command line: without a capital "S" the window opens; with one, a line of at
// least four characters updates the path that starts two characters after the
// first "S" (to the end of the line) without the window; a shorter one does nothing.
struct CommandLine {
    enum Mode {
        Window,
        Silent,
        Nothing
    } mode = Window;
    QString path;
    // The sentence for a program folder or an argument whose name is not valid UTF-8, which
    // the program does not support: it says so and does nothing else. Empty when all is fine.
    QString unsupportedName;
};
CommandLine ParseCommandLine(const QString &line);
QString JoinArguments(int argc, char **argv);
// The command line as the system gave it, with the program folder's name checked too.
CommandLine ReadCommandLine(int argc, char **argv);

// What a run of the driver came to; the program's exit status follows it.
enum class Outcome {
    Updated,
    UpToDate,
    Cancelled,
    Failed
};
int ExitStatus(Outcome outcome);

// The driver. Reports every failure with a message box itself and never throws.
Outcome UpdateDatabase(const QString &path);

// True when the version is "7.00" or sorts after it (as text, character by character).
bool IsUpToDate(const QString &version);
// Reads Master.Version of `db` (the open database when null) into `version`.
// On failure shows the corrupt-file message and returns false.
bool GetDatabaseVersion(QString &version, dao::Database *db = nullptr);
bool OpenDatabase(const QString &path);
void CloseDatabase();
dao::Database *OpenedDatabase();
// Compacts the closed file through a temporary file in its own folder that
// replaces it in one rename. A failure leaves the file and no temporary file.
void CompactDatabase(const QString &path);
// What writes the compacted copy (dao::Database::compact unless set; tests put a
// full disk in its way).
using Compactor = std::function<void(const QString &source, const QString &target)>;
void SetCompactor(Compactor compactor);
// What a name of a run reaches: the file, or why the system refuses the name.
struct Reached {
    QString name;  // as the user or the program folder names it
    QString file;  // the file it reaches, as the engine keys it; empty when refused
    int error = 0;  // the system's errno for a name it refuses (ELOOP for a loop of links)
    bool folder = false;  // it reaches a folder, not a file
    QString link;  // where the name points, as its link says, when the name itself is a link
    QString unsearchable;  // the folder on the way to the file that cannot be searched
};
Reached Reach(const QString &name);
// The names of one run, worked out once when the live database is held: every check before the
// question and every step after it reads them from here, never from the chosen name again.
struct RunNames {
    QString chosenFile;  // the file chosen, as its hold keys it (in place, the live file)
    bool inPlace = false;
    QString live;  // the program folder's ftora700.mdb
    QString liveFile;  // the file it reaches, as its hold keys it: converted, replaced, compacted
    // The program folder's ftora700.bak: the backup goes to the file it reaches, and the earlier
    // backup's timed name and the backup's temporary file beside that file.
    Reached backup;
};
// `liveHold` holds the live database; in a copy-over `sourceHold` holds the chosen file.
RunNames WorkOutNames(const dao::Hold &liveHold, const dao::Hold *sourceHold);
// Copies the live file to the backup's file; an older backup there is kept under a name with
// the time of this run, beside it.
bool CreateBackup(const RunNames &names);
// Copies the chosen file over the live file through a temporary file beside it
// (".<name>.copy<n>.tmp"), renamed over it once written; the backup goes the same way.
bool CreateCopy(const RunNames &names);
bool ConfirmReplace();
// Points of a run that tests look in at from outside: the live database found free and the
// replace question answered, the file the copy or backup replaces rid of its unfinished save,
// the copy or backup written and not yet in place, then in place, a step about to begin, the
// compacted copy written and not yet in place.
enum class Stage {
    Checked,
    Settled,
    Written,
    Copied,
    Step,
    Compacted
};
void SetStageHook(std::function<void(Stage)> hook);
// Holds the database at the path from every other program (dao::Hold) and removes the
// temporary files a killed copy or compaction left beside it; when another program has it open,
// says so and gives null.
std::unique_ptr<dao::Hold> HoldDatabase(const QString &path);
void ShowInUse(const QString &path);
// A refusal before anything was written: the sentence, then that nothing has been changed.
void ShowRefusal(const QString &sentence);
// The message of a file whose unfinished save cannot be undone (3050): the engine's sentence,
// what to do, and that nothing changed.
void ShowUnfinishedSave(const AppError &error);
// The message of a file whose version cannot be read: corrupt or not a database.
void ShowCorrupt(int number);
void ShowProgress(int percent);
void ShowError(const AppError &error);

// Where progress reports go (the window's bar); none by default.
void SetProgressSink(std::function<void(int percent)> sink);

// The live database and the document list file of the program folder.
QString LiveDatabasePath();
QString DocumentListPath();
// The backup name of a database file: the program folder, the file name up to
// and including its first ".", and "bak".
QString BackupPath(const QString &path);

// The program: Main takes the command line read before Qt saw the arguments.
int Main(const CommandLine &commandLine);

}  // namespace modUpdate
