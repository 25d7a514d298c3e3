/*
 * Tests the column layout files that list views write on unload and read back on open. Each column
 * is a 154-byte record: the field name padded to 80 bytes, the caption to 20, 40 spaces, then 14
 * zero bytes holding a little-endian width at 140, an alignment at 144 and a 16-bit visibility
 * flag at 152. The fixture opens the employees view through the shared host. The tests read or
 * hand-write the file in the temporary folders, then check what the grid or a bare clsView gives
 * back. Further tests cover index moves, change notification, and designed widths that fit
 * headings and the longest cell texts.
 */
#include "tests/views/ViewsFixture.h"

#include "ftora700/clsVenue.h"
#include "platform/runtime/Clock.h"
#include "views/clsView.h"
#include "views/frmAccounts.h"
#include "views/frmContacts.h"
#include "views/frmEmployees.h"
#include "views/frmEvents.h"
#include "views/frmReceivables.h"
#include "views/frmReportsList.h"
#include "views/frmSelections.h"
#include "views/frmTasks.h"
#include "views/frmVenues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>
#include <QtEndian>

#include <functional>

namespace {

// Builds one record in the layout the tests expect the file to hold; texts longer than their slot
// are cut by leftJustified's truncate flag, and visible is stored as -1, hidden as 0.
QByteArray record(const QString &field, const QString &caption, qint32 width, bool visible, int alignment = 0)
{
    QByteArray r = field.toLatin1().leftJustified(80, ' ', true) + caption.toLatin1().leftJustified(20, ' ', true)
        + QByteArray(40, ' ');
    // The 14 zero bytes take the record from 140 to 154 bytes and become the numeric fields
    // written below.
    r.append(QByteArray(14, '\0'));
    qToLittleEndian<qint32>(width, r.data() + 140);
    qToLittleEndian<qint32>(alignment, r.data() + 144);
    qToLittleEndian<qint16>(visible ? -1 : 0, r.data() + 152);
    return r;
}

class LayoutTest : public ViewsTest {
protected:
    // Each call creates and displays a fresh employees view, so a layout saved by an earlier
    // Unload is read again.
    std::unique_ptr<frmEmployees> open()
    {
        auto view = std::make_unique<frmEmployees>();
        view->Display(&host);
        return view;
    }
    // Field names in the order the user sees them, which can differ from the grid's column indexes
    // after a move.
    std::vector<QString> visualFields(frmEmployees *view)
    {
        std::vector<QString> fields;
        DataGrid *g = view->Pane()->grid();
        for (int c : g->ColumnsInVisualOrder())
            fields.push_back(g->Column(c).fieldName);
        return fields;
    }
};

}  // namespace

TEST_F(LayoutTest, TheEmployeesLayoutIsSevenRecordsOfTheDesignedColumns)
{
    auto view = open();
    // The hidden column is designed narrower than its heading, and so widened.
    const int idWidth =
        view->Pane()->grid()->Column(view->Pane()->grid()->ColumnIndex(QStringLiteral("EmployeeId"))).width;
    // The widened width depends on the heading font, so it is read here and the same value is
    // expected in the saved record.
    EXPECT_GT(idWidth, 72);
    view->Unload();
    const QByteArray bytes = testkit::TempFolders::readFile(layoutPath(QStringLiteral("employees.glo")));
    // Seven columns of 154 bytes each give 1078.
    ASSERT_EQ(bytes.size(), 1078);
    EXPECT_EQ(bytes.left(154), record(QStringLiteral("FirstName"), QStringLiteral("First Name"), 120, true));
    // Offset 5 * 154 is the sixth record, EmployeeId, saved hidden with its widened width.
    EXPECT_EQ(bytes.mid(5 * 154, 154),
              record(QStringLiteral("EmployeeId"), QStringLiteral("Employee I.D."), idWidth, false));
    // Only the first five bytes of the last record are checked, which shows Email is the seventh
    // column.
    EXPECT_EQ(bytes.mid(6 * 154, 5), QByteArray("Email"));
}

TEST_F(LayoutTest, ASavedLayoutGivesOrderWidthAndVisibilityBackAndSkipsUnknownFields)
{
    {
        auto view = open();
        DataGrid *g = view->Pane()->grid();
        // Moves Email to the first visual place; the other changes cover a width, hiding a shown
        // column and showing the hidden EmployeeId.
        g->SetVisualIndex(g->ColumnIndex(QStringLiteral("Email")), 0);
        g->SetColumnWidth(g->ColumnIndex(QStringLiteral("Position")), 211);
        g->SetColumnVisible(g->ColumnIndex(QStringLiteral("Department")), false);
        g->SetColumnVisible(g->ColumnIndex(QStringLiteral("EmployeeId")), true);
        // LastName is grouped on and then ungrouped before Unload; the reload below expects it
        // back as a visible column.
        view->EnableGrouping(true);
        g->GroupBy(g->ColumnIndex(QStringLiteral("LastName")));
        view->EnableGrouping(false);  // as the main window does before it unloads a view
        view->Unload();
    }
    // A record left from another column set stands in the file too.
    QByteArray bytes = testkit::TempFolders::readFile(layoutPath(QStringLiteral("employees.glo")));
    // Inserted at offset 154, so it becomes the second record; its field matches no employees
    // column, and loading must skip it without disturbing the records after it.
    bytes.insert(154, record(QStringLiteral("Retired  "), QStringLiteral("Retired"), 50, true));
    testkit::TempFolders::writeFile(layoutPath(QStringLiteral("employees.glo")), bytes);

    auto view = open();
    DataGrid *g = view->Pane()->grid();
    // Email comes first as moved, and the rest keep their saved order around the skipped record.
    EXPECT_EQ(
        visualFields(view.get()),
        (std::vector<QString>{"Email", "FirstName", "LastName", "Position", "Department", "Phone1", "EmployeeId"}));
    EXPECT_EQ(g->Column(g->ColumnIndex(QStringLiteral("Position"))).width, 211);
    EXPECT_FALSE(g->ColumnVisible(g->ColumnIndex(QStringLiteral("Department"))));
    EXPECT_TRUE(g->ColumnVisible(g->ColumnIndex(QStringLiteral("EmployeeId"))));
    EXPECT_TRUE(g->ColumnVisible(g->ColumnIndex(QStringLiteral("LastName"))));
    EXPECT_EQ(g->ColumnCount(), 7);  // no column comes from a file
}

TEST_F(LayoutTest, DuplicateDisplayNamesFailTheLoadAndKeepTheDesignedLayout)
{
    // Name and NAME differ only in case, so the load counts them as duplicate display names.
    QByteArray bytes = record(QStringLiteral("LastName"), QStringLiteral("Name"), 99, true)
        + record(QStringLiteral("FirstName"), QStringLiteral("NAME"), 99, false);
    testkit::TempFolders::writeFile(layoutPath(QStringLiteral("employees.glo")), bytes);
    clsView layout;
    // The failed load applies nothing, so the view opened next still shows its designed layout,
    // not the file's.
    EXPECT_FALSE(layout.LoadFromFile(QStringLiteral("employees.glo")));
    auto view = open();
    EXPECT_EQ(visualFields(view.get()).front(), QStringLiteral("FirstName"));
    EXPECT_TRUE(view->Pane()->grid()->ColumnVisible(0));
    // The designed width 120 stands, not the 99 written in the file.
    EXPECT_EQ(view->Pane()->grid()->Column(1).width, 120);
}

TEST_F(LayoutTest, WholeRecordsOnlyAndTrimmedTexts)
{
    QByteArray bytes;
    for (int i = 0; i < 10; ++i)
        bytes += record(QStringLiteral("  Field%1  ").arg(i), QStringLiteral("Caption %1").arg(i), 10 + i, i % 2);
    // 60 bytes are less than one 154-byte record, so this tail is ignored rather than read as an
    // eleventh column.
    bytes += QByteArray(60, 'x');
    testkit::TempFolders::writeFile(layoutPath(QStringLiteral("ten.glo")), bytes);
    clsView layout;
    ASSERT_TRUE(layout.LoadFromFile(QStringLiteral("ten.glo")));
    ASSERT_EQ(layout.Columns().Count(), 10);
    // Items are counted from 1, so Item(3) is the record built with i = 2: Field2, width 12,
    // hidden.
    EXPECT_EQ(layout.Columns().Item(3).FieldName(), QStringLiteral("Field2"));
    EXPECT_EQ(layout.Columns().Item(3).Width(), 12);
    EXPECT_FALSE(layout.Columns().Item(3).Visible());
    // Each loaded column takes its position in the file as its Index.
    EXPECT_EQ(layout.Columns().Item(10).Index(), 10);
    clsView none;
    // A missing file makes LoadFromFile return false.
    EXPECT_FALSE(none.LoadFromFile(QStringLiteral("missing.glo")));
}

TEST_F(LayoutTest, LongCaptionsAreCutAndTheFolderIsMadeOnTheFirstSave)
{
    clsView layout;
    // The fifth argument is the alignment, stored at offset 144 and checked below as 1.
    layout.Columns().Add(QStringLiteral("ContactPhone1"), QStringLiteral("A caption far longer than twenty"), {}, 160,
                         1, true);
    // Non-ASCII texts are stored one byte per character: é as 0xE9 and the euro sign as 0x80, as
    // the checks below show.
    layout.Columns().Add(QStringLiteral("Caf\u00e9"), QStringLiteral("\u20ac Price"), {}, 80, 2, false);
    // The data folder does not exist yet, so SaveToFile must create it.
    EXPECT_FALSE(QFile::exists(Paths::userDataDir()));
    ASSERT_TRUE(layout.SaveToFile(QStringLiteral("x.glo")));
    const QByteArray bytes = testkit::TempFolders::readFile(layoutPath(QStringLiteral("x.glo")));
    ASSERT_EQ(bytes.size(), 308);
    // The 32-character caption is cut to the 20-byte caption slot.
    EXPECT_EQ(bytes.mid(80, 20), QByteArray("A caption far longer"));
    EXPECT_EQ(bytes.mid(154, 5), QByteArray("Caf\xe9 "));
    EXPECT_EQ(bytes.mid(154 + 80, 7), QByteArray("\x80 Price"));
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 144), 1);
    // The second column was added hidden, so its visibility flag at 154 + 152 is 0.
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 154 + 152), 0);
    clsView back;
    ASSERT_TRUE(back.LoadFromFile(QStringLiteral("x.glo")));
    // Reading back turns the stored bytes into the same characters, and the cut caption stays cut.
    EXPECT_EQ(back.Columns().Item(2).DisplayName(), QStringLiteral("\u20ac Price"));
    EXPECT_EQ(back.Columns().Item(1).DisplayName(), QStringLiteral("A caption far longer"));
}

TEST_F(LayoutTest, ASaveThatCannotWriteKeepsTheOldFile)
{
    clsView layout;
    layout.Columns().Add(QStringLiteral("A"), QStringLiteral("A"), {}, 10, 0, true);
    // keep.glo is written first so there is a file whose bytes the failed save must not touch.
    ASSERT_TRUE(layout.SaveToFile(QStringLiteral("keep.glo")));
    const QByteArray before = testkit::TempFolders::readFile(layoutPath(QStringLiteral("keep.glo")));
    // The folder cannot be made where a file stands.
    testkit::TempFolders::writeFile(layoutPath(QStringLiteral("blocked")), "file");
    // Saving under blocked/ fails because the folder it needs would stand where a plain file
    // already is.
    EXPECT_FALSE(layout.SaveToFile(QStringLiteral("blocked/keep.glo")));
    EXPECT_EQ(testkit::TempFolders::readFile(layoutPath(QStringLiteral("keep.glo"))), before);
}

// `pointer -> real/pointer`: a data folder named "pointer/../A" is real/A to the system. The first
// save makes the layout folder there and writes the file there, not in an A beside the link.
TEST_F(LayoutTest, TheFirstSaveMakesItsFolderWhereTheSystemGoes)
{
    // The canonical root has no links of its own, so the only link in play is the one the helper
    // lays.
    const QString root = QDir(folders.root()).canonicalPath();
    ASSERT_TRUE(testkit::layDotDotAfterALink(root));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/real/A")));
    testkit::ScopedEnv data("XDG_DATA_HOME", root + QStringLiteral("/pointer/../A"));
    clsView layout;
    layout.Columns().Add(QStringLiteral("A"), QStringLiteral("A"), {}, 10, 0, true);
    ASSERT_TRUE(layout.SaveToFile(QStringLiteral("x.glo")));
    // 154 bytes is the one record, and the FEASTORA folder was made under real/A.
    EXPECT_EQ(testkit::TempFolders::readFile(root + QStringLiteral("/real/A/FEASTORA/x.glo")).size(), 154);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/A")));
}

// The column collection on its own, without a view or the fixture.
TEST(LayoutColumns, IndexMovesClampAndChangedFollowsWidthAndVisibility)
{
    clsView layout;
    clsColumns &cols = layout.Columns();
    int changed = 0;
    // Changed counts each notification the collection raises.
    cols.Changed = [&] { ++changed; };
    for (const char *name : {"A", "B", "C", "D"})
        cols.Add(QString::fromLatin1(name), QString::fromLatin1(name), {}, 0, 0, true);
    EXPECT_EQ(changed, 0);  // width 0 and visible raise nothing
    // Lists each column's field name and Index in item order, from Item(1) to Item(Count()).
    const auto names = [&] {
        QString s;
        for (int i = 1; i <= cols.Count(); ++i)
            s += cols.Item(i).FieldName() + QString::number(cols.Item(i).Index());
        return s;
    };
    // Index 0 is below the first place, so C is clamped to 1 and the others shift down: C1A2B3D4.
    cols.Item(3).setIndex(0);
    EXPECT_EQ(names(), QStringLiteral("C1A2B3D4"));
    // Item 2 is now A; 99 is clamped to the last place, 4, giving C1B2D3A4.
    cols.Item(2).setIndex(99);
    EXPECT_EQ(names(), QStringLiteral("C1B2D3A4"));
    changed = 0;
    // Setting the same width twice raises Changed once, and hiding raises it once more, for 2.
    cols.Item(1).setWidth(40);
    cols.Item(1).setWidth(40);
    cols.Item(1).setVisible(false);
    EXPECT_EQ(changed, 2);
    EXPECT_TRUE(cols.Item(1).IsDirty());
    // The caption " c " matches the existing C once trimmed and compared without case, so Add
    // throws AppError and adds nothing.
    EXPECT_THROW(cols.Add(QStringLiteral("E"), QStringLiteral(" c "), {}, 0, 0, true), AppError);
    EXPECT_EQ(cols.Count(), 4);
}

TEST_F(LayoutTest, EveryListHeadingShowsItsWholeCaptionAndWideEnoughDesignsStay)
{
    // One factory per list view; each is built without being displayed, so the widths checked are
    // those set at construction.
    const std::function<ListViewBase *()> views[] = {
        [] { return new frmAccounts; },   [] { return new frmContacts; },    [] { return new frmEmployees; },
        [] { return new frmEvents; },     [] { return new frmReceivables; }, [] { return new frmReportsList; },
        [] { return new frmSelections; }, [] { return new frmTasks; },       [] { return new frmVenues; },
    };
    for (const auto &make : views) {
        std::unique_ptr<ListViewBase> view(make());
        for (DataGrid *grid : view->findChildren<DataGrid *>()) {
            const QHeaderView *header = grid->view()->header();
            // The header draws a margin on each side of the caption, so two margins are added to
            // the text's width.
            const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 0; c < grid->ColumnCount(); ++c) {
                const DataGridColumn column = grid->Column(c);
                // On failure the message names the view and the caption.
                EXPECT_GE(column.width, header->fontMetrics().horizontalAdvance(column.caption) + margins)
                    << view->objectName().toStdString() << " " << column.caption.toStdString();
            }
        }
    }
    // Designed widths the headings fit in are kept.
    frmVenues venues;
    const DataGrid *grid = venues.Pane()->grid();
    // Widths that already fit their headings are not changed.
    EXPECT_EQ(grid->Column(grid->ColumnIndex(QStringLiteral("VenueName"))).width, 180);
    EXPECT_EQ(grid->Column(grid->ColumnIndex(QStringLiteral("ContactName"))).width, 200);
}

// A phone column shows the whole formatted phone with its extension, and an amount column the
// largest amount the library takes.
TEST_F(LayoutTest, APhoneOrAmountColumnShowsItsLongestTextWhole)
{
    // Every digit of the number and of the extension: the widest text the phone format gives.
    const QString phone = QStringLiteral("888888888888888");
    // The employee row gives the Employees list the longest phone text.
    db().execute(QStringLiteral("INSERT INTO Employees (FirstName, LastName, Phone1) VALUES ('Wanda', 'Wide', ?)"),
                 {phone});
    // The events view shows the coming month.
    db().execute(QStringLiteral("INSERT INTO Events (EventName, EventDate, ContactPhone1) VALUES ('Gala', ?, ?)"),
                 {QDateTime(Clock::today(), QTime(0, 0)), phone});
    // The venue row takes the largest rental fee the venue class allows.
    db().execute(QStringLiteral("INSERT INTO Venues (VenueName, RentalFee) VALUES ('Great Hall', ?)"),
                 {clsVenue::kMaxRentalFee});
    const struct {
        std::function<ListViewBase *()> make;
        QString field;
        QString shown;
    } cases[] = {
        {[] { return new frmEmployees; }, QStringLiteral("Phone1"), QStringLiteral("(888) 888 - 8888 - ext. 88888")},
        {[] { return new frmEvents; }, QStringLiteral("ContactPhone1"), QStringLiteral("(888) 888 - 8888 ext. 88888")},
        {[] { return new frmVenues; }, QStringLiteral("RentalFee"), QStringLiteral("$100,000.00")},
    };
    for (const auto &c : cases) {
        std::unique_ptr<ListViewBase> view(c.make());
        view->resize(1400, 500);
        view->Display(&host);
        DataGrid *grid = view->findChild<DataGrid *>();
        ASSERT_NE(grid, nullptr);
        const int column = grid->ColumnIndex(c.field);
        const QAbstractItemView *cells = grid->view();  // the view's own measure of its cells
        const QModelIndex cell = cells->model()->index(0, column);
        // The cell must show the full formatted value first, otherwise the width check below would
        // measure a shorter string.
        ASSERT_EQ(cell.data().toString(), c.shown) << c.field.toStdString();
        // sizeHintForColumn is the width the view needs for the widest cell it holds, and the
        // column must be at least that wide.
        EXPECT_GE(grid->Column(column).width, cells->sizeHintForColumn(column)) << c.field.toStdString();
        view->Unload();
    }
}
