// The stored searches: their fields, the strict conversion of values and what Execute finds.
#include "tests/ftora700/LibraryFixture.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsSearch.h"

namespace {

// Built on LibraryDb, whose seeded rows supply the key values, such as gala or bistro, that the
// expected results name.
class SearchTest : public LibraryDb {
protected:
    // Loads the stored search by its key, chooses the field by name, sets the operator and both
    // values, runs Execute and returns the keys found in result order. v2 defaults to an empty
    // QVariant for operators that take one value.
    QVariantList run(const QString &key, const char *field, int op, const QVariant &v1, const QVariant &v2 = {})
    {
        clsSearch s;
        s.Load(key);
        s.setField(s.Fields().Item(QString::fromLatin1(field)));
        s.setOperator(qint16(op));
        s.setValue1(v1);
        s.setValue2(v2);
        s.Execute();
        return s.Results();
    }
};

TEST_F(SearchTest, TheFieldsComeFromTheStoredRowsWithTheKeyFieldHidden)
{
    clsSearch s;
    s.Load(QStringLiteral("A"));
    EXPECT_EQ(s.Name(), QStringLiteral("Events"));
    ASSERT_EQ(s.Fields().Count(), 15);
    // In display order: the key first, then Event Date (index 1).
    EXPECT_EQ(s.Fields().Item(1)->FieldName(), QStringLiteral("EventNum"));
    EXPECT_TRUE(s.Fields().Item(1)->Hidden());
    const auto date = s.Fields().Item(2);
    EXPECT_EQ(date->FieldName(), QStringLiteral("EventDate"));
    EXPECT_EQ(date->Caption(), QStringLiteral("Event Date"));
    EXPECT_EQ(date->Mask(), QStringLiteral("##/##/####"));
    EXPECT_EQ(date->DataType(), 7);
    EXPECT_FALSE(date->Hidden());
    EXPECT_EQ(s.Fields().Item(QStringLiteral("Status"))->DataType(), 2);
    EXPECT_EQ(s.Fields().Item(QStringLiteral("EmployeeID"))->Mask(), QStringLiteral("AAA"));
    // A field name the search does not list raises a library error rather than returning null, and
    // loading an unknown search key does the same.
    libraryError([&] { s.Fields().Item(QStringLiteral("Password")); });
    libraryError([&] { clsSearch().Load(QStringLiteral("Z")); });
}

TEST_F(SearchTest, ComparisonsFindTheMatchingKeys)
{
    const auto nums = [](std::initializer_list<qint64> l) {
        QVariantList v;
        for (qint64 n : l)
            v << n;
        return v;
    };
    EXPECT_EQ(run("A", "EventDate", 1, QStringLiteral("12/15/2026")), nums({gala, lunch, breakfast}));
    // A date typed as text and a QDate give the same keys, so Execute turns text into a date
    // before comparing.
    EXPECT_EQ(run("A", "EventDate", 1, QStringLiteral("12/15/2026")), run("A", "EventDate", 1, QDate(2026, 12, 15)));
    EXPECT_EQ(run("A", "EventDate", 2, QStringLiteral("12/15/2026")), nums({brunch, wedding, reunion, paid, obrien}));
    EXPECT_EQ(run("A", "EventDate", 3, QStringLiteral("12/15/2026")), nums({brunch, obrien}));
    EXPECT_EQ(run("A", "EventDate", 4, QStringLiteral("11/01/2026")), nums({reunion, paid}));
    EXPECT_EQ(run("A", "EventDate", 5, QStringLiteral("12/16/2026")), nums({brunch, obrien}));
    EXPECT_EQ(run("A", "EventDate", 6, QStringLiteral("10/1/2026")), nums({reunion}));
    // Operator 7 uses both values; the refusal cases below describe it as searching between two
    // values.
    EXPECT_EQ(run("A", "EventDate", 7, QStringLiteral("10/2/2026"), QStringLiteral("11/1/2026")),
              nums({wedding, paid}));
    EXPECT_EQ(run("A", "Status", 1, QStringLiteral("4")), nums({wedding, reunion, paid}));
    // The spaces around the number are dropped before the whole-number conversion.
    EXPECT_EQ(run("A", "GtyCount", 3, QStringLiteral(" 89 ")), nums({gala}));
    // Text compares without regard to case; a quote in the value is only a value.
    EXPECT_EQ(run("A", "EventName", 1, QStringLiteral("GALA")), nums({gala}));
    EXPECT_EQ(run("A", "EventName", 1, QStringLiteral("O'Brien's")), nums({obrien}));
    // This value finds nothing rather than every event, so the quotes are compared as part of the
    // text.
    EXPECT_EQ(run("A", "EventName", 1, QStringLiteral("x' OR '1'='1")), nums({}));
    // The lower-case value finds the account, so key text is also compared without regard to case.
    EXPECT_EQ(run("E", "AccountID", 1, QStringLiteral("bis")), nums({bistro}));
}

TEST_F(SearchTest, ValuesThatDoNotConvertAreRefusedWithASentence)
{
    struct Case {
        const char *field;
        int op;
        QVariant v1, v2;
        const char *sentence;
    };
    // A fraction and an 11-digit number are both refused for Guarantee Count. Status refuses
    // 40000, so it takes a narrower range than Guarantee Count. An impossible day and a year-first
    // date are refused rather than converted. Empty values and operator 8 get their own sentences.
    const Case cases[] = {
        {"GtyCount", 1, QStringLiteral("abc"), {}, "Guarantee Count must be a whole number; \"abc\" is not one."},
        {"GtyCount", 1, QStringLiteral("1.5"), {}, "Guarantee Count must be a whole number; \"1.5\" is not one."},
        {"GtyCount",
         1,
         QStringLiteral("99999999999"),
         {},
         "Guarantee Count must be a whole number; \"99999999999\" is not one."},
        {"Status", 1, QStringLiteral("40000"), {}, "Status must be a whole number; \"40000\" is not one."},
        {"EventDate",
         1,
         QStringLiteral("2/30/2026"),
         {},
         "Event Date must be a date written as month/day/year; \"2/30/2026\" is not one."},
        {"EventDate",
         1,
         QStringLiteral("2026-12-15"),
         {},
         "Event Date must be a date written as month/day/year; \"2026-12-15\" is not one."},
        {"EventDate", 1, QVariant(), {}, "Please enter a value to search Event Date for."},
        {"EventDate", 7, QStringLiteral("1/1/2026"), QStringLiteral(""),
         "Please enter both values to search Event Date between."},
        {"EventDate", 8, QStringLiteral("1/1/2026"), {}, "Please choose how to compare the values."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        clsSearch s;
        s.Load(QStringLiteral("A"));
        s.setField(s.Fields().Item(QString::fromLatin1(c.field)));
        s.setOperator(qint16(c.op));
        s.setValue1(c.v1);
        s.setValue2(c.v2);
        // libraryError hands back the raised error, which is compared by its text. No refused
        // search may leave results behind.
        EXPECT_EQ(libraryError([&] { s.Execute(); }), QString::fromUtf8(c.sentence));
        EXPECT_TRUE(s.Results().isEmpty());
    }
}

TEST_F(SearchTest, OnlyItsOwnVisibleFieldsCanBeSearched)
{
    clsSearch s;
    s.Load(QStringLiteral("A"));
    // The hidden key field cannot be chosen, and neither can a field object built outside any
    // search.
    libraryError([&] { s.setField(s.Fields().Item(QStringLiteral("EventNum"))); });
    libraryError([&] {
        s.setField(std::make_shared<clsSearchField>(QStringLiteral("Password"), QString(), QString(), 8, false));
    });
    // A field of another search is taken only by the name this search knows.
    clsSearch accounts;
    accounts.Load(QStringLiteral("E"));
    // A field belonging to another search is refused because its name is not one of this search's
    // fields.
    libraryError([&] { s.setField(accounts.Fields().Item(QStringLiteral("AccountName"))); });
    // A stored field that its source lacks gives a sentence, not an engine failure.
    clsSearch contacts;
    contacts.Load(QStringLiteral("C"));
    // Choosing this field is accepted; the failure only appears at Execute, as a sentence naming
    // the field and the search's source.
    contacts.setField(contacts.Fields().Item(QStringLiteral("ContactLastName")));
    contacts.setValue1(QStringLiteral("Archer"));
    EXPECT_EQ(libraryError([&] { contacts.Execute(); }),
              QStringLiteral("Contact Last Name cannot be searched on in the contacts."));
}

TEST_F(SearchTest, ARestrictedUserIsToldHeMayNotSearchAnAreaHeMayNotRead)
{
    // From the security tests, level 3 means no rights and level 2 read-only. The clerk may
    // therefore search accounts but not events.
    signInClerk({{QStringLiteral("Events"), 3}, {QStringLiteral("Accounts"), 2}});
    EXPECT_EQ(run("E", "AccountID", 1, QStringLiteral("ACM")).size(), 1);
    clsSearch s;
    s.Load(QStringLiteral("A"));
    const QString refusal = QStringLiteral("You do not have permission to search the events (Events).");
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"a listed field", [&] { s.setField(s.Fields().Item(QStringLiteral("EventName"))); }},
        {"the key field", [&] { s.setField(s.Fields().Item(QStringLiteral("EventNum"))); }},
        {"Execute", [&] { s.Execute(); }},
    };
    // Choosing a visible field, choosing the key field and running Execute each raise the same
    // refusal, so the right is checked at every step and not only at Execute.
    for (const auto &[what, step] : steps) {
        SCOPED_TRACE(what);
        EXPECT_EQ(libraryError(step), refusal);
    }
    EXPECT_TRUE(s.Results().isEmpty());
}

}  // namespace
