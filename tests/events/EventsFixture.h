#pragma once

// Event windows on a fresh database: g_objApp signed in as the built-in administrator (or
// a user a test signs in) and the event windows registered.

#include "events/modEvents.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"
#include "ftora700/clsUsers.h"
#include "dao/Database.h"
#include "platform/runtime/AppError.h"
#include "shell/modCommon.h"
#include "tests/support/TestKit.h"

#include <QHash>

class EventsTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        modCommon::g_objApp = std::make_shared<clsApplication>();
        ASSERT_TRUE(modCommon::g_objApp->Initialize(QString()));
        modEvents::RegisterForms();
    }
    void TearDown() override
    {
        modCommon::g_objApp.reset();
        testkit::AppTest::TearDown();
    }

    // Runs a statement on the open database; the new auto-number, if any.
    qint64 exec(const QString &sql, const QVariantList &params = {})
    {
        modCommon::g_objApp->database().execute(sql, params);
        return modCommon::g_objApp->database().lastAutoNumber();
    }

    // A sub-category under a top-level letter, and a menu item in it.
    void addCategory(const QString &parent, const QString &key, const QString &description)
    {
        exec(QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES (?, ?, ?)"),
             {parent, key, description});
    }
    qint64 addItem(const QString &category, const QString &description, const QVariant &uom, double cost,
                   double price, int taxable = 0)
    {
        return exec(QStringLiteral("INSERT INTO Items (CategoryCode, Description, UOM, Cost, Price, Taxable, "
                                   "DetailDescription, Department, ItemCode, PrepNotes) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 'Deli', ?, ?)"),
                    {category, description, uom, cost, price, taxable, description + QStringLiteral(" detail"),
                     QStringLiteral("C") + QString::number(qHash(description) % 100000),
                     description + QStringLiteral(" notes")});
    }

    // Adds an administrator and a user with these levels, switches sign-in on and signs the
    // user in.
    void signInWith(const QHash<QString, int> &levels)
    {
        const QString pw = QStringLiteral("Quiet#Lake42");
        auto s = modCommon::g_objApp->Security();
        s->Users()->Add(QStringLiteral("Anna"), pw, pw)->setSysAdmin(1);
        auto u = s->Users()->Add(QStringLiteral("Bob"), pw, pw);
        for (auto it = levels.cbegin(); it != levels.cend(); ++it)
            u->Permissions()->Item(it.key())->setLevel(it.value());
        s->setEnabled(true);
        s->Save();
        modCommon::g_objApp = std::make_shared<clsApplication>();
        try {
            modCommon::g_objApp->Initialize(QString());
        } catch (const AppError &) {
        }
        modCommon::g_objApp->CurrentUser()->Login(QStringLiteral("Bob"), pw);
        ASSERT_TRUE(modCommon::g_objApp->Initialize(QString()));
    }
};
