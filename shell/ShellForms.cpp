#include "shell/ShellForms.h"

#include "shell/frmOptions.h"
#include "shell/frmSecurity.h"
#include "shell/frmSystemCodes.h"
#include "shell/modForms.h"

namespace ShellForms {

void Register()
{
    modForms::RegisterForm(QStringLiteral("frmOptions"), [](QWidget *parent) -> QWidget * { return new frmOptions(parent); });
    modForms::RegisterForm(QStringLiteral("frmSecurity"), [](QWidget *parent) -> QWidget * { return new frmSecurity(parent); });
    modForms::RegisterForm(QStringLiteral("frmSystemCodes"),
                           [](QWidget *parent) -> QWidget * { return new frmSystemCodes(parent); });
}

}
