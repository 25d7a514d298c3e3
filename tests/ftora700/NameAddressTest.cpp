/*
 * Checks how clsName and clsAddress split typed text into parts and compose it again, how they
 * report whether each part fits its length limit, and that setAllParts writes every part or none,
 * raising a library AppError when it refuses. It also checks the stored form of an address street,
 * where a line break is kept as a line feed followed by a carriage return. A last group checks
 * ftora::Collection lookups by 1-based position and by key, removal, enumeration, its errors, and
 * the keys made by newRecordKey. The two parameterized suites run each NameCase or AddressCase row
 * through one parse test, and the refused helper turns a throw into a boolean.
 */
#include "ftora700/clsAddress.h"
#include "ftora700/clsBrokenRules.h"
#include "ftora700/clsCollection.h"
#include "ftora700/clsName.h"
#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>

namespace {

// One parsing row: the typed text, the five parts expected after setFullName, and the text
// FullName should compose from them.
struct NameCase {
    const char *typed;
    const char *prefix, *first, *middle, *last, *suffix;
    const char *full;  // what FullName gives back afterwards
};

class NameParse : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameParse, SplitsTypedTextAndComposesItAgain)
{
    const NameCase &c = GetParam();
    clsName name;
    // The name object starts empty, so every part compared below comes only from parsing this
    // text.
    name.setFullName(QString::fromUtf8(c.typed));
    EXPECT_EQ(name.Prefix(), QString::fromUtf8(c.prefix));
    EXPECT_EQ(name.FirstName(), QString::fromUtf8(c.first));
    EXPECT_EQ(name.MiddleName(), QString::fromUtf8(c.middle));
    EXPECT_EQ(name.LastName(), QString::fromUtf8(c.last));
    EXPECT_EQ(name.Suffix(), QString::fromUtf8(c.suffix));
    // FullName is rebuilt from the parts, not copied from the input, so runs of spaces collapse to
    // one and the comma before "Jr." is dropped.
    EXPECT_EQ(name.FullName(), QString::fromUtf8(c.full));
}

// The rows cover these cases: "Mr. & Mrs." is kept as one prefix, a suffix is taken either after a
// comma or as a trailing word such as "III", and every word between the first and last names goes
// to the middle name. A lone word becomes the last name unless it is a prefix, as "Pastor" is.
// Empty text leaves every part empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameParse,
    ::testing::Values(NameCase{"John Smith", "", "John", "", "Smith", "", "John Smith"},
                      NameCase{"  Dr.  Ann   B.  Lee  ", "Dr.", "Ann", "B.", "Lee", "", "Dr. Ann B. Lee"},
                      NameCase{"Mr. & Mrs. Tom Jones", "Mr. & Mrs.", "Tom", "", "Jones", "", "Mr. & Mrs. Tom Jones"},
                      NameCase{"Sam Parker, Jr.", "", "Sam", "", "Parker", "Jr.", "Sam Parker Jr."},
                      NameCase{"mary anne lou smith III", "", "mary", "anne lou", "smith", "III",
                               "mary anne lou smith III"},
                      NameCase{"Cher", "", "", "", "Cher", "", "Cher"},
                      NameCase{"Pastor", "Pastor", "", "", "", "", "Pastor"}, NameCase{"", "", "", "", "", "", ""}));

// Parts set one by one may hold spaces, so the text FullName shows is not something the parser
// would split back into the same parts.
TEST(Name, WritingBackTheComposedTextKeepsTheParts)
{
    clsName name;
    // Parts the parser would split differently: a two-word first name and last name.
    name.setFirstName(QStringLiteral("Mary Ann"));
    name.setLastName(QStringLiteral("van Dyke"));
    name.setSuffix(QStringLiteral("Phd"));
    const QString shown = name.FullName();
    EXPECT_EQ(shown, QStringLiteral("Mary Ann van Dyke Phd"));
    // Given exactly the text FullName composed, setFullName must leave the two-word first and last
    // names as they were.
    name.setFullName(shown);
    EXPECT_EQ(name.FirstName(), QStringLiteral("Mary Ann"));
    EXPECT_EQ(name.MiddleName(), QString());
    EXPECT_EQ(name.LastName(), QStringLiteral("van Dyke"));
    EXPECT_EQ(name.Suffix(), QStringLiteral("Phd"));
}

TEST(Name, ValidReportsWhetherEveryPartFits)
{
    clsName name;
    // The spy records one Valid emission per write, and its single argument tells whether every
    // part is within its limit.
    QSignalSpy spy(&name, &clsName::Valid);
    // Twenty-one characters is one over the 20-character limit, so the first report is false; the
    // write of exactly twenty then reports true.
    name.setFirstName(QString(21, QLatin1Char('x')));
    name.setFirstName(QString(20, QLatin1Char('x')));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(spy.at(1).at(0).toBool());

    // The 26-letter second word becomes the last name, which is over the limit, so the object is
    // invalid without any throw.
    name.setFullName(QStringLiteral("Bob Abcdefghijklmnopqrstuvwxyz"));
    EXPECT_FALSE(name.IsValid());
    clsBrokenRules rules;
    // checkRules adds one rule per part that is too long and uses the given word in its
    // description. Item is 1-based.
    name.checkRules(rules, QStringLiteral("contact"));
    ASSERT_EQ(rules.Count(), 1);
    EXPECT_EQ(rules.Item(1)->Description(), QStringLiteral("The contact last name can have at most 20 characters."));
}

// Writes the parts of a name or an address at once and tells whether it was refused.
template <class Object, class... Parts>
bool refused(Object &object, const Parts &...parts)
{
    // Each part is a C string converted with fromUtf8, so the number of arguments must match what
    // setAllParts takes: five for a name, four for an address.
    try {
        object.setAllParts(QString::fromUtf8(parts)...);
        return false;
    } catch (const AppError &e) {
        // An AppError that is not a library error still counts as a refusal, but it also fails the
        // test.
        EXPECT_TRUE(e.isLibraryError()) << e.description().toStdString();
        return true;
    }
}

TEST(Name, AllPartsAreWrittenOrNone)
{
    struct Case {
        const char *what;
        const char *prefix, *first, *middle, *last, *suffix;
        bool refused;
    };
    // "Abcdefghijklmnopqrst" has exactly 20 letters and is accepted. The refused rows are over the
    // limit: the prefix has 25 characters, the last name 21, and "Twenty-one characters" 21.
    const Case cases[] = {
        {"all fit", "Dr.", "Eve", "K", "Moss", "", false},
        {"exactly twenty", "", "Abcdefghijklmnopqrst", "", "Moss", "", false},
        {"a long prefix", "The Right Honourable Lord", "Eve", "", "Moss", "", true},
        {"a long last part", "", "Eve", "", "Abcdefghijklmnopqrstu", "", true},
        {"a long suffix", "", "Eve", "", "Moss", "Twenty-one characters", true},
    };
    for (const Case &c : cases) {
        clsName name;
        // A known starting name, so that after a refusal the old text can be seen to be unchanged.
        name.setAllParts(QStringLiteral("Prof."), QStringLiteral("Ada"), QString(), QStringLiteral("Byron"),
                         QStringLiteral("Jr."));
        // The spy is attached after the setup, so it counts only the write under test.
        QSignalSpy valid(&name, &clsName::Valid);
        EXPECT_EQ(refused(name, c.prefix, c.first, c.middle, c.last, c.suffix), c.refused) << c.what;
        // On a refusal the old text is expected. Otherwise the non-blank parts are joined by
        // single spaces, since filtering on "\\S" drops the empty middle and suffix; the first row
        // gives "Dr. Eve K Moss".
        const QString expected = c.refused
            ? QStringLiteral("Prof. Ada Byron Jr.")
            : QStringList{QString::fromUtf8(c.prefix), QString::fromUtf8(c.first), QString::fromUtf8(c.middle),
                          QString::fromUtf8(c.last), QString::fromUtf8(c.suffix)}
                  .filter(QRegularExpression(QStringLiteral("\\S")))
                  .join(QLatin1Char(' '));
        EXPECT_EQ(name.FullName(), expected) << c.what;
        // The object stays valid even after a refusal, because the refused parts were never
        // written.
        EXPECT_TRUE(name.IsValid()) << c.what;
        // One report for a write, none for a refusal.
        EXPECT_EQ(valid.count(), c.refused ? 0 : 1) << c.what;
    }
}

TEST(Name, ARecordWithoutOneOfTheFieldsGetsNoPartWritten)
{
    // The field definitions are named with the "Contact" prefix. Dropping the last one leaves the
    // store without the suffix column.
    QList<ftora::FieldDef> defs = clsName::fieldDefs(QStringLiteral("Contact"), QStringLiteral("contact"));
    defs.removeLast();  // no ContactSuffix
    auto store = std::make_shared<ftora::FieldStore>(defs);
    // The name reads and writes its parts through the shared store, under the given prefix.
    clsName name(store, QStringLiteral("Contact"));
    store->set(QStringLiteral("ContactFirstName"), QStringLiteral("Ada"));
    // The write is refused although the suffix passed is empty, because one target field is
    // missing. No part is written: the prefix and last name stay empty, and the first name keeps
    // "Ada".
    EXPECT_TRUE(refused(name, "Dr.", "Eve", "", "Moss", ""));
    EXPECT_EQ(store->get(QStringLiteral("ContactPrefix")).toString(), QString());
    EXPECT_EQ(store->get(QStringLiteral("ContactFirstName")).toString(), QStringLiteral("Ada"));
    EXPECT_EQ(store->get(QStringLiteral("ContactLastName")).toString(), QString());
}

TEST(Address, AllPartsAreWrittenOrNone)
{
    // Eighty characters as stored: the break is a line feed and a carriage return.
    const QString street80 = QString(40, QLatin1Char('a')) + QLatin1Char('\n') + QString(38, QLatin1Char('b'));
    // street is a QString rather than a C string, so rows can hold built text and text with CR LF
    // breaks.
    struct Case {
        const char *what;
        QString street;
        const char *city, *state, *zip;
        bool refused;
    };
    // street80 is 79 typed characters and 80 stored, since its one break is stored as two
    // characters. Appending 'c' makes 80 typed and 81 stored, so that row is refused.
    // "02110-12345" has 11 characters and is refused as a zip.
    const Case cases[] = {
        {"all fit", QStringLiteral("5 Oak Rd"), "Boston", "MA", "02110", false},
        // A break counts as the two characters it is stored as, so the record takes what is taken here.
        {"two lines of eighty as stored", street80, "Boston", "MA", "02110", false},
        {"the same with CR LF", QString(street80).replace(QLatin1Char('\n'), QStringLiteral("\r\n")), "Boston", "MA",
         "02110", false},
        {"two lines of eighty as typed", street80 + QLatin1Char('c'), "Boston", "MA", "02110", true},
        {"one line of eighty-one", QString(81, QLatin1Char('a')), "Boston", "MA", "02110", true},
        {"a long city", QStringLiteral("5 Oak Rd"), "Llanfairpwllgwyngyllgogerychwyrndrobwllll", "", "", true},
        {"a long zip", QStringLiteral("5 Oak Rd"), "Boston", "MA", "02110-12345", true},
    };
    for (const Case &c : cases) {
        clsAddress address;
        // The starting address has no state, and the refusal check below expects FullAddress to
        // read "1 Elm\nBath, BA1", with no state between the city and the zip.
        address.setAllParts(QStringLiteral("1 Elm"), QStringLiteral("Bath"), QString(), QStringLiteral("BA1"));
        try {
            address.setAllParts(c.street, QString::fromUtf8(c.city), QString::fromUtf8(c.state),
                                QString::fromUtf8(c.zip));
            EXPECT_FALSE(c.refused) << c.what;
        } catch (const AppError &e) {
            EXPECT_TRUE(c.refused) << c.what;
            EXPECT_TRUE(e.isLibraryError()) << c.what;
        }
        if (c.refused) {
            EXPECT_EQ(address.FullAddress(), QStringLiteral("1 Elm\nBath, BA1")) << c.what;
        } else {
            // A street typed with CR LF reads back with plain line feeds, so the expected street
            // is normalized the same way.
            EXPECT_EQ(address.Street(), QString(c.street).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
                << c.what;
            EXPECT_EQ(address.City(), QString::fromUtf8(c.city)) << c.what;
            EXPECT_EQ(address.Zip(), QString::fromUtf8(c.zip)) << c.what;
        }
    }
}

TEST(Address, ARecordWithoutOneOfTheFieldsGetsNoPartWritten)
{
    // With the last definition dropped, the "Ship" record has no ShipZip field.
    QList<ftora::FieldDef> defs = clsAddress::fieldDefs(QStringLiteral("Ship"), QStringLiteral("shipping"));
    defs.removeLast();  // no ShipZip
    auto store = std::make_shared<ftora::FieldStore>(defs);
    clsAddress address(store, QStringLiteral("Ship"));
    // A single part can still be written on its own when another field is missing.
    address.setCity(QStringLiteral("Bath"));
    // The all-parts write fails as a whole: street and state stay empty, and the city keeps
    // "Bath".
    EXPECT_TRUE(refused(address, "5 Oak Rd", "Boston", "MA", "02110"));
    EXPECT_EQ(address.Street(), QString());
    EXPECT_EQ(address.City(), QStringLiteral("Bath"));
    EXPECT_EQ(address.State(), QString());
}

TEST(Address, StoresLinesWithLineFeedThenCarriageReturn)
{
    auto store =
        std::make_shared<ftora::FieldStore>(clsAddress::fieldDefs(QStringLiteral("BillTo"), QStringLiteral("billing")));
    clsAddress address(store, QStringLiteral("BillTo"));
    // The last line is split into city (before the comma), state and zip. Every line before it
    // becomes the street.
    address.setFullAddress(QStringLiteral("12 Main St\r\nSuite 4\r\nSpringfield, IL 62701"));
    // In the store, each break inside the street is written as "\n\r", whatever break was typed.
    EXPECT_EQ(store->get(QStringLiteral("BillToStreet")).toString(), QStringLiteral("12 Main St\n\rSuite 4"));
    // Reading converts the stored "\n\r" back to a single line feed.
    EXPECT_EQ(address.Street(), QStringLiteral("12 Main St\nSuite 4"));
    EXPECT_EQ(address.City(), QStringLiteral("Springfield"));
    EXPECT_EQ(address.State(), QStringLiteral("IL"));
    EXPECT_EQ(address.Zip(), QStringLiteral("62701"));
    // FullAddress joins the street and the last line with line feeds, and puts the city before a
    // comma.
    EXPECT_EQ(address.FullAddress(), QStringLiteral("12 Main St\nSuite 4\nSpringfield, IL 62701"));

    // A street set through its own member is stored the same way, whatever break it uses.
    address.setStreet(QStringLiteral("1 Elm\nBack door"));
    EXPECT_EQ(store->get(QStringLiteral("BillToStreet")).toString(), QStringLiteral("1 Elm\n\rBack door"));
}

TEST(Address, AStreetStoredEarlierWithOneCharacterBreaksKeepsItsFormWhileUnchanged)
{
    // Eighty characters with a lone line feed: the column's limit, and eighty-one in today's form.
    const QString stored = QString(40, QLatin1Char('a')) + QLatin1Char('\n') + QString(39, QLatin1Char('b'));
    // An empty prefix gives plain field names such as "Street" and "City".
    auto store = std::make_shared<ftora::FieldStore>(clsAddress::fieldDefs(QString(), QStringLiteral("contact")));
    const auto raw = [&] { return store->get(QStringLiteral("Street")).toString(); };
    clsAddress address(store, QString());
    // Writing straight to the store skips the conversion, so the street keeps its older single
    // line-feed form.
    store->set(QStringLiteral("Street"), stored);
    store->set(QStringLiteral("City"), QStringLiteral("Bath"));
    // Street returns the lone line feed unchanged.
    ASSERT_EQ(address.Street(), stored);

    // Setting the same text again, alone or through setAllParts, leaves the stored form untouched,
    // and checkRules finds nothing wrong, because the stored 80 characters fit.
    address.setStreet(address.Street());
    EXPECT_EQ(raw(), stored);
    address.setAllParts(address.Street(), QStringLiteral("Boston"), QStringLiteral("MA"), QStringLiteral("02110"));
    EXPECT_EQ(raw(), stored);
    EXPECT_EQ(address.City(), QStringLiteral("Boston"));
    clsBrokenRules rules;
    address.checkRules(rules, QStringLiteral("Contact"));
    EXPECT_EQ(rules.Count(), 0);

    // Changed, it is stored with two-character breaks, and that does not fit: refused, nothing written.
    QString changed = stored;
    // Now the text differs: 40 + 1 + 39 typed characters become 40 + 2 + 39 = 81 stored, one over
    // the limit.
    changed.back() = QLatin1Char('c');
    // The refusal writes nothing, so the city written earlier stays "Boston".
    EXPECT_THROW(address.setAllParts(changed, QStringLiteral("York"), QString(), QString()), AppError);
    EXPECT_EQ(raw(), stored);
    EXPECT_EQ(address.City(), QStringLiteral("Boston"));
    // Shortened by a letter, it fits in today's form.
    changed.chop(1);
    address.setStreet(changed);
    // storedStreet gives the form the column receives, with "\n\r" breaks.
    EXPECT_EQ(raw(), clsAddress::storedStreet(changed));
    EXPECT_EQ(raw().size(), clsAddress::kMaxStreet);
}

// One address parsing row: the typed text and the four parts expected.
struct AddressCase {
    const char *typed;
    const char *street, *city, *state, *zip;
};
class AddressParse : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressParse, SplitsTheLastLine)
{
    const AddressCase &c = GetParam();
    clsAddress a;
    // Only the last line is split into city, state and zip. In the one-line row, "PO Box 9" stays
    // whole as the street.
    a.setFullAddress(QString::fromUtf8(c.typed));
    EXPECT_EQ(a.Street(), QString::fromUtf8(c.street));
    EXPECT_EQ(a.City(), QString::fromUtf8(c.city));
    EXPECT_EQ(a.State(), QString::fromUtf8(c.state));
    EXPECT_EQ(a.Zip(), QString::fromUtf8(c.zip));
    // What the object composes reads back to the same parts.
    clsAddress b;
    // A second object parses the first one's composed text and must compose the identical text.
    b.setFullAddress(a.FullAddress());
    EXPECT_EQ(b.FullAddress(), a.FullAddress());
}

// With a comma, the city may hold spaces ("New York"). Without a comma the last line is split on
// spaces, and a last line of one word is the city alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddressParse,
    ::testing::Values(AddressCase{"5 Oak Rd\nNew York, New York 10001", "5 Oak Rd", "New York", "New York", "10001"},
                      AddressCase{"5 Oak Rd\nBoston MA 02110", "5 Oak Rd", "Boston", "MA", "02110"},
                      AddressCase{"5 Oak Rd\nParis", "5 Oak Rd", "Paris", "", ""},
                      AddressCase{"PO Box 9", "PO Box 9", "", "", ""}, AddressCase{"", "", "", "", ""}));

TEST(Address, WritingBackTheComposedTextKeepsTheParts)
{
    clsAddress a;
    // The street and the city both contain commas, which would look like the city/state separator
    // in the composed last line.
    a.setStreet(QStringLiteral("1 Rue, Apt 3"));
    a.setCity(QStringLiteral("St. Paul, West"));
    a.setZip(QStringLiteral("55101"));
    const QString shown = a.FullAddress();
    // The text written back is exactly what FullAddress composed, and the parts must come back
    // unchanged.
    a.setFullAddress(shown);
    EXPECT_EQ(a.City(), QStringLiteral("St. Paul, West"));
    EXPECT_EQ(a.State(), QString());
    EXPECT_EQ(a.Street(), QStringLiteral("1 Rue, Apt 3"));
    // Windows may hand back CR LF: the same text.
    QString crlf = shown;
    // After turning every line feed into CR LF, the same text still gives back the same city.
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    a.setFullAddress(crlf);
    EXPECT_EQ(a.City(), QStringLiteral("St. Paul, West"));
}

TEST(Collection, ItemsByPositionAndKeyRemoveAndEnumeration)
{
    ftora::Collection<QString> c;
    // recordKey(7) produces the key "7*", as the lookup below shows.
    c.Add(std::make_shared<QString>(QStringLiteral("a")), ftora::recordKey(7));
    c.Add(std::make_shared<QString>(QStringLiteral("b")), QStringLiteral("Key"));
    // An item added without a key can be reached only by its position or by enumeration.
    c.Add(std::make_shared<QString>(QStringLiteral("c")));
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(*c.Item(1), QStringLiteral("a"));
    EXPECT_EQ(*c.Item(QStringLiteral("7*")), QStringLiteral("a"));
    EXPECT_EQ(*c.Item(QStringLiteral("KEY")), QStringLiteral("b"));  // keys ignore case
    QStringList seen;
    // Enumeration yields the items in the order they were added.
    for (const auto &s : c)
        seen << *s;
    EXPECT_EQ(seen, (QStringList{"a", "b", "c"}));

    // Removing the first item moves the rest down, so "b" is now at position 1.
    c.Remove(QStringLiteral("7*"));
    EXPECT_EQ(*c.Item(1), QStringLiteral("b"));
    EXPECT_EQ(*c.Item(QStringLiteral("key")), QStringLiteral("b"));
    // Removing by position takes out "c", the item at position 2 after the shift.
    c.Remove(2);
    EXPECT_EQ(c.Count(), 1);

    // Wrapping each lambda in a struct lets a braced list hold them all for one loop.
    struct Bad {
        std::function<void()> f;
    };
    // Each row must raise a library error: position 0, a position past Count (positions are
    // 1-based), an unknown key, a duplicate key that differs only in case, and removing a missing
    // key.
    for (const auto &bad :
         {Bad{[&] { c.Item(0); }}, Bad{[&] { c.Item(2); }}, Bad{[&] { c.Item(QStringLiteral("nope")); }},
          Bad{[&] { c.Add(std::make_shared<QString>(), QStringLiteral("KEY")); }},
          Bad{[&] { c.Remove(QStringLiteral("gone")); }}}) {
        try {
            bad.f();
            ADD_FAILURE() << "no error raised";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.isLibraryError());
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
}

}  // namespace

namespace {
TEST(Collection, NewRecordKeysAreNegativeAndUnique)
{
    // Two calls must give different keys. Each key ends with '*', and the number before it is
    // negative.
    const QString a = ftora::newRecordKey(), b = ftora::newRecordKey();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.endsWith(QLatin1Char('*')));
    EXPECT_LT(a.chopped(1).toLongLong(), 0);
}
}  // namespace
