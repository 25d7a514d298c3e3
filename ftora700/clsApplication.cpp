#include "ftora700/clsApplication.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"

#include "dao/Database.h"
#include "dao/Errors.h"
#include "dao/FileNames.h"
#include "dao/schema/NewDatabase.h"
#include "dao/schema/Schema700.h"
#include "platform/runtime/Paths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

clsApplication::clsApplication() : m_currentUser(std::make_shared<clsUser>())
{
}

clsApplication::~clsApplication()
{
    if (ftora::application() == this)
        ftora::setApplication(nullptr);
}

QString clsApplication::Version() const
{
    return QStringLiteral("%1.%2.%3")
        .arg(FEASTORA_VERSION_MAJOR)
        .arg(FEASTORA_VERSION_MINOR, 2, 10, QLatin1Char('0'))
        .arg(FEASTORA_VERSION_PATCH, 4, 10, QLatin1Char('0'));
}

QString clsApplication::ConnectString() const
{
    return m_path;
}

dao::Database &clsApplication::database()
{
    if (!m_db)
        ftora::raise(ftora::kErrNotInitialized,
                     QStringLiteral("The database is not open yet: the application has not been started."));
    return *m_db;
}

bool clsApplication::Initialize(const QString &connect)
{
    if (!m_db) {
        // A folder named in another encoding would be taken for another, empty one.
        if (connect.trimmed().isEmpty() && !Paths::isSupportedName(Paths::programFolderBytes()))
            ftora::raise(ftora::kErrDatabaseOpen,
                         QStringLiteral("The program folder \"%1\" has a name that is not valid UTF-8, and such "
                                        "names are not supported. Give the folder a name in UTF-8, then start again.")
                             .arg(QFile::decodeName(Paths::programFolderBytes())),
                         QStringLiteral("clsApplication.Initialize"));
        // The name as written: the engine resolves ".." as the system does, after any link.
        openDatabase(connect.trimmed().isEmpty()
                         ? QDir(Paths::programFolder()).filePath(QString::fromLatin1(kDatabaseFileName))
                         : Paths::absoluteName(connect.trimmed()));
    }
    ftora::setApplication(this);

    const bool signIn = ftora::guardEngine(QStringLiteral("Reading the sign-in setting"), [&] {
        auto rs = m_db->openRecordset(QStringLiteral("SELECT [SignInEnabled] FROM [Options]"));
        return !rs->eof() && rs->value(0).toInt() != 0;
    });
    if (signIn) {
        if (!m_currentUser->IsSignedIn()) {
            if (m_currentUser->IsBuiltIn())
                *m_currentUser = clsUser();
            m_rights = Rights();
            ftora::raise(ftora::kErrSignInRequired, QStringLiteral("Please sign in."),
                         QStringLiteral("clsApplication.Initialize"));
        }
    } else if (!m_currentUser->IsSignedIn()) {
        m_currentUser->becomeBuiltInAdministrator();
        takeRights();
    }
    return true;
}

void clsApplication::takeRights()
{
    const clsUser &u = *m_currentUser;
    Rights r;
    r.active = u.IsSignedIn() || u.IsBuiltIn();
    r.sysAdmin = r.active && u.SysAdmin() == 1;
    for (const auto &p : *u.Permissions())
        r.levels.insert(p->AreaName().toLower(), p->Level());
    m_rights = r;
}

int clsApplication::rightsLevel(const QString &area) const
{
    if (!m_rights.active)
        return clsPermission::kNone;
    if (m_rights.sysAdmin)
        return clsPermission::kFull;
    return m_rights.levels.value(area.toLower(), clsPermission::kNone);
}

namespace {

// What a database that cannot be opened is told as, by the engine's cause.
[[noreturn]] void raiseOpenFailure(const QString &path, const AppError &e)
{
    QString sentence;
    switch (e.number()) {
    case 3045:
        sentence = QStringLiteral("The database \"%1\" is in use by another program, for example the "
                                  "database update program. Close that program and start again.");
        break;
    case 3343:
        sentence = QStringLiteral("The file \"%1\" is not a database of this program.");
        break;
    case dao::errDamaged:
        sentence = QStringLiteral("The database \"%1\" is damaged and cannot be used; restore it from a backup "
                                  "copy. (%2)");
        break;
    case dao::errCannotRecover:
        // The engine's own sentence, which names what cannot be written, so that every program
        // says this fact alike.
        ftora::raise(ftora::kErrDatabaseOpen,
                     e.description() + QLatin1Char(' ') + dao::remedyOf(e) + QStringLiteral(", then start again."),
                     QStringLiteral("clsApplication.Initialize"));
    default:
        sentence = QStringLiteral("The database \"%1\" could not be opened: %2");
    }
    ftora::raise(ftora::kErrDatabaseOpen,
                 sentence.contains(QStringLiteral("%2")) ? sentence.arg(path, e.description()) : sentence.arg(path),
                 QStringLiteral("clsApplication.Initialize"));
}

// A name that reaches a folder is said as such, before the engine calls it no database of
// this program. A name that is a link is called one, with where it points.
void raiseForAFolder(const QString &path)
{
    int refused = 0;
    const QString file = dao::fileBehind(path, &refused);
    if (refused != 0 || !QFileInfo(file).isDir())
        return;
    const QFileInfo name(path);
    ftora::raise(ftora::kErrDatabaseOpen,
                 name.isSymLink()
                     ? QStringLiteral("The database \"%1\" is a link to the folder \"%2\", not to a database file. "
                                      "Let it name the database file, then start again.")
                           .arg(path, file)
                     : QStringLiteral("The database \"%1\" is a folder, not a database file. Put the database file "
                                      "in its place, then start again.")
                           .arg(path),
                 QStringLiteral("clsApplication.Initialize"));
}

}  // namespace

void clsApplication::openDatabase(const QString &path)
{
    // Desks that start together on a folder without a database: one makes it, the others wait
    // for it (ten seconds at most) and open it. A hold of any other kind (the update program,
    // an exclusive open) is said at once, after a few tries that let a maker that was just
    // ending get out of the way. Every try after the first pauses.
    QDeadlineTimer deadline(kMakingWaitMs);
    bool sawMaker = false;
    m_newDatabaseBehindLink.clear();
    raiseForAFolder(path);
    for (int tries = 0;; ++tries) {
        if (tries > 0)
            QThread::msleep(50);
        bool making = false;
        bool maker = false;
        try {
            // Keyed as the making keys it, so that the two never disagree on whether it exists.
            const QString file = dao::fileBehind(path);
            if (!QFileInfo::exists(file)) {
                making = true;
                const bool link = QFileInfo(path).isSymLink();
                QDir().mkpath(Paths::folderOfName(path));
                dao::schema::createNewDatabase(
                    path,
                    QDir(Paths::programFolder()).filePath(QString::fromLatin1(dao::schema::kDocumentListFileName)));
                if (link)
                    m_newDatabaseBehindLink = file;
                making = false;
            }
            m_db = dao::Database::open(path, dao::OpenMode::Shared);
            break;
        } catch (...) {
            const AppError e = AppError::fromCurrent();
            if (e.number() == dao::errFileInUse) {
                maker = dao::Database::beingMade(path);
                sawMaker = sawMaker || maker;
            }
            if (!deadline.hasExpired()) {
                // Made by another desk in the meantime: open it.
                if (making && e.number() == dao::errDatabaseExists)
                    continue;
                if (e.number() == dao::errFileInUse && (sawMaker || tries < 3))
                    continue;
            }
            if (maker)
                ftora::raise(ftora::kErrDatabaseOpen,
                             QStringLiteral("Another desk is making the database \"%1\" and has not finished within "
                                            "%2 seconds. Wait until the program is up on that desk, then start again.")
                                 .arg(path, QString::number(kMakingWaitMs / 1000)),
                             QStringLiteral("clsApplication.Initialize"));
            // The update program holds the name for a database it is about to put there.
            if (!making || e.number() == dao::errFileInUse)
                raiseOpenFailure(path, e);
            // The engine's refusal of a folder names it; the advice ends the sentence.
            const QString remedy = dao::remedyOf(e);
            ftora::raise(
                ftora::kErrDatabaseOpen,
                remedy.isEmpty()
                    ? QStringLiteral("A new database could not be made at \"%1\": %2").arg(path, e.description())
                    : e.description() + QLatin1Char(' ') + remedy + QStringLiteral(", then start again."),
                QStringLiteral("clsApplication.Initialize"));
        }
    }

    m_path = path;
    try {
        checkVersion();
        ftora::setApplication(this);
        if (!m_options) {
            auto options = std::make_shared<clsOptions>();
            options->Load();
            m_options = options;
        }
    } catch (...) {
        m_db.reset();  // a later Initialize starts over
        throw;
    }
}

void clsApplication::checkVersion()
{
    QString version;
    try {
        auto rs = m_db->openRecordset(QStringLiteral("SELECT [Version] FROM [Master]"));
        if (!rs->eof())
            version = rs->value(0).toString().trimmed();
    } catch (const AppError &) {
        version.clear();
    }
    const QString wanted = QString::fromLatin1(kSchemaVersion);
    if (version == wanted)
        return;
    QString sentence;
    if (version.isEmpty())
        sentence = QStringLiteral("The database \"%1\" has no version information. Run the database update "
                                  "program to bring it to version %2.")
                       .arg(m_path, wanted);
    else if (version < wanted)
        sentence = QStringLiteral("The database \"%1\" has version %2. Run the database update program to "
                                  "bring it to version %3 before you start this program.")
                       .arg(m_path, version, wanted);
    else
        sentence = QStringLiteral("The database \"%1\" has version %2, which is newer than this program "
                                  "(version %3) can use. Install the newer program.")
                       .arg(m_path, version, wanted);
    ftora::raise(ftora::kErrWrongVersion, sentence, QStringLiteral("clsApplication.Initialize"));
}

std::shared_ptr<clsOptions> clsApplication::Options()
{
    if (!m_options)
        ftora::raise(ftora::kErrNotInitialized,
                     QStringLiteral("The options are not available: the application has not been started."));
    return m_options;
}

std::shared_ptr<clsSecurity> clsApplication::Security()
{
    database();
    auto security = std::make_shared<clsSecurity>();
    security->Load();
    return security;
}

void clsApplication::securitySaved()
{
    if (m_db && m_currentUser->IsSignedIn()) {
        m_currentUser->reload(*m_db);
        takeRights();
    }
}
