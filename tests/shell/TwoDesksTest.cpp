// Two copies of the program on one database, as two users at two desks share it: one
// program folder, a home of their own each. Both open the same event; a desk's save over the
// other desk's change, or over a line, payment or reservation the other desk deleted, is
// refused in the event editor; reload takes the other desk's event and going on keeps the
// user's typing for a later save. The copies run on a private X display (Xvfb with openbox)
// and are driven with xdotool's keys (and a click where no key reaches) as a user drives them.

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "tests/support/Desks.h"
#include "tests/support/SampleDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>

#include <tuple>

namespace {

using testkit::kDeskStartMs;
using testkit::kEventNameBox;
using testkit::waitFor;

const QString kChanged = QStringLiteral("This record was changed by another user after you opened it.");

class TwoDesks : public testkit::DesksTest {
protected:
    // Both desks start with the event's editor open, B's first.
    void openTheEventAtBothDesks()
    {
        startDesk(deskB, bob);
        startDesk(deskA, ann);
        editorB = waitForWindow(deskB, QStringLiteral("^Edit Event - Spring Gala"), kDeskStartMs);
        ASSERT_FALSE(editorB.isEmpty()) << "desk B opened no event editor";
        editorA = waitForWindow(deskA, QStringLiteral("^Edit Event - Spring Gala"), kDeskStartMs);
        ASSERT_FALSE(editorA.isEmpty()) << "desk A opened no event editor";
    }
    // Renames the event in the desk's editor and saves (the name box has the focus).
    void rename(const QString &editor, const QString &name)
    {
        keys(editor, {QStringLiteral("ctrl+a"), QStringLiteral("type:") + name, QStringLiteral("ctrl+s")});
    }

    bool waitForName(const QString &name) const
    {
        return waitFor([&] { return storedName() == name; });
    }

    // The conflict box of the desk: waits for it, answers it with the key and waits until the
    // journal has the answer.
    void answerConflict(const QProcess &desk, const QString &user, const QString &key, const QString &shot = {},
                        const QString &sentence = kChanged)
    {
        const qsizetype before = boxes(user).size();
        const QString box = waitForWindow(desk, QStringLiteral("^FEASTORA$"));
        ASSERT_FALSE(box.isEmpty()) << "no message on the desk of " << user.toStdString();
        if (!shot.isEmpty())
            keepScreenshot(shot);
        keys(box, {key});
        ASSERT_TRUE(waitFor([&] { return boxes(user).size() > before; })) << "the message took no answer";
        const QJsonObject shown = boxes(user).constLast();
        EXPECT_TRUE(shown.value(QStringLiteral("text")).toString().startsWith(sentence))
            << shown.value(QStringLiteral("text")).toString().toStdString();
        EXPECT_EQ(shown.value(QStringLiteral("buttons")).toString(), QStringLiteral("YesNo"));
        EXPECT_EQ(shown.value(QStringLiteral("defaultButton")).toInt(), 2);  // No: nothing dropped unasked
        EXPECT_EQ(shown.value(QStringLiteral("answer")).toString(),
                  key == QLatin1String("y") ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    const QString ann = QStringLiteral("ann"), bob = QStringLiteral("bob");
    QProcess deskA, deskB;
    QString editorA, editorB;
};

}  // namespace

TEST_F(TwoDesks, TheEventEditorRefusesASaveOverTheOtherDesksChangeAndReloadsOnlyWhenAsked)
{
    ASSERT_NO_FATAL_FAILURE(openTheEventAtBothDesks());

    // B renames the event and saves; A, still holding the event as it was, renames it too.
    rename(editorB, QStringLiteral("Winter Gala"));
    ASSERT_TRUE(waitForName(QStringLiteral("Winter Gala"))) << storedName().toStdString();
    rename(editorA, QStringLiteral("Autumn Gala"));
    // A is told and chooses to reload: B's name comes into A's editor, nothing of A's is stored.
    answerConflict(deskA, ann, QStringLiteral("y"), QStringLiteral("conflict-a.png"));
    EXPECT_TRUE(waitFor([&] {
        return title(editorA).startsWith(QStringLiteral("Edit Event - Winter Gala - Order #"));
    })) << title(editorA).toStdString();
    EXPECT_EQ(storedName(), QStringLiteral("Winter Gala"));

    // B renames it again; A's next rename is refused again, and A goes on editing.
    rename(editorB, QStringLiteral("Summer Gala"));
    ASSERT_TRUE(waitForName(QStringLiteral("Summer Gala"))) << storedName().toStdString();
    rename(editorA, QStringLiteral("Autumn Gala"));
    answerConflict(deskA, ann, QStringLiteral("n"));
    EXPECT_EQ(storedName(), QStringLiteral("Summer Gala"));
    EXPECT_TRUE(title(editorA).startsWith(QStringLiteral("Edit Event - Winter Gala"))) << title(editorA).toStdString();

    // B puts back the name A reloaded: A's kept, still unsaved typing now saves as it is.
    rename(editorB, QStringLiteral("Winter Gala"));
    ASSERT_TRUE(waitForName(QStringLiteral("Winter Gala"))) << storedName().toStdString();
    keys(editorA, {QStringLiteral("ctrl+s")});
    EXPECT_TRUE(waitForName(QStringLiteral("Autumn Gala"))) << storedName().toStdString();

    EXPECT_EQ(boxes(ann).size(), 2);
    EXPECT_TRUE(boxes(bob).isEmpty());
    EXPECT_EQ(deskA.state(), QProcess::Running);
    EXPECT_EQ(deskB.state(), QProcess::Running);
}

namespace {

// Where the editor, at its first size, shows what the walk clicks besides the name box: the
// first row of the reservations (a keyboard selection there enables no Edit or Delete) and the
// Balance Due box of the charge summary.
const QPoint kFirstReservation(60, 303);
const QPoint kBalanceDue(236, 568);

// A line, a payment or a reservation of the event: desk B deletes it, desk A changes it.
class DeletedPart;
struct PartCase {
    const char *name;
    const char *table;
    const char *sentence;  // how the refused save names the deleted part
    void (DeletedPart::*remove)(const QProcess &desk, const QString &user, const QString &editor);
    void (DeletedPart::*change)(const QProcess &desk, const QString &editor);
    const char *balanceWithoutPart;  // Balance Due once the part is gone
};

void PrintTo(const PartCase &c, std::ostream *os)
{
    *os << c.name;
}

// A's answer to the question: "n" goes on editing, "y" reloads.
class DeletedPart : public TwoDesks, public ::testing::WithParamInterface<std::tuple<PartCase, const char *>> {
public:
    // The event sells 10 soups at $12.50 and took a $100.00 deposit: $25.00 is due. The
    // Atrium is booked for it from 6 to 11 PM.
    void addParts()
    {
        auto db = dao::Database::open(database);
        db->execute(QStringLiteral("INSERT INTO Venues (VenueName) VALUES ('Atrium')"));
        const qint64 venue = db->lastAutoNumber();
        db->execute(QStringLiteral("UPDATE Events SET OnPremise = 1, FoodTotal = 125, SubTotal = 125"));
        testkit::insertRow(*db, QStringLiteral("EventItems"),
                           {{QStringLiteral("EventNum"), event},
                            {QStringLiteral("CategoryCode"), QStringLiteral("az")},
                            {QStringLiteral("Description"), QStringLiteral("Soup")},
                            {QStringLiteral("Qty"), 10},
                            {QStringLiteral("Price"), 12.5}});
        testkit::insertRow(*db, QStringLiteral("Payments"),
                           {{QStringLiteral("EventNum"), event},
                            {QStringLiteral("Type"), QStringLiteral("Deposit")},
                            {QStringLiteral("Date"), QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
                            {QStringLiteral("Amount"), 100}});
        testkit::insertRow(*db, QStringLiteral("Reservations"),
                           {{QStringLiteral("EventNum"), event},
                            {QStringLiteral("VenueNum"), venue},
                            {QStringLiteral("BlockFrom"), QDateTime(QDate(2027, 3, 14), QTime(18, 0))},
                            {QStringLiteral("BlockTo"), QDateTime(QDate(2027, 3, 14), QTime(23, 0))}});
    }
    int stored(const char *table) const
    {
        auto db = dao::Database::open(database);
        auto rs = db->openRecordset(
            QStringLiteral("SELECT Count(*) FROM [%1] WHERE EventNum = ?").arg(QLatin1String(table)), {event});
        return rs->value(0).toInt();
    }
    QString storedFoodTotal() const
    {
        auto db = dao::Database::open(database);
        auto rs = db->openRecordset(QStringLiteral("SELECT FoodTotal FROM Events WHERE EventNum = ?"), {event});
        return rs->value(0).toString();
    }

    // The payments dialog of the editor: the File menu, then across to View > Payments (Alt+V
    // is taken by three captions of the editor).
    QString openPayments(const QProcess &desk, const QString &editor)
    {
        keys(editor, {QStringLiteral("alt+f"), QStringLiteral("Right"), QStringLiteral("p")});
        return waitForWindow(desk, QStringLiteral("^Event Payments$"));
    }
    // The food grid: from the guaranteed count across the page tabs into the grid's first row.
    QStringList toFoodGrid() const
    {
        return {QStringLiteral("alt+y"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")};
    }
    void selectFirstReservation(const QString &editor)
    {
        keys(editor, {QStringLiteral("alt+e")});
        click(editor, kFirstReservation);
    }
    // The desk asks before it deletes: the user says Yes.
    void confirmDelete(const QProcess &desk, const QString &user)
    {
        const qsizetype before = boxes(user).size();
        const QString box = waitForWindow(desk, QStringLiteral("^FEASTORA$"));
        ASSERT_FALSE(box.isEmpty()) << "the desk of " << user.toStdString() << " asked nothing before deleting";
        keys(box, {QStringLiteral("y")});
        ASSERT_TRUE(waitFor([&] { return boxes(user).size() > before; }));
    }

    void removePayment(const QProcess &desk, const QString &user, const QString &editor)
    {
        const QString payments = openPayments(desk, editor);
        ASSERT_FALSE(payments.isEmpty()) << "no payments dialog";
        // The dialog starts in the blank row below the payment.
        keys(payments, {QStringLiteral("Up"), QStringLiteral("alt+d")});
        confirmDelete(desk, user);
        keys(payments, {QStringLiteral("alt+f"), QStringLiteral("s")});
    }
    void changePayment(const QProcess &desk, const QString &editor)
    {
        const QString payments = openPayments(desk, editor);
        ASSERT_FALSE(payments.isEmpty()) << "no payments dialog";
        // Up to the payment, across to its amount.
        QStringList k{QStringLiteral("Up")};
        for (int i = 0; i < 5; ++i)
            k << QStringLiteral("Right");
        keys(payments,
             k
                 + QStringList{QStringLiteral("type:150"), QStringLiteral("Return"), QStringLiteral("alt+f"),
                               QStringLiteral("s")});
    }
    void removeLine(const QProcess &desk, const QString &user, const QString &editor)
    {
        keys(editor, toFoodGrid() << QStringLiteral("ctrl+Delete"));
        confirmDelete(desk, user);
    }
    void changeLine(const QProcess &, const QString &editor)
    {
        // The quantity, beside the description.
        keys(editor, toFoodGrid() << QStringLiteral("Right") << QStringLiteral("type:12") << QStringLiteral("Return"));
    }
    void removeReservation(const QProcess &desk, const QString &user, const QString &editor)
    {
        selectFirstReservation(editor);
        // Past Add and Edit to Delete.
        keys(editor, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
        confirmDelete(desk, user);
    }
    void changeReservation(const QProcess &desk, const QString &editor)
    {
        selectFirstReservation(editor);
        keys(editor, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
        const QString dialog = waitForWindow(desk, QStringLiteral("^Edit Reservation$"));
        ASSERT_FALSE(dialog.isEmpty()) << "no reservation dialog";
        // Past the venue and the start to the end of the block, then OK.
        keys(dialog,
             {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+a"), QStringLiteral("type:11:30 PM"),
              QStringLiteral("Tab"), QStringLiteral("space")});
    }
};

}  // namespace

// Desk A has the event open and renames it; desk B deletes a line, payment or reservation of
// it and saves; A changes that part and saves. A is asked whether to reload. No takes the part
// out of A's editor (the balance is worked out without it) and keeps A's name, which A's next
// save stores at once. Yes shows the stored event without the part and its balance; A's next
// change then saves. Either way the part stays deleted.
TEST_P(DeletedPart, ASaveOverAPartTheOtherDeskDeletedAsksAndReloadsOnlyWhenAsked)
{
    const PartCase c = std::get<0>(GetParam());
    const QString answer = QString::fromLatin1(std::get<1>(GetParam()));
    if (testkit::tool("xclip").isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/packages.txt lists it); the walk reads boxes with it";
    addParts();
    const QString sentence = QString::fromLatin1(c.sentence);
    const QString shot = QString::fromLatin1(c.name) + QLatin1Char('-') + answer;
    ASSERT_NO_FATAL_FAILURE(openTheEventAtBothDesks());
    ASSERT_TRUE(shows(editorA, kEventNameBox, QStringLiteral("Spring Gala")));

    keys(editorA, {QStringLiteral("ctrl+a"), QStringLiteral("type:Autumn Gala")});
    ASSERT_NO_FATAL_FAILURE((this->*c.remove)(deskB, bob, editorB));
    keys(editorB, {QStringLiteral("ctrl+s")});
    ASSERT_TRUE(waitFor([&] { return stored(c.table) == 0; })) << "desk B's deletion was not stored";

    ASSERT_NO_FATAL_FAILURE((this->*c.change)(deskA, editorA));
    keys(editorA, {QStringLiteral("ctrl+s")});
    ASSERT_NO_FATAL_FAILURE(answerConflict(deskA, ann, answer, shot + QStringLiteral("-question.png"), sentence));
    if (answer == QLatin1String("n")) {
        // No: nothing stored yet; A's name stays and the part is gone from A's editor.
        EXPECT_TRUE(shows(editorA, kEventNameBox, QStringLiteral("Autumn Gala")));
        EXPECT_TRUE(title(editorA).startsWith(QStringLiteral("Edit Event - Spring Gala")))
            << title(editorA).toStdString();
        EXPECT_EQ(storedName(), QStringLiteral("Spring Gala"));
        keys(editorA, {QStringLiteral("alt+c")});
        EXPECT_TRUE(shows(editorA, kBalanceDue, QString::fromLatin1(c.balanceWithoutPart)));
        keepScreenshot(shot + QStringLiteral("-summary.png"));
        // The next save stores A's name without a question.
        keys(editorA, {QStringLiteral("ctrl+s")});
    } else {
        // Yes: the stored event, without the part, with the balance worked out without it.
        EXPECT_TRUE(shows(editorA, kEventNameBox, QStringLiteral("Spring Gala")));
        keys(editorA, {QStringLiteral("alt+c")});
        EXPECT_TRUE(shows(editorA, kBalanceDue, QString::fromLatin1(c.balanceWithoutPart)));
        keepScreenshot(shot + QStringLiteral("-summary.png"));
        EXPECT_EQ(stored(c.table), 0);
        // The reloaded event saves A's next change as usual.
        click(editorA, kEventNameBox);
        rename(editorA, QStringLiteral("Autumn Gala"));
    }
    EXPECT_TRUE(waitForName(QStringLiteral("Autumn Gala"))) << storedName().toStdString();
    EXPECT_TRUE(waitFor([&] {
        return title(editorA).startsWith(QStringLiteral("Edit Event - Autumn Gala - Order #"));
    })) << title(editorA).toStdString();
    EXPECT_EQ(stored(c.table), 0);
    EXPECT_EQ(stored("EventItems") + stored("Payments") + stored("Reservations"), 2);
    EXPECT_EQ(storedFoodTotal(), QString::fromLatin1(c.table) == QLatin1String("EventItems") ? "0" : "125");

    EXPECT_EQ(boxes(ann).size(), 1);
    EXPECT_EQ(boxes(bob).size(), 1);  // B's confirmation of the deletion
    EXPECT_EQ(deskA.state(), QProcess::Running);
    EXPECT_EQ(deskB.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, DeletedPart,
    ::testing::Combine(
        ::testing::Values(PartCase{"payment", "Payments", "The payment was deleted by another user.",
                                   &DeletedPart::removePayment, &DeletedPart::changePayment, "$125.00"},
                          PartCase{"line", "EventItems", "The line was deleted by another user.",
                                   &DeletedPart::removeLine, &DeletedPart::changeLine, "($100.00)"},
                          PartCase{"reservation", "Reservations", "The reservation was deleted by another user.",
                                   &DeletedPart::removeReservation, &DeletedPart::changeReservation, "$25.00"}),
        ::testing::Values("n", "y")),
    [](const ::testing::TestParamInfo<std::tuple<PartCase, const char *>> &info) {
        return std::string(std::get<0>(info.param).name)
            + (std::string(std::get<1>(info.param)) == "n" ? "GoesOn" : "Reloads");
    });
