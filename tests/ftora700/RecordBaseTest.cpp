// The record base on a keyed table, through a small record class of the kind the library's
// record classes are.
#include "LibraryFixture.h"

#include "ftora700/Permissions.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsName.h"
#include "ftora700/clsRecord.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"

#include "dao/Database.h"

namespace {

// A record over Employees keyed by EmployeeNum. It declares its own columns plus those clsName and
// clsAddress define, then makes both parts on sharedStore(), so the name and address are saved and
// loaded with the record.
class StaffMember : public clsRecord {
public:
    // The third text is the noun used in messages, as the not-found sentence shows. The fourth
    // names the permission area that the save test grants level 2 in.
    StaffMember()
        : clsRecord(QStringLiteral("Employees"), QStringLiteral("EmployeeNum"), QStringLiteral("employee"),
                    QStringLiteral("Employees"))
    {
        QList<ftora::FieldDef> defs = {
            {QStringLiteral("EmployeeNum"), ftora::FieldKind::Long, 0, QStringLiteral("number")},
            {QStringLiteral("EmployeeId"), ftora::FieldKind::Text, 3, QStringLiteral("employee ID")},
            // No size here, so that the engine's own check can be seen to fail a save.
            {QStringLiteral("Position"), ftora::FieldKind::Text, 0, QStringLiteral("position")},
            {QStringLiteral("PayRate"), ftora::FieldKind::Currency, 0, QStringLiteral("pay rate")},
        };
        defs += clsName::fieldDefs({}, QStringLiteral("employee"));
        defs += clsAddress::fieldDefs({}, QStringLiteral("employee"));
        defineFields(defs);
        m_name = std::make_shared<clsName>(sharedStore(), QString());
        m_address = std::make_shared<clsAddress>(sharedStore(), QString());
    }
    void Load(qint64 key) { loadRecord(key); }
    // copyValuesFrom takes values only: the copy is new, with key 0, as the Copy test checks.
    std::shared_ptr<StaffMember> Copy() const
    {
        auto c = std::make_shared<StaffMember>();
        c->copyValuesFrom(*this);
        return c;
    }
    // Getters and setters go through the base by field name. A name not passed to defineFields
    // raises kErrInvalidArgument, as Booking's misspelt accessors show.
    QString EmployeeId() const { return text(QStringLiteral("EmployeeId")); }
    void setEmployeeId(const QString &v) { setText(QStringLiteral("EmployeeId"), v); }
    QString Position() const { return text(QStringLiteral("Position")); }
    void setPosition(const QString &v) { setText(QStringLiteral("Position"), v); }
    Currency PayRate() const { return currency(QStringLiteral("PayRate")); }
    void setPayRate(Currency v) { setCurrency(QStringLiteral("PayRate"), v); }
    std::shared_ptr<clsName> Name() const { return m_name; }
    std::shared_ptr<clsAddress> Address() const { return m_address; }

private:
    std::shared_ptr<clsName> m_name;
    std::shared_ptr<clsAddress> m_address;
};

using RecordBaseTest = LibraryTest;

TEST_F(RecordBaseTest, NewRecordIsInsertedThenUpdatedAndLoadsBack)
{
    StaffMember s;
    EXPECT_TRUE(s.IsNew());
    EXPECT_FALSE(s.IsDirty());
    s.setEmployeeId(QStringLiteral("JD"));
    // The full name is split into parts. Loading it back gives the prefix and middle name
    // separately and rebuilds the same full text.
    s.Name()->setFullName(QStringLiteral("Dr. Jane Q. Doe Phd"));
    s.Address()->setFullAddress(QStringLiteral("5 Oak Rd\nApt 2\nBoston, MA 02110"));
    s.setPayRate(Currency::fromString(QStringLiteral("17.25")));
    // ApplyEdit on a new record inserts it, clears IsNew and IsDirty, and assigns a positive key.
    s.ApplyEdit();
    EXPECT_FALSE(s.IsNew());
    EXPECT_FALSE(s.IsDirty());
    const qint64 key = s.RecordKey();
    EXPECT_GT(key, 0);

    StaffMember r;
    r.Load(key);
    EXPECT_EQ(r.Name()->Prefix(), QStringLiteral("Dr."));
    EXPECT_EQ(r.Name()->MiddleName(), QStringLiteral("Q."));
    EXPECT_EQ(r.Name()->FullName(), QStringLiteral("Dr. Jane Q. Doe Phd"));
    EXPECT_EQ(r.Address()->FullAddress(), QStringLiteral("5 Oak Rd\nApt 2\nBoston, MA 02110"));
    EXPECT_EQ(r.PayRate(), Currency::fromString(QStringLiteral("17.25")));
    EXPECT_FALSE(r.IsDirty());

    r.setPosition(QStringLiteral("Chef"));
    // On a loaded record ApplyEdit updates the row. The EmployeeId written at insert is kept.
    r.ApplyEdit();
    StaffMember again;
    again.Load(key);
    EXPECT_EQ(again.Position(), QStringLiteral("Chef"));
    EXPECT_EQ(again.EmployeeId(), QStringLiteral("JD"));

    // Copy: the same values, a new record of its own.
    auto copy = again.Copy();
    EXPECT_TRUE(copy->IsNew());
    EXPECT_EQ(copy->RecordKey(), 0);
    EXPECT_EQ(copy->Name()->FullName(), again.Name()->FullName());
}

TEST_F(RecordBaseTest, LoadingAMissingKeyGivesASentence)
{
    StaffMember s;
    // The sentence combines the noun given to the constructor with the key. The error number is
    // kErrNotFound.
    const AppError e = libraryError([&] { s.Load(999); }, ftora::kErrNotFound);
    EXPECT_EQ(e.description(), QStringLiteral("The employee 999 does not exist; it may have been deleted."));
}

TEST_F(RecordBaseTest, AFailedSaveLeavesTheRecordNewAndTheTableUntouched)
{
    StaffMember first;
    first.setEmployeeId(QStringLiteral("AB"));
    first.ApplyEdit();

    StaffMember dup;
    dup.setEmployeeId(QStringLiteral("ab"));  // the unique index compares without case
    // The refused insert leaves the object new, with key 0.
    libraryError([&] { dup.ApplyEdit(); }, ftora::kErrDuplicate);
    EXPECT_TRUE(dup.IsNew());
    EXPECT_EQ(dup.RecordKey(), 0);

    StaffMember tooLong;
    tooLong.setEmployeeId(QStringLiteral("XY"));
    // 41 characters are more than the column holds. Since the definition declares no size, only
    // the engine refuses it, reported as kErrDatabase.
    tooLong.setPosition(QString(41, QLatin1Char('p')));
    libraryError([&] { tooLong.ApplyEdit(); }, ftora::kErrDatabase);
    EXPECT_TRUE(tooLong.IsNew());

    // A separate connection counts the rows, and only the first record is there: neither failed
    // insert left a row.
    auto db = dao::Database::open(dbPath());
    auto rs = db->openRecordset(QStringLiteral("SELECT Count(*) AS n FROM Employees"));
    EXPECT_EQ(rs->value(0).toInt(), 1);

    // Corrected, the same object saves.
    tooLong.setPosition(QStringLiteral("Server"));
    // The same object saves after its failure, so a failed insert leaves it ready to try again.
    tooLong.ApplyEdit();
    EXPECT_FALSE(tooLong.IsNew());
}

TEST_F(RecordBaseTest, ASaveNeedsLevelOneInTheRecordsArea)
{
    auto s = app->Security();
    auto admin = s->Users()->Add(QStringLiteral("Root"), QStringLiteral("r00t!"), QStringLiteral("r00t!"));
    admin->setSysAdmin(1);
    auto clerk = s->Users()->Add(QStringLiteral("Clerk"), QStringLiteral("cl3rk"), QStringLiteral("cl3rk"));
    // Level 2 in the record's area is below the level 1 that a save needs.
    clerk->Permissions()->Item(QStringLiteral("Employees"))->setLevel(2);
    s->setEnabled(true);
    s->Save();

    startAppExpectingSignIn();
    app->CurrentUser()->Login(QStringLiteral("Clerk"), QStringLiteral("cl3rk"));
    ASSERT_TRUE(app->Initialize(QString()));
    EXPECT_EQ(GetUserPermission(*app, QStringLiteral("Employees")), 2);
    StaffMember m;
    m.setEmployeeId(QStringLiteral("CL"));
    // The refusal comes before any insert, and the record stays new.
    libraryError([&] { m.ApplyEdit(); }, ftora::kErrNoPermission);
    EXPECT_TRUE(m.IsNew());
}

TEST_F(RecordBaseTest, SavingARecordDeletedMeanwhileFailsAndKeepsTheEdit)
{
    StaffMember s;
    s.setEmployeeId(QStringLiteral("GO"));
    s.ApplyEdit();
    {
        auto other = dao::Database::open(dbPath());
        // A second connection deletes the row while the object still holds it.
        other->execute(QStringLiteral("DELETE FROM Employees WHERE EmployeeNum = ?"), {s.RecordKey()});
    }
    s.setPosition(QStringLiteral("Chef"));
    // The update finds no row and raises kErrDeletedMeanwhile. The edit stays in place: the record
    // is still dirty, not new, and keeps the new position.
    const AppError e = libraryError([&] { s.ApplyEdit(); }, ftora::kErrDeletedMeanwhile);
    EXPECT_TRUE(e.description().contains(QStringLiteral("deleted by another user"))) << e.description().toStdString();
    EXPECT_TRUE(s.IsDirty());
    EXPECT_FALSE(s.IsNew());
    EXPECT_EQ(s.Position(), QStringLiteral("Chef"));
}

TEST_F(RecordBaseTest, AnUpdateWritesOnlyTheFieldsThatChanged)
{
    StaffMember s;
    s.setEmployeeId(QStringLiteral("ON"));
    s.setPosition(QStringLiteral("Cook"));
    s.ApplyEdit();
    StaffMember stale;
    stale.Load(s.RecordKey());
    s.setPosition(QStringLiteral("Head Cook"));
    s.ApplyEdit();
    // The older object changes another field; the position written meanwhile stays.
    stale.setPayRate(Currency::fromString(QStringLiteral("20")));
    // Had the update written every field, the stale "Cook" would overwrite "Head Cook". Only
    // PayRate changed in this object, so only PayRate is written.
    stale.ApplyEdit();
    StaffMember now;
    now.Load(s.RecordKey());
    EXPECT_EQ(now.Position(), QStringLiteral("Head Cook"));
    EXPECT_EQ(now.PayRate(), Currency::fromString(QStringLiteral("20")));
}

// A record with a required and an optional code that other rows refer to.
class Booking : public clsRecord {
public:
    Booking() : clsRecord(QStringLiteral("Events"), QStringLiteral("EventNum"), QStringLiteral("event"), {})
    {
        // AccountID and EventName carry extra flags in their definitions. The tests show an empty
        // AccountID is written as NULL, while an empty EventName breaks a rule named EventName.
        defineFields(
            {{QStringLiteral("EventNum"), ftora::FieldKind::Long, 0, {}},
             {QStringLiteral("AccountID"), ftora::FieldKind::Text, 10, QStringLiteral("account I.D."), true},
             {QStringLiteral("EventName"), ftora::FieldKind::Text, 50, QStringLiteral("event name"), false, true}});
    }
    void setAccountID(const QString &v) { setText(QStringLiteral("AccountID"), v); }
    void setEventName(const QString &v) { setText(QStringLiteral("EventName"), v); }
    // Uses a column name that was never declared, to show that both setting and getting it raise.
    void setMisspelt(const QString &v) { setText(QStringLiteral("EvntName"), v); }
    QString misspelt() const { return text(QStringLiteral("EvntName")); }
};

TEST_F(RecordBaseTest, AnEmptyOptionalCodeIsStoredAsNullAndAnEmptyRequiredFieldIsARule)
{
    Booking b;
    // brokenRules captures the error from ApplyEdit. Its text names the field by its message
    // words, while the BrokenRules list, counted from 1, names the rule by column.
    const AppError e = brokenRules([&] { b.ApplyEdit(); });
    EXPECT_TRUE(e.description().contains(QStringLiteral("event name"))) << e.description().toStdString();
    EXPECT_EQ(b.BrokenRules()->Item(1)->Rule(), QStringLiteral("EventName"));
    EXPECT_TRUE(b.IsNew());

    b.setEventName(QStringLiteral("Picnic"));
    b.ApplyEdit();  // no account: nothing to refer to, so no related-record refusal
    auto db = dao::Database::open(dbPath());
    // Read back through a separate connection: the empty AccountID was stored as NULL, not as an
    // empty string.
    EXPECT_TRUE(db->openRecordset(QStringLiteral("SELECT AccountID FROM Events WHERE EventNum = ?"), {b.RecordKey()})
                    ->value(0)
                    .isNull());
    // A code that points nowhere is still refused by the engine.
    b.setAccountID(QStringLiteral("NOPE"));
    // A non-empty code with no matching account reaches the engine and is reported as
    // kErrDatabase.
    libraryError([&] { b.ApplyEdit(); }, ftora::kErrDatabase);
}

TEST_F(RecordBaseTest, AFieldNameTheRecordDidNotDeclareRaises)
{
    Booking b;
    const AppError e = libraryError([&] { b.setMisspelt(QStringLiteral("x")); }, ftora::kErrInvalidArgument);
    EXPECT_TRUE(e.description().contains(QStringLiteral("EvntName")));
    libraryError([&] { (void)b.misspelt(); }, ftora::kErrInvalidArgument);
    // Neither the refused set nor the refused get marks the record dirty.
    EXPECT_FALSE(b.IsDirty());
}

}  // namespace
