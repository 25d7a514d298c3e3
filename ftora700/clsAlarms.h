#pragma once

#include "ftora700/clsAlarm.h"
#include "ftora700/clsCollection.h"

// The pending reminders: those of the tasks whose reminder falls due today, in the order
// of their time. Keys are the task numbers followed by "*".
class clsAlarms : public ftora::Collection<clsAlarm> {
public:
    // Replaces the list with today's reminders; True when there is at least one.
    bool Load();
};
