/*
 * Builds each test on a copy of the new database in the program folder: SetUp copies the file
 * before it creates g_objApp, because Initialize opens that file, and registers the event windows
 * only after initialization succeeds. TearDown drops the global reminder list and the application
 * before the base class cleans up, so neither outlives the test. The insert helpers go through
 * exec on the open connection and return the new auto-number. sql reads the same file through a
 * separate sqlite3 process. Signing in is left to signInWith.
 */
#pragma once

// Event windows on a fresh database: g_objApp signed in as the built-in administrator (or
// a user a test signs in) and the event windows registered.

#include "common/modCommon.h"
#include "common/modForms.h"
#include "dao/Database.h"
#include "events/modEvents.h"
#include "ftora700/Passwords.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"
#include "ftora700/clsUsers.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/AppError.h"
#include "tests/support/SampleDatabase.h"
#include "tests/support/SignIn.h"
#include "tests/support/TestKit.h"
#include "tests/support/UserActions.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QLineEdit>
#include <QTest>

class EventsTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        ftora::usePasswordCostForTests();
        testkit::copyNewDatabase(folders.programFile(QStringLiteral("ftora700.mdb")));
        modCommon::g_objApp = std::make_shared<clsApplication>();
        // A failed Initialize ends SetUp here, so the event windows are never registered for that
        // test.
        ASSERT_TRUE(modCommon::g_objApp->Initialize(QString()));
        modEvents::RegisterForms();
    }
    void TearDown() override
    {
        // Both are process-wide; without these resets the next test would start with this test's
        // application and reminders.
        modCommon::g_colAlarms.reset();
        modCommon::g_objApp.reset();
        testkit::AppTest::TearDown();
    }

    // Runs a statement on the open database; the new auto-number, if any.
    qint64 exec(const QString &sql, const QVariantList &params = {})
    {
        modCommon::g_objApp->database().execute(sql, params);
        return modCommon::g_objApp->database().lastAutoNumber();
    }

    dao::Database &db() { return modCommon::g_objApp->database(); }
    qint64 addVenue(const QString &name)
    {
        return exec(QStringLiteral("INSERT INTO Venues (VenueName) VALUES (?)"), {name});
    }
    // type 0 corporate, 1 social.
    qint64 addAccount(const QString &id, const QString &name, int type = 0)
    {
        return exec(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName, Type) VALUES (?, ?, ?)"),
                    {id, name, type});
    }
    void addSalesperson(const QString &id, const QString &last, const QString &first)
    {
        exec(QStringLiteral(
                 "INSERT INTO Employees (EmployeeID, LastName, FirstName, IsSalesperson) VALUES (?, ?, ?, 1)"),
             {id, last, first});
    }
    // The database as the sqlite3 shell reads it.
    std::string sql(const QString &statement)
    {
        // Because the file is read from outside the application, this shows only what the open
        // connection has already written to it.
        return testkit::sqlite(folders.programFile(QStringLiteral("ftora700.mdb")), statement).toStdString();
    }

    // A sub-category under a top-level letter, and a menu item in it.
    void addCategory(const QString &parent, const QString &key, const QString &description)
    {
        exec(QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES (?, ?, ?)"),
             {parent, key, description});
    }
    // The detail and prep notes are the description with " detail" or " notes" added, so "Brie"
    // gets "Brie detail". The item code is "C" followed by the description's hash modulo 100000,
    // and Department is always Deli. A null uom leaves the unit empty.
    qint64 addItem(const QString &category, const QString &description, const QVariant &uom, double cost, double price,
                   int taxable = 0)
    {
        return exec(QStringLiteral("INSERT INTO Items (CategoryCode, Description, UOM, Cost, Price, Taxable, "
                                   "DetailDescription, Department, ItemCode, PrepNotes) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 'Deli', ?, ?)"),
                    {category, description, uom, cost, price, taxable, description + QStringLiteral(" detail"),
                     QStringLiteral("C") + QString::number(qHash(description) % 100000),
                     description + QStringLiteral(" notes")});
    }

    // Signs in as Bob with these levels per area.
    void signInWith(const QHash<QString, int> &levels) { testkit::signInWith(levels, QStringLiteral("Bob")); }
};
