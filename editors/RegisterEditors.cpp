/*
 * Registers a factory for each record editor and dialog with modForms under the form's class name.
 * Other code can then build a form by name, as frmAccount does with frmContact.
 */
#include "editors/RegisterEditors.h"

#include "common/modForms.h"
#include "editors/frmAccount.h"
#include "editors/frmAddressDetails.h"
#include "editors/frmAlarm.h"
#include "editors/frmContact.h"
#include "editors/frmEmployee.h"
#include "editors/frmItem.h"
#include "editors/frmNameDetails.h"
#include "editors/frmTask.h"
#include "editors/frmVenue.h"

namespace RegisterEditors {

// The stored lambda builds a new W owned by the given parent. The name is converted from Latin-1
// text.
template <class W>
void add(const char *name)
{
    modForms::RegisterForm(QString::fromLatin1(name), [](QWidget *parent) -> QWidget * { return new W(parent); });
}

void RegisterForms()
{
    add<frmEmployee>("frmEmployee");
    add<frmAccount>("frmAccount");
    add<frmContact>("frmContact");
    add<frmItem>("frmItem");
    add<frmNameDetails>("frmNameDetails");
    add<frmAddressDetails>("frmAddressDetails");
    add<frmVenue>("frmVenue");
    add<frmTask>("frmTask");
    add<frmAlarm>("frmAlarm");
}

}  // namespace RegisterEditors
