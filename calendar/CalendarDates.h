#pragma once

#include <QDate>

#include <vector>

// Date arithmetic and the day fill of the month calendar: plain Gregorian
// rules, no locale involved. A view is a run of consecutive months ("blocks"),
// each shown as 6 week rows of 7 cells.
namespace calendar {

inline constexpr int kCellsPerBlock = 42;
inline constexpr int kMaxBlocks = 12;
inline constexpr int kFirstYear = 100;
inline constexpr int kLastYear = 9999;

enum CellKind {
    OwnMonth = 1,
    Leading = 2,
    Trailing = 3,
    Filler = 4
};

struct Cell {
    int year = 0;
    int month = 0;
    int day = 0;
    int kind = Filler;
};

bool isLeapYear(int year);
// 0 for a month outside 1..12.
int daysInMonth(int month, int year);
// 1 Sunday .. 7 Saturday.
int weekday(int year, int month, int day);
// Column (0..6) of the month's first day when the first column is firstDayOfWeek
// (1 Sunday .. 7 Saturday; any other number counts modulo 7).
int firstDayOffset(int month, int year, int firstDayOfWeek);
// A real calendar date with a year of 100..9999.
bool isValidDate(int month, int day, int year);
QDate toDate(const Cell &cell);

// A (year, month) pair moved by a number of months.
struct YearMonth {
    int year = 0;
    int month = 0;
    int serial() const { return year * 12 + (month - 1); }
    static YearMonth fromSerial(int serial)
    {
        const int year = serial >= 0 ? serial / 12 : -((-serial + 11) / 12);
        return {year, serial - year * 12 + 1};
    }
    YearMonth plus(int months) const { return fromSerial(serial() + months); }
};

// The month shown by block b of a view that starts at first.
YearMonth blockMonth(YearMonth first, int block);

// The cells of all blocks in cell order (block, week row, column): leading days
// in block 0, trailing days in the last block, fillers elsewhere.
std::vector<Cell> fillDays(YearMonth first, int blocks, int firstDayOfWeek);

}  // namespace calendar
