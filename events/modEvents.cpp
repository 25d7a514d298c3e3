#include "events/modEvents.h"

#include "events/frmEvent.h"
#include "events/frmEventItem.h"
#include "events/frmNewEvent.h"
#include "events/frmPayments.h"
#include "events/frmReservation.h"
#include "events/frmSelectItems.h"
#include "events/frmSelectList.h"
#include "shell/modForms.h"

namespace modEvents {

namespace {

template <class W>
void add(const char *name)
{
    modForms::RegisterForm(QString::fromLatin1(name), [](QWidget *parent) -> QWidget * { return new W(parent); });
}

}

void RegisterForms()
{
    add<frmEvent>("frmEvent");
    add<frmSelectList>("frmSelectList");
    add<frmEventItem>("frmEventItem");
    add<frmSelectItems>("frmSelectItems");
    add<frmNewEvent>("frmNewEvent");
    add<frmReservation>("frmReservation");
    add<frmPayments>("frmPayments");
}

} // namespace modEvents
