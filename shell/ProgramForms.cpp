/*
 * Registers the frmLogo factory directly, then calls each module's registration in turn: editors,
 * events, shell dialogs, output and views; the lambdas create windows only when called.
 */
#include "shell/ProgramForms.h"

#include "common/modForms.h"
#include "editors/RegisterEditors.h"
#include "events/modEvents.h"
#include "output/OutputForms.h"
#include "shell/ShellForms.h"
#include "shell/frmLogo.h"
#include "views/RegisterViews.h"

namespace ProgramForms {

void Register()
{
    modForms::RegisterForm(QStringLiteral("frmLogo"), [](QWidget *parent) -> QWidget * { return new frmLogo(parent); });
    RegisterEditors::RegisterForms();
    modEvents::RegisterForms();
    ShellForms::Register();
    OutputForms::Register();
    views::RegisterForms();
}

}  // namespace ProgramForms
