#pragma once

#include "ftora700/Permissions.h"
#include "ftora700/Session.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class clsOptions;
class clsSecurity;
class clsUser;
namespace dao {
class Database;
}  // namespace dao

// The one application object of a run. Initialize opens (or first makes) the database and
// lets the program in when nobody needs to sign in; every failure is raised as a library
// error with a sentence, never returned as False.
class clsApplication : public QObject {
    Q_OBJECT
public:
    // The schema version this library reads and writes.
    static constexpr const char *kSchemaVersion = "7.00";
    static constexpr const char *kDatabaseFileName = "ftora700.mdb";

    clsApplication();
    ~clsApplication() override;

    // connect: empty for the program folder's database, otherwise a database path.
    // Raises the sign-in-required error (AppError::kSignInRequired) while sign-in is
    // switched on and nobody has signed in; call it again after CurrentUser()->Login.
    bool Initialize(const QString &connect);

    // Nobody before sign-in; the signed-in user; the built-in administrator while sign-in
    // is switched off. The same object for the whole run. The library's rights checks do
    // not read it: they use the levels and flag taken at sign-in (or re-read after a
    // security save), so a change made to this object raises no right.
    std::shared_ptr<clsUser> CurrentUser() const { return m_currentUser; }
    // The run's one options object (read when the database is opened).
    std::shared_ptr<clsOptions> Options();
    // A freshly loaded security object at each call.
    std::shared_ptr<clsSecurity> Security();
    // The absolute path of the database file.
    QString ConnectString() const;
    // The library's version text, "7.00.0014".
    QString Version() const;

    // The file where the start made a new database because the program folder's database
    // name was a link to a file not made yet; empty when it opened one that was there, or made
    // it under its own name. The user is told, since such a link may point into a share that is
    // not mounted.
    QString newDatabaseBehindLink() const { return m_newDatabaseBehindLink; }

    bool IsInitialized() const { return m_db != nullptr; }
    dao::Database &database();

private:
    friend class clsSecurity;
    friend class clsUser;
    friend int ftora::userLevel(const QString &area);
    friend bool ftora::userIsSysAdmin();
    friend int ::GetUserPermission(clsApplication &app, const QString &area);

    // What the rights checks read; nothing outside the library can write it.
    struct Rights {
        bool active = false;  // somebody signed in, or the built-in administrator
        bool sysAdmin = false;
        QHash<QString, int> levels;  // by area name, folded to lower case
    };

    // How long a start waits for another desk that makes the database.
    static constexpr int kMakingWaitMs = 10000;

    void openDatabase(const QString &path);
    void checkVersion();
    void securitySaved();
    // Takes the rights of the current user object right after it was read from the
    // database (sign-in, re-read) or made the built-in administrator.
    void takeRights();
    // 1 full, 2 read only, 3 none, from the rights above.
    int rightsLevel(const QString &area) const;

    std::unique_ptr<dao::Database> m_db;
    std::shared_ptr<clsUser> m_currentUser;
    std::shared_ptr<clsOptions> m_options;
    Rights m_rights;
    QString m_path;
    QString m_newDatabaseBehindLink;
};
