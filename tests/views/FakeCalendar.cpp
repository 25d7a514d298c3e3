// The fakes of the calendar component and of the dialogs the calendar views open.
#include "tests/views/FakeCalendar.h"
