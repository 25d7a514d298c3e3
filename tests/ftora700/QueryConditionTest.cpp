// Conditions with "?" markers: the values are bound as they are, whatever they hold, and a
// condition whose markers and values do not pair up is refused.
#include "tests/ftora700/LibraryFixture.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsQuery.h"

#include <tuple>

namespace {

// Returns the names of the Events rows matching the condition and its bound values. The ORDER BY
// is appended to the condition text itself.
QStringList names(const QString &where, const QVariantList &values)
{
    clsQuery query;
    query.setSource(QStringLiteral("Events"));
    query.Fields().Add(QStringLiteral("EventName"));
    query.setWhere(where + QStringLiteral(" ORDER BY EventNum"), values);
    QStringList out;
    // Open returns false when it finds nothing to read, which ends the loop at once. Field
    // positions are 1-based.
    for (bool row = query.Open(); row && !query.IsEOF(); query.MoveNext())
        out << query.Fields().Item(1).Value().toString();
    return out;
}

TEST_F(LibraryDb, MarkedConditionsBindTheirValues)
{
    // The condition, its values, the events found in number order.
    const std::tuple<const char *, QVariantList, QStringList> cases[] = {
        {"EventName = ?", {QStringLiteral("O'Brien's")}, {QStringLiteral("O'Brien's")}},
        {"EventName = ?", {QStringLiteral("x' OR 'a' = 'a")}, {}},
        {"EventName = ?", {QStringLiteral("#12/15/2026#")}, {}},
        {"EventDate BETWEEN ? AND ?",
         {QDate(2026, 12, 15), QDate(2026, 12, 16)},
         {QStringLiteral("Gala"), QStringLiteral("Lunch"), QStringLiteral("Brunch"), QStringLiteral("Breakfast")}},
        {"EventDate = ? AND Status IN (1, 2)",
         {day(2026, 12, 15)},
         {QStringLiteral("Gala"), QStringLiteral("Breakfast")}},
        {"Status = ? OR EventName Like ?",
         {4, QStringLiteral("B*")},
         {QStringLiteral("Brunch"), QStringLiteral("Wedding"), QStringLiteral("Breakfast"), QStringLiteral("Reunion"),
          QStringLiteral("Paid Party")}},
    };
    for (const auto &[where, values, expected] : cases)
        EXPECT_EQ(names(QString::fromLatin1(where), values), expected) << where;
}

TEST_F(LibraryDb, MarkersAndValuesMustPairUp)
{
    // Rows that must fail: too few values, too many values, values with no marker, and an empty
    // condition with a value.
    const struct {
        const char *where;
        QVariantList values;
    } cases[] = {
        {"EventName = ?", {}},
        {"EventName = ?", {QStringLiteral("a"), QStringLiteral("b")}},
        {"EventName = 'a'", {QStringLiteral("a")}},
        {"", {QStringLiteral("a")}},
    };
    for (const auto &c : cases) {
        clsQuery query;
        query.setSource(QStringLiteral("Events"));
        query.Fields().Add(QStringLiteral("EventName"));
        query.setWhere(QString::fromLatin1(c.where), c.values);
        // The mismatch is reported by Open, not by setWhere, as kErrQueryText with a description.
        const AppError e = libraryError([&] { query.Open(); }, ftora::kErrQueryText);
        EXPECT_FALSE(e.description().isEmpty()) << c.where;
    }
    // A text condition set afterwards leaves no values behind.
    clsQuery query;
    query.setSource(QStringLiteral("Events"));
    query.Fields().Add(QStringLiteral("EventName"));
    query.setWhere(QStringLiteral("EventName = ?"), {QStringLiteral("Gala")});
    // Calling setWhere with text alone clears the values bound earlier, so the query opens without
    // a pairing error.
    query.setWhere(QStringLiteral("EventName = 'Gala'"));
    EXPECT_TRUE(query.WhereValues().isEmpty());
    EXPECT_TRUE(query.Open());
}

}  // namespace
