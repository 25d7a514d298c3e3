// The values a snapshot hands out: for each field type and stored form, the caller's type and
// value exactly (money to the last place, dates as local wall-clock times, Null as no value).
#include "tests/dao/DaoFixture.h"

#include "dao/Core_p.h"
#include "dao/SnapshotStore_p.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <random>

namespace {

class RecordsetValueTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        table(QStringLiteral("V"),
              {{"VNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
               {"Money", dao::dbCurrency},
               {"At", dao::dbDate},
               {"Flag", dao::dbBoolean},
               {"Name", dao::dbText, 50},
               {"Count", dao::dbLong},
               {"Ratio", dao::dbDouble}},
              QStringLiteral("VNum"));
    }
};

struct ValueCase {
    const char *field;
    QVariant stored;  // bound as a parameter
    QVariant expected;  // invalid: no value
};

QVariant money(qint64 raw)
{
    return QVariant::fromValue(Currency::fromRaw(raw));
}

TEST_F(RecordsetValueTest, EachStoredFormReadsAsItsValue)
{
    const ValueCase cases[] = {
        {"Money", 1234.5678, money(12345678)},
        {"Money", -1234.5678, money(-12345678)},
        {"Money", -0.0001, money(-1)},
        {"Money", 0.0, money(0)},
        {"Money", 19.99, money(199900)},
        {"Money", 0.1 + 0.2, money(3000)},
        {"Money", 1.23456, money(12346)},
        {"Money", 123456789012.3456, money(Q_INT64_C(1234567890123456))},
        {"Money", -98765432.1098, money(Q_INT64_C(-987654321098))},
        {"Money", 922337203685477.0, money(Q_INT64_C(9223372036854770000))},
        {"Money", QVariant::fromValue(Currency::fromRaw(Q_INT64_C(-1234567890129999))),
         money(Q_INT64_C(-1234567890129999))},
        {"Money", QVariant(), QVariant()},
        {"At", QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)), QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6))},
        {"At", QDateTime(QDate(2024, 2, 29), QTime(0, 0)), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"At", QDate(1999, 12, 31), QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
        {"At", QTime(13, 30), QDateTime(QDate(1899, 12, 30), QTime(13, 30))},
        {"At", QDateTime(QDate(1850, 7, 14), QTime(23, 59, 59)), QDateTime(QDate(1850, 7, 14), QTime(23, 59, 59))},
        {"At", QVariant(), QVariant()},
        {"Flag", true, true},
        {"Flag", false, false},
        {"Name", QStringLiteral("Ab"), QStringLiteral("Ab")},
        {"Name", QStringLiteral("Cr\u00e8me br\u00fbl\u00e9e \u20ac"),
         QStringLiteral("Cr\u00e8me br\u00fbl\u00e9e \u20ac")},
        {"Name", QStringLiteral("abcdefghij\u00e9"), QStringLiteral("abcdefghij\u00e9")},
        {"Name", QStringLiteral("\u00e9"), QStringLiteral("\u00e9")},
        {"Name", QStringLiteral("exactly8"), QStringLiteral("exactly8")},
        {"Name", QString(QLatin1String("")), QString(QLatin1String(""))},
        {"Name", QVariant(), QVariant()},
        {"Count", 7, 7},
        {"Count", -2147483647, -2147483647},
        {"Count", QVariant(), QVariant()},
        {"Ratio", 0.1, 0.1},
        {"Ratio", -2.5e300, -2.5e300},
    };
    {
        dao::Transaction tx(db());
        for (const ValueCase &c : cases)
            db().execute(QStringLiteral("INSERT INTO V ([%1]) VALUES (?)").arg(QLatin1String(c.field)), {c.stored});
        tx.commit();
    }
    auto rs = db().openRecordset(QStringLiteral("SELECT * FROM V ORDER BY VNum"));
    ASSERT_EQ(rs->recordCount(), int(std::size(cases)));
    for (int row = 0; row < rs->recordCount(); ++row) {
        const ValueCase &c = cases[row];
        // Twice: a second read (dates from the cache) gives the same.
        for (int read = 0; read < 2; ++read) {
            const QVariant v = rs->valueAt(row, rs->fieldIndex(QLatin1String(c.field)));
            const std::string what = std::string(c.field) + " " + c.stored.toString().toStdString();
            ASSERT_EQ(v.isValid(), c.expected.isValid()) << what;
            if (!c.expected.isValid())
                continue;
            ASSERT_EQ(v.metaType(), c.expected.metaType()) << what << " read as " << v.metaType().name();
            EXPECT_FALSE(v.isNull()) << what;
            if (c.expected.metaType() == QMetaType::fromType<Currency>()) {
                EXPECT_EQ(v.value<Currency>().raw(), c.expected.value<Currency>().raw()) << what;
            } else if (c.expected.typeId() == QMetaType::QDateTime) {
                EXPECT_EQ(v.toDateTime(), c.expected.toDateTime()) << what;
                EXPECT_EQ(v.toDateTime().timeSpec(), Qt::LocalTime) << what;
            } else if (c.expected.typeId() == QMetaType::QString) {
                EXPECT_EQ(v.toString(), c.expected.toString()) << what;
                EXPECT_FALSE(v.toString().isNull()) << what;
            } else {
                EXPECT_EQ(v, c.expected) << what;
            }
            // A copy of the value is the same value.
            const QVariant copy = v;
            EXPECT_EQ(copy.metaType(), v.metaType()) << what;
            EXPECT_EQ(copy.toString(), v.toString()) << what;
        }
        // Read where the snapshot keeps it: a text in place, anything else the same value.
        const int column = rs->fieldIndex(QLatin1String(c.field));
        const std::string what = std::string(c.field) + " " + c.stored.toString().toStdString();
        rs->setAbsolutePosition(row);
        for (const dao::StoredValue &s : {rs->storedAt(row, column), rs->stored(column)}) {
            EXPECT_EQ(s.isNull(), !c.expected.isValid()) << what;
            EXPECT_EQ(s.isText(), c.expected.typeId() == QMetaType::QString) << what;
            EXPECT_EQ(s.text().toString(), s.isText() ? c.expected.toString() : QString()) << what;
            const QVariant v = s.value();
            EXPECT_EQ(v.metaType(), rs->valueAt(row, column).metaType()) << what;
            EXPECT_EQ(v, rs->valueAt(row, column)) << what;
        }
    }
}

// A date field's text in the stored form whose digits name no day of the calendar or no time of
// day reads as its text, as any other text of a date field that the parser does not read; a
// real date beside it still reads as a date.
TEST_F(RecordsetValueTest, AStoredDateThatIsNoRealDayReadsAsItsText)
{
    const char *const texts[] = {"2023-02-29 00:00:00", "2024-04-31 10:00:00", "2024-13-01 00:00:00",
                                 "0000-01-01 00:00:00", "2024-01-01 24:00:00", "2024-01-01 23:60:00",
                                 "2024-01-01 23:59:60", "2024-00-10 00:00:00", "2024-01-00 00:00:00"};
    // The engine refuses such a text for a date field: it comes from a file written otherwise.
    m_db.reset();
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &raw), SQLITE_OK);
        for (const char *text : texts) {
            const QByteArray sql = "INSERT INTO V (At) VALUES ('" + QByteArray(text) + "')";
            EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        }
        sqlite3_close(raw);
    }
    m_db = dao::Database::open(path());
    db().execute(QStringLiteral("INSERT INTO V (At) VALUES (?)"), {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))});
    auto rs = db().openRecordset(QStringLiteral("SELECT At FROM V ORDER BY VNum"));
    ASSERT_EQ(rs->recordCount(), int(std::size(texts)) + 1);
    for (int read = 0; read < 2; ++read) {
        for (int row = 0; row < int(std::size(texts)); ++row) {
            const QVariant v = rs->valueAt(row, 0);
            EXPECT_EQ(v.typeId(), QMetaType::QString) << texts[row];
            EXPECT_EQ(v.toString(), QString::fromLatin1(texts[row]));
            EXPECT_FALSE(rs->storedAt(row, 0).isText()) << texts[row];
        }
        EXPECT_EQ(rs->valueAt(int(std::size(texts)), 0), QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))));
    }
}

// A snapshot keeps its cells in blocks of a fixed size, each holding whole rows: a list longer
// than a block reads every row's own values however it moves, at the ends of the blocks too.
TEST_F(RecordsetValueTest, EveryRowOfALongSnapshotReadsItsOwnValues)
{
    constexpr int kColumns = 7;  // the fields of V; a block's cells are no multiple of it
    const int perBlock = int(dao::detail::CellStore::kBlock / kColumns);
    ASSERT_NE(dao::detail::CellStore::kBlock % kColumns, 0u);
    const int count = 2 * perBlock + 5;
    std::vector<QVariantList> values;
    for (int i = 0; i < count; ++i)
        values.push_back({i, QStringLiteral("n%1").arg(i)});
    ASSERT_EQ(db().executeRows(QStringLiteral("INSERT INTO V ([Count], Name) VALUES (?, ?)"), values), count);
    auto rs = db().openRecordset(QStringLiteral("SELECT * FROM V ORDER BY VNum"));
    ASSERT_EQ(rs->fieldCount(), kColumns);
    ASSERT_EQ(rs->recordCount(), count);
    const int countAt = rs->fieldIndex(QStringLiteral("Count")), nameAt = rs->fieldIndex(QStringLiteral("Name"));
    const auto expectRow = [&](int row, const char *how) {
        ASSERT_EQ(rs->absolutePosition(), row) << how;
        ASSERT_EQ(rs->value(countAt).toInt(), row) << how;
        ASSERT_EQ(rs->stored(nameAt).text().toString(), QStringLiteral("n%1").arg(row)) << how;
        ASSERT_EQ(rs->valueAt(row, countAt).toInt(), row) << how;
        ASSERT_EQ(rs->storedAt(row, nameAt).text().toString(), QStringLiteral("n%1").arg(row)) << how;
    };
    int row = 0;
    for (; !rs->eof(); rs->moveNext(), ++row)
        expectRow(row, "forward");
    EXPECT_EQ(row, count);
    EXPECT_EQ(rs->absolutePosition(), -1);
    EXPECT_THROW(rs->stored(nameAt), AppError);
    EXPECT_THROW(rs->moveNext(), AppError);
    rs->moveLast();
    for (row = count - 1; !rs->bof(); rs->movePrevious(), --row)
        expectRow(row, "back");
    EXPECT_EQ(row, -1);
    EXPECT_THROW(rs->value(countAt), AppError);
    rs->moveNext();
    expectRow(0, "forward from before the first");
    for (const int at : {perBlock - 1, perBlock, 2 * perBlock - 1, 2 * perBlock, count - 1, 0}) {
        rs->setAbsolutePosition(at);
        expectRow(at, "placed");
        if (at + 1 < count) {
            rs->moveNext();
            expectRow(at + 1, "next after placed");
        }
    }
    EXPECT_THROW(rs->stored(kColumns), AppError);
    rs->close();
    EXPECT_THROW(rs->stored(0), AppError);
}

// Money comes back from a stored real: the whole part as it is, the fraction scaled and rounded
// half to even after noise below a thousandth of the last place is cleaned off. Checked against
// that rule, worked out step by step, over amounts of every size and many stored forms.
TEST(CurrencyOfTest, AgreesWithTheRoundingRule)
{
    const auto rule = [](double value) {
        const double whole = std::trunc(value);
        const double fraction = std::round((value - whole) * 10000.0 * 1000.0) / 1000.0;
        return qint64(whole) * 10000 + qint64(std::nearbyint(fraction));
    };
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.0001,
                                  -0.0001,
                                  0.00005,
                                  0.00015,
                                  -0.00025,
                                  0.1 + 0.2,
                                  1.23456,
                                  0.49995,
                                  5e-5 + 1e-12,
                                  4.99999e-5,
                                  1e8 - 0.0001,
                                  1e8,
                                  1e8 + 0.0001,
                                  -99999999.9999,
                                  123456789012.3456,
                                  922337203685477.0,
                                  3.0e14 + 0.125,
                                  1.0 / 3.0,
                                  2.0 / 3.0,
                                  33554431.99995,
                                  33554432.00005};
    std::mt19937_64 random(20240315);
    for (const double scale : {1e-4, 1e-2, 1.0, 1e3, 1e6, 1e8, 1e10, 1e14}) {
        std::uniform_real_distribution<double> any(-scale, scale);
        std::uniform_int_distribution<qint64> steps(-qint64(scale * 10000), qint64(scale * 10000));
        for (int i = 0; i < 20000; ++i) {
            values.push_back(any(random));
            const double amount = double(steps(random)) / 10000.0;  // an amount as stored
            values.push_back(amount);
            values.push_back(std::nextafter(amount, 1e300));
            values.push_back(std::nextafter(amount, -1e300));
            values.push_back(amount + 0.00005);
        }
    }
    for (const double v : values)
        ASSERT_EQ(dao::detail::currencyOf(v).raw(), rule(v)) << std::setprecision(17) << v;
}

// A date key is made of a text only when the text has the stored form; anything else keeps its
// text (and the general parser's reading). The key gives the digits back, and no two texts share
// one. Every byte of a few stored texts is replaced by every other byte and the key checked
// against the form.
TEST(StoredDateKeyTest, OnlyTheStoredFormHasAKey)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    const auto textOf = [](qint64 key) {
        const dao::detail::DateKeyParts p = dao::detail::partsOfDateKey(key);
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
    };
    const char *const texts[] = {"2024-02-29 23:59:59", "1900-02-28 00:00:00", "2000-02-29 12:30:45",
                                 "1899-12-30 13:30:00", "0001-01-01 00:00:00", "9999-12-31 23:59:59",
                                 "2023-04-30 09:08:07", "1990-11-11 11:11:11"};
    QHash<qint64, QByteArray> textOfKey;
    for (const char *base : texts) {
        const QByteArray text(base);
        for (int at = -1; at < text.size(); ++at)
            for (int byte = 0; byte < (at < 0 ? 1 : 256); ++byte) {
                QByteArray changed = text;
                if (at >= 0)
                    changed[at] = char(byte);
                const qint64 key = dao::detail::storedDateKey(changed.constData(), size_t(changed.size()));
                if (!form.match(QString::fromLatin1(changed)).hasMatch()) {
                    ASSERT_EQ(key, -1) << changed.toStdString();
                    continue;
                }
                ASSERT_GE(key, 0) << changed.toStdString();
                ASSERT_EQ(textOf(key), QString::fromLatin1(changed));
                const QByteArray seen = textOfKey.value(key, changed);
                ASSERT_EQ(seen, changed) << "one key for two texts";
                textOfKey.insert(key, changed);
            }
    }
    EXPECT_GT(textOfKey.size(), 500);  // the changes that stay dates were among them
    for (const char *other : {"2024-02-03", "2024-02-03 04:05:06.5", "2024-02-03T04:05:06", " 2024-02-03 04:05:06", ""})
        EXPECT_EQ(dao::detail::storedDateKey(other, std::strlen(other)), -1) << other;
}

}  // namespace
