#include "views/RegisterViews.h"

#include "shell/modForms.h"
#include "views/frmEmployees.h"
#include "views/frmSelectDates.h"

namespace views {

void RegisterForms()
{
    modForms::RegisterForm(QStringLiteral("frmEmployees"),
                           [](QWidget *parent) -> QWidget * { return new frmEmployees(parent); });
    modForms::RegisterForm(QStringLiteral("frmSelectDates"),
                           [](QWidget *parent) -> QWidget * { return new frmSelectDates(parent); });
}

}
