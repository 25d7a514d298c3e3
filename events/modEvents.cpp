#include "events/modEvents.h"

#include "events/frmEvent.h"
#include "events/frmEventItem.h"
#include "events/frmSelectItems.h"
#include "events/frmSelectList.h"
#include "shell/modForms.h"

namespace modEvents {

void RegisterForms()
{
    modForms::RegisterForm(QStringLiteral("frmEvent"), [](QWidget *parent) -> QWidget * { return new frmEvent(parent); });
    modForms::RegisterForm(QStringLiteral("frmSelectList"),
                           [](QWidget *parent) -> QWidget * { return new frmSelectList(parent); });
    modForms::RegisterForm(QStringLiteral("frmEventItem"),
                           [](QWidget *parent) -> QWidget * { return new frmEventItem(parent); });
    modForms::RegisterForm(QStringLiteral("frmSelectItems"),
                           [](QWidget *parent) -> QWidget * { return new frmSelectItems(parent); });
}

} // namespace modEvents
