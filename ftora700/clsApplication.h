#pragma once

#include <QObject>
#include <QString>

#include <memory>

class clsOptions;
class clsSecurity;
class clsUser;
namespace dao {
class Database;
}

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
    // is switched off. The same object for the whole run.
    std::shared_ptr<clsUser> CurrentUser() const { return m_currentUser; }
    // The run's one options object (read when the database is opened).
    std::shared_ptr<clsOptions> Options();
    // A freshly loaded security object at each call.
    std::shared_ptr<clsSecurity> Security();
    // The absolute path of the database file.
    QString ConnectString() const;
    // The library's version text, "7.00.0014".
    QString Version() const;

    bool IsInitialized() const { return m_db != nullptr; }
    dao::Database &database();

private:
    friend class clsSecurity;
    void openDatabase(const QString &path);
    void checkVersion();
    void securitySaved();

    std::unique_ptr<dao::Database> m_db;
    std::shared_ptr<clsUser> m_currentUser;
    std::shared_ptr<clsOptions> m_options;
    QString m_path;
};
