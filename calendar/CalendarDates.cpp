/*
 * Gregorian date arithmetic and the cell fill of the calendar view. weekday and firstDayOffset
 * turn a month's first day into a column, and daysInMonth sizes each block. fillDays lays every
 * block's days into one flat vector of 42 cells per block, stepping through the months with
 * YearMonth::plus. toDate turns a filled cell back into a QDate.
 */
#include "calendar/CalendarDates.h"

namespace calendar {

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int month, int year)
{
    switch (month) {
    case 2:
        return isLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        return 0;
    }
}

int weekday(int year, int month, int day)
{
    // QDate counts 1 Monday to 7 Sunday; the modulo moves Sunday to 1 and shifts the rest up, so
    // Saturday 6 becomes 7.
    return QDate(year, month, day).dayOfWeek() % 7 + 1;
}

int firstDayOffset(int month, int year, int firstDayOfWeek)
{
    // Any first day is taken modulo 7 so a number outside 1..7 can never push
    // the month out of its block.
    const int offset = (weekday(year, month, 1) - firstDayOfWeek) % 7;
    // C++ keeps the dividend's sign in %, so a negative remainder is lifted into 0..6: a month
    // starting Wednesday (4) with Saturday (7) first gives -3, then 4.
    return offset < 0 ? offset + 7 : offset;
}

bool isValidDate(int month, int day, int year)
{
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1
        && day <= daysInMonth(month, year);
}

QDate toDate(const Cell &cell)
{
    // Fillers and cells that fail isValidDate give a null QDate, the value CDay keeps for a cell
    // with no date.
    if (cell.kind == Filler || !isValidDate(cell.month, cell.day, cell.year))
        return {};
    return QDate(cell.year, cell.month, cell.day);
}

YearMonth blockMonth(YearMonth first, int block)
{
    return first.plus(block);
}

std::vector<Cell> fillDays(YearMonth first, int blocks, int firstDayOfWeek)
{
    // Cells default to Filler, so any cell no loop below writes stays a filler, such as the cells
    // before the first day in blocks after block 0.
    std::vector<Cell> cells(static_cast<size_t>(blocks) * kCellsPerBlock);
    for (int b = 0; b < blocks; ++b) {
        const YearMonth ym = blockMonth(first, b);
        const int base = b * kCellsPerBlock;
        const int offset = firstDayOffset(ym.month, ym.year, firstDayOfWeek);
        // A month that starts in the first column gets a whole row before it.
        const int start = offset == 0 ? 7 : offset;
        const int length = daysInMonth(ym.month, ym.year);
        if (b == 0) {
            const YearMonth prev = ym.plus(-1);
            const int last = daysInMonth(prev.month, prev.year);
            for (int i = 0; i < start; ++i)
                cells[base + i] = {prev.year, prev.month, last - start + 1 + i, Leading};
        }
        for (int d = 1; d <= length; ++d)
            cells[base + start + d - 1] = {ym.year, ym.month, d, OwnMonth};
        if (b == blocks - 1) {
            const YearMonth next = ym.plus(1);
            // Trailing days run from the cell after the month's last day to the end of the block;
            // a month fills at most 7 + 31 = 38 cells, so at least 4 trailing days show.
            for (int i = start + length, d = 1; i < kCellsPerBlock; ++i, ++d)
                cells[base + i] = {next.year, next.month, d, Trailing};
        }
    }
    return cells;
}

}  // namespace calendar
