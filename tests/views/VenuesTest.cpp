/*
 * Checks the venue list and the reports list: per-user permission levels against the tool states
 * each view reports, the formatting of notes, fee and capacity, and a hidden column kept across
 * reopening. Venues are inserted with a fixed contact "Ann", 1200 seated and 80 standing places.
 * The templated open() displays either view type on the fake host so its reported states can be
 * read back.
 */
#include "tests/views/ViewsFixture.h"

#include "ftora700/clsDocument.h"
#include "ftora700/clsVenue.h"
#include "views/frmReportsList.h"
#include "views/frmVenues.h"

#include <QTest>
#include <QTreeView>

namespace {

class VenuesTest : public ViewsTest {
protected:
    // The fee defaults to 150.5, shown as "$150.50"; passing an empty QVariant stores a null fee.
    qint64 addVenue(const QString &name, const QVariant &notes, const QVariant &fee = 150.5)
    {
        db().execute(QStringLiteral("INSERT INTO Venues (VenueName, ContactName, RentalFee, SeatedCapacity, "
                                    "StandingCapacity, Notes) VALUES (?, 'Ann', ?, 1200, 80, ?)"),
                     {name, fee, notes});
        return db().lastAutoNumber();
    }
    template <class V>
    std::unique_ptr<V> open()
    {
        auto view = std::make_unique<V>();
        view->resize(900, 500);
        view->Display(&host);
        return view;
    }
};

}  // namespace

TEST_F(VenuesTest, LevelsAgainstTheRowCommandsOfVenuesAndReports)
{
    addVenue(QStringLiteral("Hall"), QStringLiteral("By the river"));
    db().execute(
        QStringLiteral("INSERT INTO Documents (DocumentType, FileName, Description) VALUES (4, 'a.far', 'A')"));
    struct Case {
        int level;
        QStringList venues;  // New, Edit, Copy, Delete, Print with a row selected
        QStringList reports;  // the same five after opening
    };
    // Level 1 may do everything on venues, level 2 only edit, level 3 nothing; venue Print stays
    // disabled at every level, while reports print at levels 1 and 2.
    const QList<Case> cases = {
        {1,
         {"New 1 1", "Edit 1 1", "Copy 1 1", "Delete 1 1", "Print 0 1"},
         {"New 0 1", "Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 1 1"}},
        {2,
         {"New 0 1", "Edit 1 1", "Copy 0 1", "Delete 0 1", "Print 0 1"},
         {"New 0 1", "Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 1 1"}},
        {3,
         {"New 0 1", "Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1"},
         {"New 0 1", "Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1"}},
    };
    QList<QPair<QString, QHash<QString, int>>> users;
    // One user per level, holding that same level for both Venues and Reporting.
    for (const Case &c : cases)
        users.append({QStringLiteral("User%1").arg(c.level),
                      {{QStringLiteral("Venues"), c.level}, {QStringLiteral("Reporting"), c.level}}});
    addUsers(users);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        signInAs(QStringLiteral("User%1").arg(c.level));
        auto venues = open<frmVenues>();
        // New is reported once on opening and not again after selecting a row, so the first call
        // is kept as its state.
        const QString newState = host.calls.value(0);
        host.calls.clear();
        venues->Pane()->grid()->SelectRecord(0);
        QHash<QString, QString> now;
        // The opening call goes first, so a later report for the same tool replaces it in the
        // hash.
        for (const QString &call : QStringList{newState} + host.calls)
            now.insert(call.section(QLatin1Char(' '), 0, 0), call);
        QStringList got;
        for (const char *tool : {"New", "Edit", "Copy", "Delete", "Print"})
            got << now.value(QString::fromLatin1(tool), QStringLiteral("%1 0 1").arg(QLatin1String(tool)));
        EXPECT_EQ(got, c.venues);
        host.calls.clear();
        auto reports = open<frmReportsList>();
        // The reports list's first five reports on opening are compared directly, with no row
        // selected.
        EXPECT_EQ(host.calls.mid(0, 5), c.reports);
    }
}

TEST_F(VenuesTest, NotesArePreviewLinesAndANullFeeAnEmptyCell)
{
    addVenue(QStringLiteral("Hall"), QStringLiteral("By the river"));
    addVenue(QStringLiteral("Barn"), QVariant(), QVariant());
    auto view = open<frmVenues>();
    ListPane *pane = view->Pane();
    ASSERT_EQ(pane->RecordCount(), 2);
    EXPECT_EQ(pane->recordPreview(0), QStringLiteral("By the river"));
    EXPECT_EQ(pane->recordPreview(1), QString());
    const QAbstractItemModel *m = pane->grid()->model();
    // Model column 2 is the fee in currency form, and column 3 the seated capacity with a
    // thousands separator.
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("$150.50"));
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("1,200"));
    // A null fee gives an empty cell, not "$0.00".
    EXPECT_EQ(m->index(1, 2).data().toString(), QString());
    view->EnableAutoPreview(true);
    EXPECT_TRUE(pane->grid()->AutoPreview());
    view->EnableGrouping(true);  // this view offers no grouping
    EXPECT_FALSE(pane->grid()->GroupPanelVisible());
}

TEST_F(VenuesTest, CopyingListsTheCopyAndAHiddenColumnIsStillRead)
{
    addVenue(QStringLiteral("Hall"), QStringLiteral("notes"));
    {
        auto view = open<frmVenues>();
        view->Pane()->grid()->SetColumnVisible(1, false);
        view->Unload();
    }
    auto view = open<frmVenues>();
    EXPECT_FALSE(view->Pane()->grid()->ColumnVisible(1));
    // Even with model column 1 hidden, the cache still holds the contact name; cache column 2 is
    // "Ann" while model column 2 is the fee, so the two indexings differ.
    EXPECT_EQ(view->Pane()->CacheValue(0, 2).toString(), QStringLiteral("Ann"));
    view->Pane()->grid()->SelectRecord(0);
    // Copying the selected venue adds the copy to the list straight away.
    EXPECT_TRUE(view->CopyItem());
    EXPECT_EQ(view->Pane()->RecordCount(), 2);
}
