#pragma once

#include "ftora700/clsAlarm.h"
#include "ftora700/clsCollection.h"

// The pending reminders: those of the open tasks whose reminder falls due today or later,
// in the order of their date and time. Later days are kept so a program left running over
// midnight still fires them; each gives its AlarmTime only on its own day. A finished task
// (flagged completed or with the status "Completed") reminds nobody. Keys are the task
// numbers followed by "*".
class clsAlarms : public ftora::Collection<clsAlarm> {
public:
    // Replaces the list with the reminders still to come; True when there is at least one.
    bool Load();
};
