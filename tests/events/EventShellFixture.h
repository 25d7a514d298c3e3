#pragma once

#include "tests/shell/MainShellFixture.h"

#include "dao/Database.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"
#include "ftora700/clsUsers.h"

#include <QHash>
#include <QPair>

// A program folder with a new database and the shell's services; one account and helpers for
// events and users with levels.
class EventShellTest : public MainShellTest {
protected:
    static inline const QString &kPassword = testkit::kUserPassword;
    static inline const QString &kAdminPassword = testkit::kAnnaPassword;

    dao::Database &db() { return modCommon::g_objApp->database(); }
    QString databaseFile() const { return folders.programFile(QStringLiteral("ftora700.mdb")); }

    qint64 exec(const QString &sql, const QVariantList &params = {})
    {
        db().execute(sql, params);
        return db().lastAutoNumber();
    }

    // An event of the account ACME ("Acme Catering"); with a subtotal, one miscellaneous line of
    // that price.
    qint64 addEvent(const QString &name, const QDate &date, double subTotal = 0, int status = 0)
    {
        if (!m_account) {
            exec(QStringLiteral("INSERT INTO Accounts (AccountName, AccountID, Type, BillToFirstName, BillToLastName, "
                                "BillToStreet, BillToCity, BillToState, BillToZip, BillToPhone1) VALUES "
                                "('Acme Catering', 'ACME', 0, 'Ann', 'Archer', '1 Dock Road', 'Portsmouth', 'NH', "
                                "'03801', '6035551212')"));
            m_account = true;
        }
        const qint64 e =
            exec(QStringLiteral("INSERT INTO Events (EventName, EventDate, SubTotal, MiscTotal, SalesTax, Status, "
                                "AccountID, ContactFirstName, ContactLastName, ContactEmail, ContactWebsite) "
                                "VALUES (?, ?, ?, ?, 0, ?, 'ACME', 'Bob', 'Ray', 'bob@acme.test', 'acme.test')"),
                 {name, QDateTime(date, QTime(0, 0)), subTotal, subTotal, status});
        if (subTotal != 0)
            exec(QStringLiteral("INSERT INTO EventItems (EventNum, CategoryCode, Description, Qty, Price) "
                                "VALUES (?, 'e01', 'Room hire', 1, ?)"),
                 {e, subTotal});
        return e;
    }

    std::shared_ptr<clsEvent> loadEvent(qint64 eventNum)
    {
        auto e = std::make_shared<clsEvent>();
        e->Load(eventNum);
        return e;
    }

    // Anna and the user Clerk with these levels in areas (the rest none); sign-in on; then
    // signed in as Clerk.
    void signInWithLevels(const QHash<QString, int> &levels)
    {
        testkit::addUsers({{QStringLiteral("Clerk"), levels}});
        signInAs(QStringLiteral("Clerk"), kPassword);
    }

private:
    bool m_account = false;
};
