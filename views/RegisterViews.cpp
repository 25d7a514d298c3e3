/*
 * Maps each form name to a factory that creates that view or dialog under a given parent widget,
 * so modForms can open forms by name.
 */
#include "views/RegisterViews.h"

#include "common/modForms.h"
#include "views/frmAccounts.h"
#include "views/frmCalendar.h"
#include "views/frmContacts.h"
#include "views/frmEmployees.h"
#include "views/frmEvents.h"
#include "views/frmReceivables.h"
#include "views/frmReportsList.h"
#include "views/frmReservations.h"
#include "views/frmSelectDates.h"
#include "views/frmSelections.h"
#include "views/frmTasks.h"
#include "views/frmVenues.h"

namespace views {

void RegisterForms()
{
    // Each name is the class's own name, and the host must use exactly that text when asking
    // modForms for the form. Every call of a factory creates a new instance, so each open gives a
    // fresh view. RegisterForms has to run before modForms is asked for any of these names;
    // registering the same name twice is left to modForms.
    modForms::RegisterForm(QStringLiteral("frmEmployees"),
                           [](QWidget *parent) -> QWidget * { return new frmEmployees(parent); });
    modForms::RegisterForm(QStringLiteral("frmReceivables"),
                           [](QWidget *parent) -> QWidget * { return new frmReceivables(parent); });
    modForms::RegisterForm(QStringLiteral("frmReportsList"),
                           [](QWidget *parent) -> QWidget * { return new frmReportsList(parent); });
    modForms::RegisterForm(QStringLiteral("frmVenues"),
                           [](QWidget *parent) -> QWidget * { return new frmVenues(parent); });
    modForms::RegisterForm(QStringLiteral("frmEvents"),
                           [](QWidget *parent) -> QWidget * { return new frmEvents(parent); });
    modForms::RegisterForm(QStringLiteral("frmContacts"),
                           [](QWidget *parent) -> QWidget * { return new frmContacts(parent); });
    modForms::RegisterForm(QStringLiteral("frmAccounts"),
                           [](QWidget *parent) -> QWidget * { return new frmAccounts(parent); });
    modForms::RegisterForm(QStringLiteral("frmCalendar"),
                           [](QWidget *parent) -> QWidget * { return new frmCalendar(parent); });
    modForms::RegisterForm(QStringLiteral("frmTasks"),
                           [](QWidget *parent) -> QWidget * { return new frmTasks(parent); });
    modForms::RegisterForm(QStringLiteral("frmSelections"),
                           [](QWidget *parent) -> QWidget * { return new frmSelections(parent); });
    modForms::RegisterForm(QStringLiteral("frmReservations"),
                           [](QWidget *parent) -> QWidget * { return new frmReservations(parent); });
    modForms::RegisterForm(QStringLiteral("frmSelectDates"),
                           [](QWidget *parent) -> QWidget * { return new frmSelectDates(parent); });
}

}  // namespace views
