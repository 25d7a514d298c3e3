#pragma once

// Users and sign-in for the tests that run the program's shared modules: the administrator
// Anna, users with levels in areas, and a new run of the program signed in as one of them.
// Header only, for the test programs that link the shared modules.

#include "common/modCommon.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"
#include "ftora700/clsUsers.h"
#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace testkit {

inline const QString kAnnaPassword = QStringLiteral("Tulip#Garden9");
inline const QString kUserPassword = QStringLiteral("Violet*Road4");

// Adds Anna, an administrator, and the users, each with the password kUserPassword and its
// levels in areas (areas not named stay at none); switches sign-in on.
inline void addUsers(const QList<QPair<QString, QHash<QString, int>>> &users)
{
    auto s = modCommon::g_objApp->Security();
    s->Users()->Add(QStringLiteral("Anna"), kAnnaPassword, kAnnaPassword)->setSysAdmin(1);
    for (const auto &[name, levels] : users) {
        auto u = s->Users()->Add(name, kUserPassword, kUserPassword);
        for (auto it = levels.cbegin(); it != levels.cend(); ++it)
            u->Permissions()->Item(it.key())->setLevel(it.value());
    }
    s->setEnabled(true);
    s->Save();
}

// A new run of the program, which has to stop at the sign-in, signed in as the user.
inline void signInAs(const QString &name, const QString &password)
{
    modCommon::g_objApp = std::make_shared<clsApplication>();
    try {
        modCommon::g_objApp->Initialize(QString());
        FAIL() << "no sign-in asked";
    } catch (const AppError &e) {
        ASSERT_EQ(e.number(), AppError::kSignInRequired);
    }
    modCommon::g_objApp->CurrentUser()->Login(name, password);
    ASSERT_TRUE(modCommon::g_objApp->Initialize(QString()));
}

// Anna and one user with these levels; a new run signed in as that user.
inline void signInWith(const QHash<QString, int> &levels, const QString &user)
{
    addUsers({{user, levels}});
    signInAs(user, kUserPassword);
}

}  // namespace testkit
