// A record with children, through two small record classes of the kind the library's
// record classes are: an account and its contacts.
#include "LibraryFixture.h"

#include "ftora700/ChildRecords.h"
#include "ftora700/clsName.h"
#include "ftora700/clsRecord.h"

#include "dao/Database.h"

namespace {

class Person : public clsRecord {
public:
    // Passes the table "Contacts", the key field "ContactNum", the label "contact" and an empty
    // fourth argument; unlike Client, nothing is given for the fourth.
    Person() : clsRecord(QStringLiteral("Contacts"), QStringLiteral("ContactNum"), QStringLiteral("contact"), {})
    {
        // AccountNum is the field that ChildRecords<Person> is built with in Client, so it holds
        // the owning account's key; only this definition carries the extra true element.
        QList<ftora::FieldDef> defs = {
            {QStringLiteral("ContactNum"), ftora::FieldKind::Long, 0, {}},
            {QStringLiteral("AccountNum"), ftora::FieldKind::Long, 0, {}, true},
            {QStringLiteral("Company"), ftora::FieldKind::Text, 50, QStringLiteral("company")},
        };
        // The name fields are appended to the contact's own definitions with the label "contact",
        // which is why a too-long first name in the broken-rule test reports "The contact first
        // name".
        defs += clsName::fieldDefs({}, QStringLiteral("contact"));
        defineFields(defs);
        // The clsName is built on this record's sharedStore(), so names set through Name() are
        // saved and read back with the contact row, as the first test shows after a reload.
        m_name = std::make_shared<clsName>(sharedStore(), QString());
    }
    // Returns the same clsName object on every call, so changes made through it stay with this
    // contact.
    std::shared_ptr<clsName> Name() const { return m_name; }
    QString Company() const { return text(QStringLiteral("Company")); }
    void setCompany(const QString &v) { setText(QStringLiteral("Company"), v); }

private:
    std::shared_ptr<clsName> m_name;
};

// Parent record over "Accounts" keyed by AccountNum, owning a ChildRecords<Person> list; the
// overrides below are the hooks clsRecord calls so the list is loaded, checked, saved and undone
// together with the account.
class Client : public clsRecord {
public:
    Client()
        : clsRecord(QStringLiteral("Accounts"), QStringLiteral("AccountNum"), QStringLiteral("account"),
                    QStringLiteral("Accounts")),
          m_contacts(std::make_shared<ftora::ChildRecords<Person>>(QStringLiteral("AccountNum")))
    {
        defineFields({{QStringLiteral("AccountNum"), ftora::FieldKind::Long, 0, {}},
                      {QStringLiteral("AccountName"), ftora::FieldKind::Text, 50, QStringLiteral("account name")}});
    }
    // Public wrapper because loadRecord is only reachable from a subclass.
    void Load(qint64 key) { loadRecord(key); }
    QString AccountName() const { return text(QStringLiteral("AccountName")); }
    void setAccountName(const QString &v) { setText(QStringLiteral("AccountName"), v); }
    std::shared_ptr<ftora::ChildRecords<Person>> Contacts() const { return m_contacts; }

protected:
    // Account rules come first, then each child's rules; the "Contact" prefix becomes "Contact 2:
    // …" for the second child, numbered by 1-based position.
    void addRules(clsBrokenRules &rules) const override
    {
        clsRecord::addRules(rules);
        m_contacts->addRules(rules, QStringLiteral("Contact"));
    }
    // Passes the account's key so the list reads only the contacts whose AccountNum matches.
    void loadChildren(dao::Database &db) override { m_contacts->load(db, RecordKey()); }
    // Stores added, changed and removed children under the account's key as part of the parent's
    // save.
    void storeChildren(dao::Database &db) override { m_contacts->store(db, RecordKey()); }
    // Lets the account report IsDirty when only its contacts changed, as after the remove-and-edit
    // step of the first test.
    bool childrenDirty() const override { return m_contacts->IsDirty(); }
    void beginEditChildren() override { m_contacts->beginEdit(); }
    // The flag picks between the two cancel targets the CancelEdit test checks: the stored state,
    // or the state captured by beginEditChildren.
    void cancelEditChildren(bool toStored) override { m_contacts->cancelEdit(toStored); }
    // Called after a successful save so the children drop their new and dirty marks.
    void childrenStored() override { m_contacts->committed(); }
    // Called when the save fails, so the children go back to new with key 0 and keep their edits
    // for a retry.
    void childrenWriteFailed() override { m_contacts->writeFailed(); }

private:
    std::shared_ptr<ftora::ChildRecords<Person>> m_contacts;
};

using ChildRecordsTest = LibraryTest;

// Opens its own connection, so it counts only what the saves actually committed, whatever the
// record objects believe.
int contactRows(const QString &path)
{
    auto db = dao::Database::open(path);
    return db->openRecordset(QStringLiteral("SELECT Count(*) AS n FROM Contacts"))->value(0).toInt();
}

TEST_F(ChildRecordsTest, ChildrenAreSavedWithTheParentAndKeepTheirKeys)
{
    Client a;
    a.setAccountName(QStringLiteral("Acme"));
    auto ann = a.Contacts()->AddNew();
    ann->Name()->setFullName(QStringLiteral("Ann Archer"));
    const QString annKey = a.Contacts()->KeyAt(1);
    auto ben = a.Contacts()->AddNew();
    ben->Name()->setFullName(QStringLiteral("Ben Baker"));
    EXPECT_TRUE(annKey.startsWith(QLatin1Char('-')));
    EXPECT_TRUE(a.IsDirty());
    a.ApplyEdit();

    EXPECT_FALSE(a.IsDirty());
    EXPECT_FALSE(ann->IsNew());
    // Item(annKey) still finds the same object after the save, so the temporary key stays valid in
    // this list.
    EXPECT_EQ(a.Contacts()->Item(annKey), ann);  // the key given at Add holds after the save
    EXPECT_EQ(contactRows(dbPath()), 2);

    Client r;
    r.Load(a.RecordKey());
    ASSERT_EQ(r.Contacts()->Count(), 2);
    EXPECT_EQ(r.Contacts()->Item(1)->Name()->FullName(), QStringLiteral("Ann Archer"));
    // A loaded child is keyed by recordKey() of its record key, here Ben's stored ContactNum.
    EXPECT_EQ(r.Contacts()->KeyAt(2), ftora::recordKey(ben->RecordKey()));
    EXPECT_FALSE(r.IsDirty());

    // Remove one, change the other: one save, one transaction.
    r.Contacts()->Remove(1);
    // Positions are 1-based and close up after Remove: Ann was 1 and Ben 2, so after removing 1
    // Ben is Item(1).
    r.Contacts()->Item(1)->setCompany(QStringLiteral("Baker & Sons"));
    EXPECT_TRUE(r.IsDirty());
    r.ApplyEdit();
    Client again;
    again.Load(a.RecordKey());
    ASSERT_EQ(again.Contacts()->Count(), 1);
    EXPECT_EQ(again.Contacts()->Item(1)->Company(), QStringLiteral("Baker & Sons"));
    EXPECT_EQ(contactRows(dbPath()), 1);
}

TEST_F(ChildRecordsTest, CancelEditTakesBackAddedRemovedAndChangedChildren)
{
    Client a;
    a.setAccountName(QStringLiteral("Acme"));
    a.Contacts()->AddNew()->setCompany(QStringLiteral("one"));
    a.Contacts()->AddNew()->setCompany(QStringLiteral("two"));
    a.ApplyEdit();

    // Without BeginEdit: back to what is stored.
    a.Contacts()->Remove(1);
    a.Contacts()->Item(1)->setCompany(QStringLiteral("changed"));
    a.Contacts()->AddNew();
    a.CancelEdit();
    ASSERT_EQ(a.Contacts()->Count(), 2);
    EXPECT_EQ(a.Contacts()->Item(1)->Company(), QStringLiteral("one"));
    EXPECT_EQ(a.Contacts()->Item(2)->Company(), QStringLiteral("two"));
    EXPECT_FALSE(a.IsDirty());

    // With BeginEdit: back to the state at BeginEdit.
    a.Contacts()->AddNew()->setCompany(QStringLiteral("three"));
    // BeginEdit captures the unsaved third child too, so cancelling keeps it and only undoes the
    // later edit and removal.
    a.BeginEdit();
    a.Contacts()->Item(3)->setCompany(QStringLiteral("three, edited"));
    a.Contacts()->Remove(1);
    a.CancelEdit();
    ASSERT_EQ(a.Contacts()->Count(), 3);
    EXPECT_EQ(a.Contacts()->Item(3)->Company(), QStringLiteral("three"));
    EXPECT_TRUE(a.IsDirty());  // "three" was added before BeginEdit and is not stored yet
}

TEST_F(ChildRecordsTest, ABrokenChildRuleStopsTheWholeSave)
{
    Client a;
    a.setAccountName(QStringLiteral("Acme"));
    a.Contacts()->AddNew()->setCompany(QStringLiteral("fine"));
    // 21 characters, one over the 20-character limit named in the expected message.
    a.Contacts()->AddNew()->Name()->setFirstName(QString(21, QLatin1Char('f')));
    brokenRules([&] { a.ApplyEdit(); });
    // Only the second child is broken, so exactly one rule is reported, and no row of either table
    // is written.
    ASSERT_EQ(a.BrokenRules()->Count(), 1);
    EXPECT_EQ(a.BrokenRules()->Item(1)->Description(),
              QStringLiteral("Contact 2: The contact first name can have at most 20 characters."));
    EXPECT_TRUE(a.IsNew());
    EXPECT_EQ(contactRows(dbPath()), 0);
}

TEST_F(ChildRecordsTest, AnEngineFailureInAChildUndoesTheParentToo)
{
    {
        // A fresh connection adds the index directly in the database, outside the record classes.
        auto db = dao::Database::open(dbPath());
        // A unique index the record classes know nothing of: the second contact collides.
        db->execute(QStringLiteral("CREATE UNIQUE INDEX CompanyOnce ON Contacts (Company)"));
    }
    Client b;
    b.setAccountName(QStringLiteral("Acme"));
    auto first = b.Contacts()->AddNew();
    auto second = b.Contacts()->AddNew();
    first->setCompany(QStringLiteral("same"));
    second->setCompany(QStringLiteral("same"));
    // The second contact's insert fails on the unique index, and the whole save is undone.
    libraryError([&] { b.ApplyEdit(); }, ftora::kErrDuplicate);
    // Keys taken during the failed save are given back: the account and the first contact are new
    // again with key 0, and no Accounts row remains.
    EXPECT_TRUE(b.IsNew());
    EXPECT_EQ(b.RecordKey(), 0);
    EXPECT_TRUE(first->IsNew());
    EXPECT_EQ(first->RecordKey(), 0);
    EXPECT_EQ(contactRows(dbPath()), 0);
    {
        auto db = dao::Database::open(dbPath());
        EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT Count(*) AS n FROM Accounts"))->value(0).toInt(), 0);
    }

    // The same objects can be saved again once the collision is removed.
    second->setCompany(QStringLiteral("other"));
    b.ApplyEdit();
    EXPECT_EQ(contactRows(dbPath()), 2);
    EXPECT_FALSE(first->IsNew());
}

TEST_F(ChildRecordsTest, AStoredChildRemovedAndAddedBackIsKept)
{
    Client a;
    a.setAccountName(QStringLiteral("Acme"));
    a.Contacts()->AddNew()->setCompany(QStringLiteral("one"));
    a.Contacts()->AddNew()->setCompany(QStringLiteral("two"));
    a.ApplyEdit();

    // Moving the first child to the end: out of the list and in again.
    auto one = a.Contacts()->Item(1);
    a.Contacts()->Remove(1);
    a.Contacts()->Add(one);
    a.ApplyEdit();
    EXPECT_EQ(contactRows(dbPath()), 2);
    Client r;
    r.Load(a.RecordKey());
    EXPECT_EQ(r.Contacts()->Count(), 2);
}

TEST_F(ChildRecordsTest, AChildDeletedMeanwhileFailsTheSaveAndStaysChanged)
{
    Client a;
    a.setAccountName(QStringLiteral("Acme"));
    auto one = a.Contacts()->AddNew();
    one->setCompany(QStringLiteral("one"));
    a.ApplyEdit();
    {
        auto db = dao::Database::open(dbPath());
        // The row is deleted behind the record's back, so the next save finds it gone.
        db->execute(QStringLiteral("DELETE FROM Contacts WHERE ContactNum = ?"), {one->RecordKey()});
    }
    one->setCompany(QStringLiteral("one, edited"));
    a.setAccountName(QStringLiteral("Acme Ltd"));
    // The save fails with kErrDeletedMeanwhile, and both the account and the contact keep their
    // unsaved edits.
    libraryError([&] { a.ApplyEdit(); }, ftora::kErrDeletedMeanwhile);
    EXPECT_TRUE(a.IsDirty());
    EXPECT_TRUE(one->IsDirty());
    EXPECT_EQ(one->Company(), QStringLiteral("one, edited"));
    auto db = dao::Database::open(dbPath());
    // The stored account name is still "Acme", so the parent's change is not kept when a child's
    // write fails.
    EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT AccountName FROM Accounts"))->value(0).toString(),
              QStringLiteral("Acme"));
}

}  // namespace
