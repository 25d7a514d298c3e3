#pragma once

#include "common/modCommon.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"
#include "ftora700/clsUsers.h"
#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>

namespace testsignin {

// Adds an administrator (Anna) and a user (Bob) with these levels, switches sign-in on and
// starts the program again signed in as Bob.
inline void signInWith(const QHash<QString, int> &levels)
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

}
