/*
 * Exercises the company record and the system-code lists against the fixture's database. It covers
 * a company's load, change, save and reload cycle, its dirty tracking and edit buffer, and the
 * rules that stop a save. For the code lists it covers per-item edits, per-type restrictions and
 * conflicts found at save time. Each test uses the LibraryTest fixture for dbPath(), brokenRules()
 * and libraryError(). masterValue reads the file directly, so a check sees what a save wrote
 * rather than what an object remembers. The tests rely on seeded rows: a Master row whose next
 * invoice is 1 and a TaskType list of three codes.
 */
#include "LibraryFixture.h"

#include "ftora700/clsCompany.h"
#include "ftora700/clsSystemCodes.h"

#include "dao/Database.h"

namespace {

using RecordTest = LibraryTest;

// Opens a separate connection and reads one column of the Master table from the row the recordset
// starts on, bypassing every record object. The field name is pasted into the SQL text, so only
// fixed column names are passed in.
QVariant masterValue(const QString &path, const QString &field)
{
    auto db = dao::Database::open(path);
    auto rs = db->openRecordset(QStringLiteral("SELECT [%1] FROM Master").arg(field));
    return rs->value(0);
}

TEST_F(RecordTest, CompanyRoundTripKeepsTheStreetLinesAndTheVersion)
{
    clsCompany c;
    c.Load();
    // The fixture's database already holds the Master row, so Load finds it and the object is not
    // new; the invoice number and first time label are the seeded values.
    EXPECT_FALSE(c.IsNew());
    EXPECT_EQ(c.NextInvoice(), 1);
    EXPECT_EQ(c.Time1Label(), QStringLiteral("STARTS:"));
    c.setCompanyName(QStringLiteral("Blue Plate Catering"));
    // Three lines are given: the first two are expected to become the street, and the last one is
    // split into city, state and zip (State reads back as IL below).
    c.Address()->setFullAddress(QStringLiteral("12 Main St\nSuite 4\nSpringfield, IL 62701"));
    c.setPhone1(QStringLiteral("2175550100"));
    c.setEMail(QStringLiteral("info@blueplate.example"));
    c.setNextInvoice(1001);
    c.setTime4Label(QStringLiteral("DONE:"));
    EXPECT_TRUE(c.IsDirty());
    c.Save();
    EXPECT_FALSE(c.IsDirty());

    // On disk the two street lines are joined by a newline followed by a carriage return, not the
    // single newline typed. The reload below must give back the single newline, so the conversion
    // runs in both directions.
    EXPECT_EQ(masterValue(dbPath(), QStringLiteral("Street")).toString(), QStringLiteral("12 Main St\n\rSuite 4"));
    // Saving stamps the Master row's Version column with the schema's version text.
    EXPECT_EQ(masterValue(dbPath(), QStringLiteral("Version")).toString(), QStringLiteral("7.00"));

    // A second, freshly loaded object proves the values came back from the database and not from
    // the first object's memory.
    clsCompany r;
    r.Load();
    EXPECT_EQ(r.CompanyName(), QStringLiteral("Blue Plate Catering"));
    EXPECT_EQ(r.Address()->FullAddress(), QStringLiteral("12 Main St\nSuite 4\nSpringfield, IL 62701"));
    EXPECT_EQ(r.Address()->Street(), QStringLiteral("12 Main St\nSuite 4"));
    EXPECT_EQ(r.Address()->State(), QStringLiteral("IL"));
    EXPECT_EQ(r.NextInvoice(), 1001);
    EXPECT_EQ(r.Time4Label(), QStringLiteral("DONE:"));
}

TEST_F(RecordTest, WritingEqualValuesLeavesTheRecordClean)
{
    clsCompany c;
    c.Load();
    c.setCompanyName(QStringLiteral("Blue Plate"));
    c.Address()->setFullAddress(QStringLiteral("1 Elm\nBack door\nDover, DE 19901"));
    c.Save();

    // Writing each field back with the value it already holds must not mark the record dirty,
    // including a round trip of the full address and of the street through their getters.
    c.setCompanyName(c.CompanyName());
    c.Address()->setFullAddress(c.Address()->FullAddress());
    c.Address()->setStreet(c.Address()->Street());
    c.setNextInvoice(c.NextInvoice());
    // An empty QString written over a column stored empty counts as equal, so null and empty are
    // not told apart by the dirty check.
    c.setPhone2(QString());  // stored empty already
    EXPECT_FALSE(c.IsDirty());

    c.setCompanyName(QStringLiteral("Red Plate"));
    EXPECT_TRUE(c.IsDirty());
    // Dirtiness is judged against the saved values, not by a flag set on the first change, so
    // returning to the saved text clears it again.
    c.setCompanyName(QStringLiteral("Blue Plate"));  // back to the stored text
    EXPECT_FALSE(c.IsDirty());
}

TEST_F(RecordTest, CancelEditWithAndWithoutBeginEdit)
{
    clsCompany c;
    c.Load();
    c.setCompanyName(QStringLiteral("Stored Name"));
    c.Save();

    // Without BeginEdit: back to the stored state.
    c.setCompanyName(QStringLiteral("Typed"));
    c.Address()->setCity(QStringLiteral("Typed City"));
    // With no BeginEdit open, CancelEdit restores the last saved state, and that includes the
    // nested Address object: City was never saved, so it comes back empty.
    c.CancelEdit();
    EXPECT_EQ(c.CompanyName(), QStringLiteral("Stored Name"));
    EXPECT_EQ(c.Address()->City(), QString());
    EXPECT_FALSE(c.IsDirty());

    // With BeginEdit: back to the state at BeginEdit (changes made before it stay).
    c.setWebsite(QStringLiteral("www.before.example"));
    c.BeginEdit();
    c.setWebsite(QStringLiteral("www.during.example"));
    c.CancelEdit();
    EXPECT_EQ(c.Website(), QStringLiteral("www.before.example"));
    EXPECT_FALSE(c.IsEditing());
    // The first CancelEdit closed the edit, so this one falls back to the saved state and also
    // drops the website set before BeginEdit.
    c.CancelEdit();  // no edit open any more: the stored state
    EXPECT_EQ(c.Website(), QString());

    // A new object that was never loaded goes back to its created state.
    clsCompany fresh;
    fresh.setCompanyName(QStringLiteral("x"));
    // An object that was never loaded or saved reverts to its constructed empty values and stays
    // new.
    fresh.CancelEdit();
    EXPECT_EQ(fresh.CompanyName(), QString());
    EXPECT_TRUE(fresh.IsNew());
    EXPECT_FALSE(fresh.IsDirty());
}

TEST_F(RecordTest, BrokenRulesRaise445WithTheirTextsAndStoreNothing)
{
    clsCompany c;
    c.Load();
    // The name has 51 characters, one over its limit of 50. Invoice 0 lies below the range 1 to
    // 99999, and the zip has 11 characters, one over its limit of 10.
    c.setCompanyName(QString(51, QLatin1Char('n')));
    c.setNextInvoice(0);
    c.Address()->setZip(QStringLiteral("12345-67890"));
    c.setPhone1(QStringLiteral("2175550100"));
    // Save must raise the broken-rules error instead of writing anything.
    brokenRules([&] { c.Save(); });
    QStringList texts;
    for (const auto &r : *c.BrokenRules())
        texts << r->Description();
    // The rules are listed name, zip, invoice number, which is not the order the setters ran. A
    // change to the order in which rules are checked would fail this comparison.
    EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(),
              "The company name can have at most 50 characters.|"
              "The company zip can have at most 10 characters.|"
              "The next invoice number must lie between 1 and 99999.");
    EXPECT_TRUE(c.IsDirty());  // the values stay for the user to correct

    // The valid phone, set alongside the broken values, did not reach the database either: a
    // refused save writes no field at all.
    EXPECT_EQ(masterValue(dbPath(), QStringLiteral("Phone1")).toString(), QString());
    EXPECT_EQ(masterValue(dbPath(), QStringLiteral("NextInvoice")).toInt(), 1);

    c.setCompanyName(QStringLiteral("Fine"));
    c.setNextInvoice(5);
    c.Address()->setZip(QStringLiteral("12345"));
    // Once every value is corrected, the rule list is empty without any save, so the rules are
    // worked out again from the current values.
    EXPECT_EQ(c.BrokenRules()->Count(), 0);
    c.Save();
    EXPECT_EQ(masterValue(dbPath(), QStringLiteral("NextInvoice")).toInt(), 5);
}

TEST_F(RecordTest, SystemCodesLoadWithTheirTypeDescription)
{
    clsSystemCodes codes;
    // Load returns true for a type that exists, and TypeDescription carries that type's
    // description text.
    ASSERT_TRUE(codes.Load(QStringLiteral("TaskType")));
    EXPECT_EQ(codes.TypeDescription(), QStringLiteral("Task Type"));
    ASSERT_EQ(codes.Count(), 3);
    QStringList values;
    // Iteration follows the stored order of the three seeded codes.
    for (const auto &c : codes)
        values << c->Value();
    EXPECT_EQ(values, (QStringList{"Phone Call", "Meeting", "To-Do"}));
    // Item with a string looks a code up by its code text ("PhoneCall"), while Value is the text
    // shown to the user.
    EXPECT_EQ(codes.Item(QStringLiteral("PhoneCall"))->Value(), QStringLiteral("Phone Call"));
    // Item also takes a 1-based position; items that came from the database are not new.
    EXPECT_FALSE(codes.Item(1)->IsNew());

    clsSystemCodes none;
    // An unknown type makes Load return false and leaves the list empty instead of raising an
    // error.
    EXPECT_FALSE(none.Load(QStringLiteral("NoSuchType")));
    EXPECT_EQ(none.Count(), 0);
}

// One rejected new code: the code and value typed, and the description expected for the first
// broken rule.
struct CodeRuleCase {
    const char *code, *value;
    const char *rule;
};

// Parameterised over CodeRuleCase, so each rejected input runs against a fresh fixture database.
class SystemCodeRules : public LibraryTest, public ::testing::WithParamInterface<CodeRuleCase> {};

TEST_P(SystemCodeRules, ApplyEditRefusesAndNothingIsAdded)
{
    clsSystemCodes codes;
    ASSERT_TRUE(codes.Load(QStringLiteral("TaskType")));
    // NewItem creates an item for this list but does not add it; Count stays at three until Add is
    // called.
    auto code = codes.NewItem();
    EXPECT_TRUE(code->IsNew());
    code->setCode(QString::fromUtf8(GetParam().code));
    code->setValue(QString::fromUtf8(GetParam().value));
    brokenRules([&] { code->ApplyEdit(); });
    // Broken rules are numbered from 1, and only the first one is compared, so a case may break
    // more than one rule.
    ASSERT_GE(code->BrokenRules()->Count(), 1);
    EXPECT_EQ(code->BrokenRules()->Item(1)->Description(), QString::fromUtf8(GetParam().rule));
    EXPECT_EQ(codes.Count(), 3);
}

// A code of only spaces counts as empty, so codes are trimmed before the check. "meeting" clashes
// with the stored "Meeting", so duplicates are found without regard to case. The long value has 28
// characters against a limit of 25.
INSTANTIATE_TEST_SUITE_P(Cases, SystemCodeRules,
                         ::testing::Values(CodeRuleCase{"", "Visit", "Please enter a code."},
                                           CodeRuleCase{"   ", "Visit", "Please enter a code."},
                                           CodeRuleCase{"meeting", "Another meeting",
                                                        "The code \"meeting\" is in the list already."},
                                           CodeRuleCase{"Visit", "", "Please enter a value."},
                                           CodeRuleCase{"Visit", "a value that is far too long",
                                                        "The value can have at most 25 characters."}));

TEST_F(RecordTest, SystemCodesAddEditCancelDeleteAndSave)
{
    clsSystemCodes codes;
    ASSERT_TRUE(codes.Load(QStringLiteral("TaskType")));

    auto visit = codes.NewItem();
    visit->setCode(QStringLiteral("Visit"));
    visit->setValue(QStringLiteral("Site Visit"));
    visit->ApplyEdit();
    // Only Add, after a successful ApplyEdit, puts the new item into the list.
    codes.Add(visit);
    // The lower-case lookup returns the very same shared object, so Item matches codes without
    // regard to case.
    EXPECT_EQ(codes.Item(QStringLiteral("visit")), visit);

    // Edit confirmed, edit cancelled (with and without BeginEdit).
    auto meeting = codes.Item(QStringLiteral("Meeting"));
    meeting->setDescription(QStringLiteral("Face to face"));
    meeting->ApplyEdit();
    meeting->BeginEdit();
    meeting->setValue(QStringLiteral("Typo"));
    // After BeginEdit, CancelEdit returns to the values held at BeginEdit.
    meeting->CancelEdit();
    EXPECT_EQ(meeting->Value(), QStringLiteral("Meeting"));
    meeting->setValue(QStringLiteral("Typo again"));
    // With no BeginEdit open, CancelEdit goes back to the state of the last ApplyEdit, which keeps
    // the confirmed description.
    meeting->CancelEdit();
    EXPECT_EQ(meeting->Value(), QStringLiteral("Meeting"));
    EXPECT_EQ(meeting->Description(), QStringLiteral("Face to face"));

    // A stored code keeps its code text.
    libraryError([&] { meeting->setCode(QStringLiteral("Meet")); }, ftora::kErrInvalidArgument);

    // Delete marks the item as deleted rather than dropping the list's change tracking.
    codes.Item(QStringLiteral("ToDo"))->Delete();
    // There are four codes after the add and three after the delete: a deleted code leaves Count
    // and Exists at once, while the list stays dirty until Save writes the removal.
    EXPECT_EQ(codes.Count(), 3);
    EXPECT_FALSE(codes.Exists(QStringLiteral("ToDo")));
    EXPECT_TRUE(codes.IsDirty());
    codes.Save();
    EXPECT_FALSE(codes.IsDirty());
    // Save also marks the added items as stored.
    EXPECT_FALSE(visit->IsNew());

    clsSystemCodes again;
    again.Load(QStringLiteral("TaskType"));
    QStringList seen;
    for (const auto &c : again)
        seen << c->Code() + QLatin1Char('=') + c->Value() + QLatin1Char('/') + c->Description();
    // On reload the stored order is kept, the new code comes last, and the confirmed description
    // was written.
    EXPECT_EQ(seen, (QStringList{"PhoneCall=Phone Call/", "Meeting=Meeting/Face to face", "Visit=Site Visit/"}));

    // A deleted code's text can be used again in the same session.
    auto phone = again.Item(QStringLiteral("PhoneCall"));
    // The deleted code's text is reused before Save. Save then succeeds with both the removal and
    // the new row, leaving three codes, with PhoneCall now reading Call.
    phone->Delete();
    auto phone2 = again.NewItem();
    phone2->setCode(QStringLiteral("PhoneCall"));
    phone2->setValue(QStringLiteral("Call"));
    phone2->ApplyEdit();
    again.Add(phone2);
    again.Save();
    clsSystemCodes third;
    third.Load(QStringLiteral("TaskType"));
    EXPECT_EQ(third.Item(QStringLiteral("PhoneCall"))->Value(), QStringLiteral("Call"));
    EXPECT_EQ(third.Count(), 3);
}

TEST_F(RecordTest, CodesOfATypeUsersMayNotChangeAreRefused)
{
    clsSystemCodes status;
    // The type name is matched without regard to case, and CodeType reports the stored spelling.
    ASSERT_TRUE(status.Load(QStringLiteral("taskstatus")));
    EXPECT_EQ(status.CodeType(), QStringLiteral("TaskStatus"));
    // UserModify is false for this type, so delete, add and save are each refused with
    // kErrNotChangeable. setValue on an item is still accepted; only the Save refuses it.
    EXPECT_FALSE(status.UserModify());
    libraryError([&] { status.Item(QStringLiteral("Completed"))->Delete(); }, ftora::kErrNotChangeable);
    auto extra = status.NewItem();
    extra->setCode(QStringLiteral("Waiting"));
    extra->setValue(QStringLiteral("Waiting"));
    extra->ApplyEdit();
    libraryError([&] { status.Add(extra); }, ftora::kErrNotChangeable);
    status.Item(QStringLiteral("Completed"))->setValue(QStringLiteral("Done"));
    libraryError([&] { status.Save(); }, ftora::kErrNotChangeable);

    // A fresh load shows that the stored value and the number of codes are unchanged.
    clsSystemCodes again;
    again.Load(QStringLiteral("TaskStatus"));
    EXPECT_EQ(again.Item(QStringLiteral("Completed"))->Value(), QStringLiteral("Completed"));
    EXPECT_EQ(again.Count(), status.Count());
}

TEST_F(RecordTest, CodesAreStoredUnderTheTypesOwnSpellingAndValuesDoNotRepeat)
{
    clsSystemCodes codes;
    ASSERT_TRUE(codes.Load(QStringLiteral("TASKTYPE")));
    EXPECT_TRUE(codes.UserModify());
    auto twin = codes.NewItem();
    twin->setCode(QStringLiteral("Meet2"));
    // Values must be unique as well, again without regard to case, and the broken rule is named
    // after the Value field.
    twin->setValue(QStringLiteral("meeting"));  // the value "Meeting" is shown already
    brokenRules([&] { twin->ApplyEdit(); });
    EXPECT_EQ(twin->BrokenRules()->Item(1)->Rule(), QStringLiteral("Value"));
    twin->setValue(QStringLiteral("Lunch Meeting"));
    twin->ApplyEdit();
    codes.Add(twin);
    codes.Save();

    auto db = dao::Database::open(dbPath());
    // The list was loaded as TASKTYPE, yet the new row must carry the type's stored spelling.
    auto rs = db->openRecordset(QStringLiteral("SELECT [Type] FROM SystemCodes WHERE Code = 'Meet2'"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("TaskType"));  // exactly, not only without case

    // Another program stored the same code meanwhile: the second save is refused.
    clsSystemCodes first, second;
    first.Load(QStringLiteral("TaskType"));
    second.Load(QStringLiteral("TaskType"));
    // Both lists load before either one saves, so each of them sees Visit as a free code.
    for (clsSystemCodes *c : {&first, &second}) {
        auto visit = c->NewItem();
        visit->setCode(QStringLiteral("Visit"));
        visit->setValue(QStringLiteral("Site Visit"));
        visit->ApplyEdit();
        c->Add(visit);
    }
    first.Save();
    // The second save finds the code stored by the first and is refused with kErrDuplicate.
    // Uniqueness is therefore checked against the database at save time, not only against the
    // loaded list.
    libraryError([&] { second.Save(); }, ftora::kErrDuplicate);
}

}  // namespace
