#pragma once

#include <QDate>
#include <QString>

// Reading back what a view stored in its settings; an unreadable value gives the default.
namespace views {

// A date stored as M/d/yyyy.
QDate StoredDate(const QString &section, const QString &key, const QDate &def);
// A whole number in [low, high].
int StoredNumber(const QString &section, const QString &key, int def, int low, int high);
// A day stored as whole numbers under Year, Month and Day (the calendar views); the default
// when the parts make no day of the years 100 to 9999.
QDate StoredDay(const QString &section, const QDate &def);
void StoreDay(const QString &section, const QDate &date);
// The fixed form dates are stored and put into conditions in, whatever the machine's locale.
QString DateText(const QDate &date);

}  // namespace views
