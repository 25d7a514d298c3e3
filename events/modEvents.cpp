#include "events/modEvents.h"

#include "events/frmSelectList.h"
#include "shell/modForms.h"

namespace modEvents {

void RegisterForms()
{
    modForms::RegisterForm(QStringLiteral("frmSelectList"),
                           [](QWidget *parent) -> QWidget * { return new frmSelectList(parent); });
}

} // namespace modEvents
