/*
 * Registers five shell dialogs with modForms, each under its class name, through a lambda that
 * creates a new instance with the given parent. No window is created while registering; each
 * lambda builds one only when called.
 */
#include "shell/ShellForms.h"

#include "common/modForms.h"
#include "shell/frmAbout.h"
#include "shell/frmLogin.h"
#include "shell/frmOptions.h"
#include "shell/frmSecurity.h"
#include "shell/frmSystemCodes.h"

namespace ShellForms {

void Register()
{
    modForms::RegisterForm(QStringLiteral("frmAbout"),
                           [](QWidget *parent) -> QWidget * { return new frmAbout(parent); });
    modForms::RegisterForm(QStringLiteral("frmLogin"),
                           [](QWidget *parent) -> QWidget * { return new frmLogin(parent); });
    modForms::RegisterForm(QStringLiteral("frmOptions"),
                           [](QWidget *parent) -> QWidget * { return new frmOptions(parent); });
    modForms::RegisterForm(QStringLiteral("frmSecurity"),
                           [](QWidget *parent) -> QWidget * { return new frmSecurity(parent); });
    modForms::RegisterForm(QStringLiteral("frmSystemCodes"),
                           [](QWidget *parent) -> QWidget * { return new frmSystemCodes(parent); });
}

}  // namespace ShellForms
