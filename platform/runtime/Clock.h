#pragma once

#include <QDateTime>

// The one source of "now". Tests fix it; nothing else asks the system for the time.
namespace Clock {
QDateTime now();
QDate today();
// Freezes the clock at a given local time (tests); an invalid value releases it.
void setFixed(const QDateTime &when);
void reset();
bool isFixed();
}  // namespace Clock
