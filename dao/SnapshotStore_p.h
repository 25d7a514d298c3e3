#pragma once

// The rows a snapshot keeps: written by select (Snapshots.cpp), read by Recordset.cpp.

#include "dao/Recordset.h"

#include <QString>
#include <QtGlobal>

#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace dao::detail {

// ---- snapshots ----------------------------------------------------------------------------
// A snapshot's cells are dao::detail::Cell (Recordset.h).

// The digits of a stored date text "yyyy-MM-dd hh:mm:ss" as one number, four bits each, when the
// text has exactly that form; -1 otherwise. Whether the digits name a day of the calendar and a
// time of day is asked when the key is read (see dateOfKey), once per date, not once per row.
// The text is read eight bytes at a time: the separators checked with a mask, the digits checked
// in every byte at once, and the digits of the two words laid into each other's nibbles, those
// of the seconds into the two nibbles the separators left free (see partsOfDateKey).
[[gnu::always_inline]] inline qint64 storedDateKey(const char *p, size_t length)
{
    if (length != 19)
        return -1;
    quint64 a, b;
    quint32 c;
    std::memcpy(&a, p, 8);  // yyyy-MM-
    std::memcpy(&b, p + 8, 8);  // dd hh:mm
    std::memcpy(&c, p + 15, 4);  // m:ss
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the masks are written for the first byte lowest");
    constexpr quint64 aDigits = 0x00FFFF00FFFFFFFF, bDigits = 0xFFFF00FFFF00FFFF;
    constexpr quint32 cDigits = 0xFFFF0000;
    if ((a & ~aDigits) != 0x2D00002D00000000 || (b & ~bDigits) != 0x00003A0000200000 || (c & 0x0000FF00) != 0x3A00)
        return -1;
    const quint64 da = (a ^ 0x3030303030303030) & aDigits, db = (b ^ 0x3030303030303030) & bDigits;
    const quint32 dc = (c ^ 0x30303030) & cDigits;
    // A byte is a digit when its value and its value plus six stay below 16.
    if (((da | (da + 0x0606060606060606) | db | (db + 0x0606060606060606)) & 0xF0F0F0F0F0F0F0F0) != 0
        || ((dc | (dc + 0x06060606)) & 0xF0F0F0F0) != 0)
        return -1;
    // The date's digits in the upper nibbles (their separators' bytes, 4 and 7, left at zero, so
    // the key is never negative), the time's in the lower ones, the seconds in bytes 2 and 5.
    return qint64(da << 4 | db | (dc & 0x00FF0000) | quint64(dc >> 24) << 40);
}

// The parts of a date key, as written in its text.
struct DateKeyParts {
    int year, month, day, hour, minute, second;
};
inline DateKeyParts partsOfDateKey(qint64 key)
{
    const auto digit = [key](int byte, bool upper) { return int(key >> (byte * 8 + (upper ? 4 : 0)) & 0xF); };
    const auto pair = [&](int first, int second, bool upper) {
        return digit(first, upper) * 10 + digit(second, upper);
    };
    return {pair(0, 1, true) * 100 + pair(2, 3, true),
            pair(5, 6, true),
            pair(0, 1, false),
            pair(3, 4, false),
            pair(6, 7, false),
            pair(2, 5, false)};
}

struct ColumnInfo {
    QString name;
    int type = 0;  // catalog or inferred FieldType; 0 until a value shows it
    bool typed = false;  // type came from the catalog or the translator
};

// Snapshots keep their cells and bytes in blocks of one size that never move, so a snapshot
// grows without copying (and touching twice) what it has read, and a text stays where its
// cell points. Blocks of a closed snapshot go back to a small pool for the next one: reading
// a long list again then reuses memory the system has mapped already instead of faulting
// fresh pages in. The pool keeps kPoolBlocks blocks at most.
constexpr size_t kBlockBytes = size_t(1) << 20;
constexpr size_t kPoolBlocks = 32;
struct BlockReturn {
    void operator()(char *block) const;
};
using Block = std::unique_ptr<char[], BlockReturn>;
Block takeBlock();

class CellStore {
public:
    static constexpr size_t kBlock = kBlockBytes / sizeof(Cell);  // cells per block
    // Cells per row, before the first row. A row never spans two blocks, so a reader steps
    // from row to row within a block.
    void setWidth(size_t width)
    {
        m_width = width;
        m_rowsPerBlock = width > 0 ? kBlock / width : kBlock;
    }
    // Room for the next row's cells, which the caller makes there; addRow then counts it.
    Cell *nextRow()
    {
        if (m_leftInBlock == 0) {
            m_blocks.push_back(takeBlock());
            m_starts.push_back(reinterpret_cast<Cell *>(m_blocks.back().get()));
            m_next = m_starts.back();
            m_leftInBlock = m_rowsPerBlock;
        }
        return m_next;
    }
    void addRow()
    {
        m_next += m_width;
        --m_leftInBlock;
    }
    const Cell *row(size_t index) const
    {
        return std::launder(m_starts[index / m_rowsPerBlock] + (index % m_rowsPerBlock) * m_width);
    }
    size_t rowsPerBlock() const { return m_rowsPerBlock; }

private:
    std::vector<Block> m_blocks;
    std::vector<Cell *> m_starts;  // the blocks as cells
    size_t m_width = 0;
    size_t m_rowsPerBlock = kBlock;
    Cell *m_next = nullptr;  // where the next row's cells go
    size_t m_leftInBlock = 0;  // rows the current block still has room for
};
static_assert(std::is_trivially_copyable_v<Cell> && std::is_trivially_destructible_v<Cell>);

class ByteStore {
public:
    // A lasting copy of the bytes.
    const char *add(const char *bytes, size_t length)
    {
        // Most texts are short and fit the current block (an empty one takes the other way).
        if (length - 1 < m_room) [[likely]] {
            char *to = m_next;
            std::memcpy(to, bytes, length);
            m_next += length;
            m_room -= length;
            return to;
        }
        return addElsewhere(bytes, length);
    }

private:
    const char *addElsewhere(const char *bytes, size_t length)
    {
        static const char empty = 0;
        if (length == 0)
            return &empty;
        char *to;
        if (length > kBlockBytes / 8) {
            // A long value gets memory of its own; the current block stays open.
            m_large.emplace_back(new char[length]);
            to = m_large.back().get();
        } else {
            m_blocks.push_back(takeBlock());
            to = m_blocks.back().get();
            m_next = to + length;
            m_room = kBlockBytes - length;
        }
        std::memcpy(to, bytes, length);
        return to;
    }
    std::vector<Block> m_blocks;
    std::vector<std::unique_ptr<char[]>> m_large;
    char *m_next = nullptr;
    size_t m_room = 0;  // bytes left after m_next in the current block
};

class DateCache;

struct RecordsetData {
    std::vector<ColumnInfo> columns;
    std::vector<int> types;  // the columns' types, where readers of values look them up
    CellStore cells;  // row-major
    ByteStore bytes;  // UTF-8 text and blob bytes
    int rows = 0;
    // Stored date texts already turned into local date/times: the cache of the thread that
    // made the recordset (see Recordset.cpp).
    DateCache *dates = nullptr;
};

}  // namespace dao::detail
