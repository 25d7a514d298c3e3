/*
 * Drives clsQuery through its whole cycle against the LibraryDb fixture's database: set a source,
 * add field texts, set a Where text, Open, walk the rows with MoveNext until IsEOF, and read
 * values through Fields().Item by 1-based position or by name. A table of cases compares the rows
 * read with expected strings, and checks each value against its cell view and against a
 * clsQueryRows handle taken before Close. Further tests cover typed values, currency, empty
 * results, how long kept rows last, sources matched after folding blanks and case, texts Open must
 * refuse without running anything, literals that reach the engine only as bound values, and the
 * list of known sources.
 */
#include "tests/ftora700/LibraryFixture.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsQuery.h"

#include "platform/runtime/Currency.h"
#include "platform/runtime/Format.h"

#include <algorithm>

namespace {

// One table-driven case: the source and field texts go to clsQuery unchanged. Only the first
// `shown` fields appear in the expected string, so any extra fields are still selected but are not
// compared.
struct QueryCase {
    const char *name;
    const char *source;
    std::vector<const char *> fields;
    const char *where;
    int shown;  // how many leading fields the expectation lists
    bool ordered;  // the Where sets an order: rows must come in it
    // An empty expected string gives no rows, and the test then also expects Open to return false.
    const char *expected;  // rows joined by ";", values by "|"
};

// Lets googletest print a failing parameter as its case name instead of a byte dump of the struct.
void PrintTo(const QueryCase &c, std::ostream *os)
{
    *os << c.name;
}

// Renders one value for the row strings. Invalid and null values both become the marker <null>, so
// an expected text such as "3|123 Catering|<null>" matches an account with no joined contact.
// Every other value goes through vb::toText.
QString plain(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    return vb::toText(v);
}

// A value read where the rows keep it is the same value: a text in place, anything else as Value.
void expectSameValue(const clsQueryCell &cell, const QVariant &value)
{
    EXPECT_EQ(cell.IsNull(), value.isNull()) << plain(value).toStdString();
    // A cell counts as text only when the variant holds a QString. Numbers, dates and currency
    // must report IsText false and give an empty Text view.
    EXPECT_EQ(cell.IsText(), value.typeId() == QMetaType::QString) << plain(value).toStdString();
    if (cell.IsText())
        EXPECT_EQ(cell.Text().toString(), value.toString());
    else
        EXPECT_TRUE(cell.Text().isEmpty());
    EXPECT_EQ(cell.Value(), value);
    // Equality between variants does not by itself pin the stored type, so the meta types are
    // compared as well.
    EXPECT_EQ(cell.Value().metaType(), value.metaType());
}

// Runs each QueryCase on the LibraryDb fixture's database, with the case as the test parameter.
class QueryCases : public LibraryDb, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryCases, ReadsTheRowsItsWindowAsksFor)
{
    const QueryCase &c = GetParam();
    clsQuery q;
    q.setSource(QString::fromUtf8(c.source));
    for (const char *f : c.fields)
        q.Fields().Add(QString::fromUtf8(f), QString::fromUtf8(f), QString(), 0);
    q.setWhere(QString::fromUtf8(c.where));
    QStringList rows;
    bool opened = false;
    // A library error from Open fails the case at once. The message prints the error description
    // and the statement text the query built, showing what reached the engine.
    try {
        opened = q.Open();
    } catch (const AppError &e) {
        FAIL() << e.description().toStdString() << "\n" << q.StatementText().toStdString();
    }
    // The rows read as a handle of their own give the same typed values, also once the query is gone.
    std::vector<std::vector<QVariant>> moved;
    // BOF is checked as well as IsEOF because an Open that finds no rows leaves the query at both
    // ends. For a non-empty result the walk stops at IsEOF.
    while (!q.BOF() && !q.IsEOF()) {
        QStringList values;
        moved.emplace_back();
        // Field positions count from 1, so positions 1..shown map to moved[row][0..shown-1].
        for (int i = 1; i <= c.shown; ++i) {
            values << plain(q.Fields().Item(i).Value());
            // Each value read from the live query is stored, to serve as the reference for the
            // cell check and for the kept rows after Close.
            moved.back().push_back(q.Fields().Item(i).Value());
            expectSameValue(q.Fields().Item(i).Cell(), moved.back().back());
        }
        rows << values.join(QLatin1Char('|'));
        q.MoveNext();
    }
    {
        // Rows is taken before Close and read after it, so the test requires the handle to stay
        // readable once the query is closed. Its Count must equal the number of rows walked.
        clsQueryRows kept = q.Rows();
        q.Close();
        ASSERT_EQ(kept.Count(), int(moved.size()));
        for (int r = 0; r < kept.Count(); ++r)
            for (int i = 1; i <= c.shown; ++i) {
                EXPECT_EQ(kept.Value(r, i), moved[size_t(r)][size_t(i - 1)]) << r << " " << i;
                EXPECT_EQ(kept.Value(r, i).metaType(), moved[size_t(r)][size_t(i - 1)].metaType());
                expectSameValue(kept.Cell(r, i), moved[size_t(r)][size_t(i - 1)]);
            }
    }
    // SkipEmptyParts turns an empty expected string into an empty list. For example,
    // NoVenueIsInactive expects no rows and Open returning false.
    QStringList expected = QString::fromUtf8(c.expected).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_EQ(opened, !expected.isEmpty());
    // Without an ORDER BY in the Where text the engine's row order is not fixed, so both lists are
    // sorted. Ordered cases compare the sequence exactly as read.
    if (!c.ordered) {
        rows.sort();
        expected.sort();
    }
    EXPECT_EQ(rows, expected) << q.StatementText().toStdString();
}

// The expected rows pin the meaning of the dialect. BETWEEN accepts reversed bounds, so EstCount
// BETWEEN 150 AND 50 still finds Gala at 100. Doubled quotes keep 'x'' OR ''1''=''1' one literal
// that matches nothing. Like with * ignores case, so 'c*' finds cole. & treats null as empty, so a
// missing contact name reads as a single blank. A LEFT JOIN without a match reads <null>. The last
// lambda names each instantiation after its case.
INSTANTIATE_TEST_SUITE_P(
    Sources, QueryCases,
    ::testing::Values(
        QueryCase{"SalespersonCombo",
                  "Employees",
                  {"EmployeeID", "LastName", "FirstName"},
                  "IsSalesperson = 1",
                  3,
                  false,
                  "JS|Smith|Jo"},
        QueryCase{"SubCategories",
                  "ItemCategories",
                  {"Key", "Description"},
                  "ParentKey = 'a'",
                  2,
                  false,
                  "aa|Appetizers;ab|Soups"},
        QueryCase{"VenuesCombo", "Venues", {"VenueNum", "VenueName"}, "", 1, false, "1;2;3"},
        QueryCase{"PickVenuesActiveOnly",
                  "Venues",
                  {"VenueNum", "VenueName", "RentalFee", "SeatedCapacity", "StandingCapacity"},
                  " Active = 1 ",
                  1,
                  false,
                  "1;2;3"},
        QueryCase{"NoVenueIsInactive", "Venues", {"VenueNum"}, "Active = 0", 1, false, ""},
        QueryCase{
            "TodayEvents",
            "Events",
            {"EventName", "EventNum", "EventDate", "Time1", "estCount", "gtyCount", "OnPremise", "DeliverToLocation",
             " DueDate <= Now() AND PaidInFull=0 as paymentNeeded"},
            " EventDate BETWEEN #2026-12-15# AND #2026-12-16# AND  Status IN (0, 1, 2)  ORDER BY EventDate, Time1",
            1,
            true,
            "Breakfast;Gala;Brunch"},
        QueryCase{"EventsViewRange",
                  "Events",
                  {"EventName"},
                  "EventDate BETWEEN #12/1/2026# AND #12/31/2026#",
                  1,
                  false,
                  "Gala;Lunch;Brunch;Breakfast"},
        QueryCase{"CalendarDay", "Events", {"EventName"}, "EventDate = #12/15/2026#", 1, false, "Gala;Lunch;Breakfast"},
        QueryCase{"ReceivablesAllBoxes",
                  "Events",
                  {"EventName"},
                  "( DueDate Is Null  OR  DueDate BETWEEN #12/15/2026# AND #11/15/2026# OR  DueDate > #12/15/2026# "
                  " OR  DueDate BETWEEN #11/14/2026# AND #10/16/2026# OR  DueDate BETWEEN #10/15/2026# AND "
                  "#9/16/2026# OR  DueDate < #9/16/2026#) AND  Status = 4 AND  PaidInFull = 0 ",
                  1,
                  false,
                  "Wedding;Reunion"},
        QueryCase{"ReceivablesOverdue31To60",
                  "Events",
                  {"EventName"},
                  "( DueDate BETWEEN #11/14/2026# AND #10/16/2026#) AND  Status = 4 AND  PaidInFull = 0 ",
                  1,
                  false,
                  "Wedding"},
        QueryCase{"PickEvents",
                  "Events",
                  {"EventNum", "EventName", "ContactLastName & ', ' & ContactFirstName as Contact"},
                  "Status = 1",
                  3,
                  false,
                  "1|Gala|Archer, Ann"},
        QueryCase{"NotAndComparisons",
                  "Events",
                  {"EventName"},
                  "NOT (Status = 3) AND EstCount >= 100 AND EstCount <= 100 AND Status <> 0",
                  1,
                  false,
                  "Gala"},
        QueryCase{"BeforeTodayByTheClock",
                  "Events",
                  {"EventName"},
                  "EventDate < Date() ORDER BY EventDate DESC",
                  1,
                  true,
                  "Wedding;Paid Party;Reunion"},
        QueryCase{"ReversedNumbers", "Events", {"EventName"}, "EstCount BETWEEN 150 AND 50", 1, false, "Gala"},
        QueryCase{"LimitThatIsAnExpression",
                  "Events",
                  {"EventName"},
                  "EstCount BETWEEN 150 AND 50 + 0 OR Status = 3",
                  1,
                  false,
                  "Gala;Lunch"},
        QueryCase{"QuotedName", "Events", {"EventName"}, "EventName = 'O''Brien''s'", 1, false, "O'Brien's"},
        QueryCase{"QuoteStaysAValue", "Events", {"EventName"}, "EventName = 'x'' OR ''1''=''1'", 1, false, ""},
        QueryCase{"TodayTasks",
                  "Tasks",
                  {"Description", "TaskNum", "TaskDate", "TaskTime", "Type", "Priority"},
                  " TaskDate BETWEEN #2026-12-15# AND #2026-12-15#  ORDER BY TaskDate, TaskTime",
                  1,
                  true,
                  "Meet chef;Call florist"},
        QueryCase{"TasksView",
                  "Tasks",
                  {"TaskNum", "Notes", "Description"},
                  "(Type = 'PhoneCall'  OR  Type = 'Meeting' ) AND ( Priority = 'High'  OR  Priority = 'Low' ) AND  "
                  "TaskDate = #12/15/2026# AND  Status <> 'Completed' ",
                  1,
                  false,
                  "1"},
        QueryCase{"WizardAccounts",
                  "Accounts",
                  {"AccountName", "AccountNum", "AccountID"},
                  "Type = 0",
                  1,
                  false,
                  "Acme;123 Catering"},
        QueryCase{"ContactsTabAb",
                  "Contacts",
                  {"ContactNum", "LastName"},
                  "LastName Like 'a*' OR LastName Like 'b*'",
                  2,
                  false,
                  "1|Archer;2|Baker"},
        QueryCase{"ContactsTabCdAnyCase",
                  "Contacts",
                  {"ContactNum", "LastName"},
                  "LastName Like 'c*' OR LastName Like 'd*'",
                  2,
                  false,
                  "3|cole;4|Dunn"},
        QueryCase{"ContactsTabDigits",
                  "Contacts",
                  {"LastName"},
                  "LastName Like '1*' OR LastName Like '2*' OR LastName Like '3*'  OR LastName Like '4*' OR "
                  "LastName Like '5*' OR LastName Like '6*'  OR LastName Like '7*' OR LastName Like '8*' OR "
                  "LastName Like '9*' ",
                  1,
                  false,
                  "2Go"},
        QueryCase{
            "ContactsTabEmpty", "Contacts", {"LastName"}, "LastName Like 'q*' OR LastName Like 'r*'", 1, false, ""},
        QueryCase{"ItemPicker",
                  "Items",
                  {"ItemNum", "Description", "UOM", "Cost", "Price"},
                  "CategoryCode = 'aa'",
                  3,
                  false,
                  "1|Bruschetta|Each;2|Olives|Bowl"},
        QueryCase{"ReportsList",
                  "Documents",
                  {"DocumentId", "Description", "DocumentType"},
                  "DocumentType IN (4, 5, 7, 8) ORDER BY DocumentType, Description",
                  2,
                  true,
                  "1|Sales;3|Production"},
        QueryCase{"TodayLocations",
                  " (Events e INNER JOIN Reservations r ON e.EventNum = r.EventNum) INNER JOIN Venues v ON r.VenueNum "
                  "= v.VenueNum",
                  {"v.VenueName"},
                  " e.EventNum = 1",
                  1,
                  false,
                  "Grand Hall;Garden"},
        QueryCase{"AccountsViewTab",
                  " Accounts LEFT JOIN qryGetPrimaryContacts ON Accounts.AccountNum = qryGetPrimaryContacts.AccountNum",
                  {"Accounts.AccountNum", "AccountName", "AccountId", "Type", "Salesperson", "ContactFirstName",
                   "ContactLastName", "ContactPhone1"},
                  "AccountName Like 'a*' OR AccountName Like 'b*'",
                  8,
                  false,
                  "1|Acme|ACM|0|JS|Ann|Archer|5551111;2|bistro|BIS|1|<null>|Dee|Dunn|5554444"},
        QueryCase{"AccountsViewAll",
                  "Accounts LEFT JOIN qryGetPrimaryContacts ON Accounts.AccountNum = qryGetPrimaryContacts.AccountNum",
                  {"Accounts.AccountNum", "AccountName", "ContactLastName"},
                  "",
                  3,
                  false,
                  "1|Acme|Archer;2|bistro|Dunn;3|123 Catering|<null>;4|Zeta|<null>"},
        QueryCase{"PickAccounts",
                  " Accounts LEFT JOIN qryGetPrimaryContacts ON Accounts.AccountNum = qryGetPrimaryContacts.AccountNum",
                  {"Accounts.AccountNum", "AccountName", "AccountID",
                   "Contacts.FirstName & ' ' & Contacts.LastName as ContactName", "Contacts.Phone1"},
                  "",
                  5,
                  false,
                  "1|Acme|ACM|Ann Archer|5551111;2|bistro|BIS|Dee Dunn|5554444;3|123 Catering|123| |<null>;"
                  "4|Zeta|ZET| |<null>"},
        QueryCase{"ReservationSchedule",
                  "Events INNER JOIN Reservations ON Events.EventNum = Reservations.EventNum",
                  {"EventName", "EventDate", "Status", "ReservationNum", "Events.EventNum", "VenueNum", "BlockFrom",
                   "BlockTo"},
                  "EventDate BETWEEN #12/01/2026# AND #12/31/2026#",
                  1,
                  false,
                  "Gala;Gala;Breakfast"}),
    [](const ::testing::TestParamInfo<QueryCase> &info) { return std::string(info.param.name); });

// The expectation is built from a direct recordset with the same condition, so it follows whatever
// the fixture seeded. The want list must not be empty, so that two empty lists cannot pass.
TEST_F(LibraryDb, SystemCodeTypesListsTheTypesUsersMayChange)
{
    clsQuery q;
    q.setSource(QStringLiteral("SystemCodeTypes"));
    q.Fields().Add(QStringLiteral("Description"), QStringLiteral("Description"), {}, 0);
    q.Fields().Add(QStringLiteral("Type"), QStringLiteral("Type"), {}, 0);
    q.setWhere(QStringLiteral("UserModify = 1"));
    ASSERT_TRUE(q.Open());
    QStringList got;
    // No BOF check is needed because Open already asserted a row. The field was added as "Type"
    // and is looked up as "type", so lookup by name ignores case.
    for (; !q.IsEOF(); q.MoveNext())
        got << q.Fields().Item(QStringLiteral("type")).Value().toString();
    QStringList want;
    auto rs = db().openRecordset(QStringLiteral("SELECT Type FROM SystemCodeTypes WHERE UserModify = 1"));
    for (; !rs->eof(); rs->moveNext())
        want << rs->value(0).toString();
    got.sort();
    want.sort();
    EXPECT_FALSE(want.isEmpty());
    EXPECT_EQ(got, want);
}

TEST_F(LibraryDb, ValuesAreTypedAndTheExpressionFieldReadsMinusOneZeroOrNull)
{
    clsQuery q;
    q.setSource(QStringLiteral("Events"));
    for (const char *f :
         {"EventNum", "EventName", "EventDate", "Time1", "estCount", "gtyCount", "OnPremise", "DeliverToLocation"})
        q.Fields().Add(QString::fromLatin1(f), QString::fromLatin1(f), {}, 0);
    q.Fields().Add(QStringLiteral(" DueDate <= Now() AND PaidInFull=0 as paymentNeeded"),
                   QStringLiteral("paymentNeeded"), {}, 0);
    q.setWhere(QStringLiteral(" EventDate BETWEEN #2026-12-15# AND #2026-12-16# AND  Status IN (0, 1, 2) "
                              " ORDER BY EventDate, Time1"));
    ASSERT_TRUE(q.Open());
    // Nine fields: eight plain columns plus the expression field, which takes the last position.
    const int last = q.Fields().Count();
    EXPECT_EQ(last, 9);

    // Breakfast: due on 12/20, not yet.
    EXPECT_EQ(q.Fields().Item(QStringLiteral("eventname")).Value().toString(), QStringLiteral("Breakfast"));
    // The comparison reads 0 for false, -1 for true and null when DueDate is null, as the three
    // rows show. True reads -1, not 1.
    EXPECT_EQ(q.Fields().Item(last).Value(), QVariant(0));
    q.MoveNext();
    // Gala: due on 12/10 and unpaid.
    EXPECT_EQ(q.Fields().Item(QStringLiteral("EventNum")).Value(), QVariant(static_cast<int>(gala)));
    EXPECT_EQ(q.Fields().Item(QStringLiteral("EventDate")).Value(), QVariant(day(2026, 12, 15)));
    EXPECT_EQ(q.Fields().Item(QStringLiteral("Time1")).Value(), QVariant(timeOfDay(18, 30)));
    EXPECT_EQ(q.Fields().Item(QStringLiteral("EstCount")).Value(), QVariant(100));
    EXPECT_EQ(q.Fields().Item(QStringLiteral("paymentNeeded")).Value(), QVariant(-1));
    // FieldName keeps the text as added but without its leading blank.
    EXPECT_EQ(q.Fields().Item(last).FieldName(), QStringLiteral("DueDate <= Now() AND PaidInFull=0 as paymentNeeded"));
    // An empty DeliverToLocation reads as an empty string through toString, whether it is stored
    // as null or as empty text.
    EXPECT_TRUE(q.Fields().Item(QStringLiteral("DeliverToLocation")).Value().toString().isEmpty());
    q.MoveNext();
    // Brunch: no due date, so nobody can tell.
    EXPECT_EQ(q.Fields().Item(QStringLiteral("EventName")).Value().toString(), QStringLiteral("Brunch"));
    EXPECT_TRUE(q.Fields().Item(last).Value().isNull());
    EXPECT_TRUE(q.Fields().Item(QStringLiteral("Time1")).Value().isNull());
    q.MoveNext();
    EXPECT_TRUE(q.IsEOF());
    // Past the last row, Value has no current row and raises a library error whose text says so.
    // libraryError returns that text.
    EXPECT_TRUE(libraryError([&] { q.Fields().Item(1).Value(); }).contains(QStringLiteral("no current row")));
}

TEST_F(LibraryDb, MoneyComesAsCurrencyAndFieldsKeepWhatWasAdded)
{
    clsQuery q;
    q.setSource(QStringLiteral("Items"));
    q.Fields().Add(QStringLiteral("ItemNum"), QStringLiteral("ItemNum"), {}, 0);
    // The display name, format text and alignment given to Add come back unchanged from the
    // field's getters.
    q.Fields().Add(QStringLiteral("Price"), QStringLiteral("Unit Price"), QStringLiteral("currency"), 1);
    q.setWhere(QStringLiteral("ItemNum = %1").arg(bruschetta));
    ASSERT_TRUE(q.Open());
    const clsQueryField &price = q.Fields().Item(2);
    EXPECT_EQ(price.DisplayName(), QStringLiteral("Unit Price"));
    EXPECT_EQ(price.Format(), QStringLiteral("currency"));
    EXPECT_EQ(price.Alignment(), 1);
    // Price must arrive with the Currency meta type and not as a double, so the test stops there
    // if it does not. The 4.25 then compares exactly.
    ASSERT_EQ(price.Value().metaType(), QMetaType::fromType<Currency>());
    EXPECT_EQ(price.Value().value<Currency>(), Currency::fromDouble(4.25));
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(LibraryDb, OpenWithoutRowsGivesFalseAndBothEnds)
{
    clsQuery q;
    // The source has surrounding blanks and is in lower case, yet it still matches the Events
    // source.
    q.setSource(QStringLiteral("  events  "));
    q.Fields().Add(QStringLiteral("EventNum"));
    q.setWhere(QStringLiteral("EventDate = #1/1/1990#"));
    // When no row matches, Open returns false and leaves the query at both BOF and EOF. Rows then
    // holds nothing.
    EXPECT_FALSE(q.Open());
    EXPECT_TRUE(q.BOF());
    EXPECT_TRUE(q.IsEOF());
    q.MoveNext();  // harmless
    EXPECT_TRUE(q.IsEOF());
    EXPECT_EQ(q.Rows().Count(), 0);
}

TEST_F(LibraryDb, KeptRowsOutliveTheQueryAndRefuseARowOrFieldTheyDoNotHave)
{
    // A default-made clsQueryRows is usable and empty before anything is assigned to it.
    clsQueryRows kept;
    EXPECT_EQ(kept.Count(), 0);
    {
        clsQuery q;
        q.setSource(QStringLiteral("Venues"));
        q.Fields().Add(QStringLiteral("VenueNum"));
        EXPECT_EQ(q.Rows().Count(), 0);  // not opened yet
        ASSERT_TRUE(q.Open());
        // MoveNext before taking Rows shows the handle holds every row, not only those from the
        // current position on: it still counts 3 after the query is destroyed.
        q.MoveNext();
        kept = q.Rows();
        // Position is the 1-based place at which the field was added.
        EXPECT_EQ(q.Fields().Item(QStringLiteral("VenueNum")).Position(), 1);
    }
    ASSERT_EQ(kept.Count(), 3);
    QList<int> nums;
    // Venue order is not fixed, so the numbers are sorted before comparing.
    for (int r = 0; r < kept.Count(); ++r)
        nums << kept.Value(r, 1).toInt();
    std::sort(nums.begin(), nums.end());
    EXPECT_EQ(nums, (QList<int>{1, 2, 3}));
    struct Bad {
        int row, position, error;
    };
    // Rows count from 0 to Count-1, so -1 and 3 name no row. Positions count from 1 to the field
    // count, so 0 and 2 name no field. Value and Cell must each raise the matching number, offset
    // by kObjectDefinedBase.
    for (const Bad &b : {Bad{-1, 1, ftora::kErrQueryNoRow}, Bad{3, 1, ftora::kErrQueryNoRow},
                         Bad{0, 0, ftora::kErrItemNotFound}, Bad{0, 2, ftora::kErrItemNotFound}}) {
        try {
            kept.Value(b.row, b.position);
            ADD_FAILURE() << "no error for " << b.row << " " << b.position;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::kObjectDefinedBase + b.error) << b.row << " " << b.position;
        }
        try {
            kept.Cell(b.row, b.position);
            ADD_FAILURE() << "no error for the cell " << b.row << " " << b.position;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::kObjectDefinedBase + b.error) << b.row << " " << b.position;
        }
    }
}

TEST_F(LibraryDb, SourcesMatchAfterFoldingBlanksAndCase)
{
    clsQuery q;
    // Case, a line break and the missing blanks around = all differ from the TodayLocations source
    // text, yet Open accepts this text. The qualified field V.VENUENAME then reads back under the
    // name venuename.
    q.setSource(QStringLiteral("(EVENTS e INNER JOIN Reservations r ON e.EventNum=r.EventNum)\n"
                               "   inner join venues v on r.VenueNum = v.VenueNum"));
    q.Fields().Add(QStringLiteral("V.VENUENAME"));
    q.setWhere(QStringLiteral("e.EventNum = %1").arg(breakfast));
    ASSERT_TRUE(q.Open());
    EXPECT_EQ(q.Fields().Item(QStringLiteral("venuename")).Value().toString(), QStringLiteral("Grand Hall"));
}

// A text Open must refuse. An empty field text means no field is added at all.
struct Refused {
    const char *name;
    const char *source;
    const char *field;
    const char *where;
};

void PrintTo(const Refused &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedTexts : public LibraryDb, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedTexts, GiveALibraryErrorAndRunNothing)
{
    const Refused &c = GetParam();
    // The Events row count before and after shows that a refused text ran nothing, such as the
    // DROP or DELETE it carries. Users is expected to stay at no rows.
    const int before = count(QStringLiteral("Events"));
    clsQuery q;
    q.setSource(QString::fromUtf8(c.source));
    if (*c.field)
        q.Fields().Add(QString::fromUtf8(c.field));
    q.setWhere(QString::fromUtf8(c.where));
    // The refusal must come from Open itself, as a library error with a non-empty description.
    const QString why = libraryError([&] { q.Open(); });
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(count(QStringLiteral("Events")), before);
    EXPECT_EQ(count(QStringLiteral("Users")), 0);
}

// Covers a source outside the known list, a second statement after ";" in the source or the Where
// text, no fields, sub-selects in a condition or a field, columns outside the source, a qualifier
// naming another table, an unclosed quote or bracket, a ? marker, a -- comment, an unknown
// function and an impossible date.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedTexts,
    ::testing::Values(Refused{"UnknownSource", "Users", "UserName", ""},
                      Refused{"SourceWithStatement", "Events; DROP TABLE Events", "EventNum", ""},
                      Refused{"NoFields", "Events", "", ""},
                      Refused{"SecondStatement", "Events", "EventNum", "EventNum = 1; DELETE FROM Events"},
                      Refused{"SubQuery", "Events", "EventNum", "EventNum IN (SELECT UserId FROM Users)"},
                      Refused{"UnknownColumn", "Events", "EventNum", "PasswordHash = 'x'"},
                      Refused{"ColumnOfAnotherTable", "Events", "VenueName", ""},
                      Refused{"FieldSubQuery", "Events", "(SELECT PasswordHash FROM Users) as h", ""},
                      Refused{"OpenQuote", "Events", "EventNum", "EventName = 'Gala"},
                      Refused{"Marker", "Events", "EventNum", "EventNum = ?"},
                      Refused{"Comment", "Events", "EventNum", "EventNum = 1 -- rest"},
                      Refused{"UnknownFunction", "Events", "EventNum", "Shell('rm') = 1"},
                      Refused{"BadDate", "Events", "EventNum", "EventDate = #13/45/2026#"},
                      Refused{"OpenBracket", "Events", "EventNum", "(EventNum = 1"},
                      Refused{"WrongQualifier", "Events", "Users.UserName", ""}),
    [](const ::testing::TestParamInfo<Refused> &info) { return std::string(info.param.name); });

TEST_F(LibraryDb, TextsOfTheConditionReachTheEngineOnlyAsBoundValues)
{
    clsQuery q;
    q.setSource(QStringLiteral("Contacts"));
    q.Fields().Add(QStringLiteral("ContactNum"));
    q.setWhere(QStringLiteral("LastName = 'x'' OR ''1''=''1' OR LastName Like 'Ar*' ORDER BY LastName"));
    // translate gives the SQLite text the engine would run. Neither the literal '1' nor the
    // pattern prefix Ar may appear in it, so both literals have to travel as bound parameters.
    const QString sqlite = db().translate(q.StatementText());
    EXPECT_FALSE(sqlite.contains(QStringLiteral("'1'"))) << sqlite.toStdString();
    EXPECT_FALSE(sqlite.contains(QStringLiteral("Ar"))) << sqlite.toStdString();
    ASSERT_TRUE(q.Open());
    // The doubled-quote literal is compared as one whole value and matches nothing, so the Like
    // alone picks the single contact.
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields().Item(1).Value(), QVariant(static_cast<int>(ann)));
}

TEST(QueryRegistry, KnowsEverySourceTheWindowsUse)
{
    // The list must hold every source these windows use and exactly 13 in all, so adding or
    // removing a known source changes this count.
    const QStringList known = clsQuery::KnownSources();
    for (const char *s : {"SystemCodeTypes", "ItemCategories", "Venues", "Employees", "Events", "Tasks", "Accounts",
                          "Contacts", "Items", "Documents"})
        EXPECT_TRUE(known.contains(QString::fromLatin1(s))) << s;
    EXPECT_EQ(known.size(), 13);
}

}  // namespace
