/*
 * Tests DataGrid and its DataGridModel over a provider that supplies values record by record. The
 * cases cover lazy reads for the first screen, typed and stable sorting, grouping into a separate
 * group model, filters, removal, selection order, columns, preview lines, mouse signals and row
 * drags. Rows generates records of key, name, date, amount and status, and counts value and
 * preview requests so the tests can bound how much the grid reads. GridFixture::make builds the
 * four columns and opens the data set, and it must run before a fixture test touches grid or rows.
 * While a TesterWatch lives, it turns Qt model-tester warnings into test failures.
 */
#include "platform/controls/DataGrid.h"
#include "platform/controls/KeyedTree.h"
#include "platform/runtime/Currency.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/UserActions.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <numeric>

namespace {

// Rows of a view: key, name, date, amount, status; counts the grid's questions.
class Rows : public DataGridProvider {
public:
    // Record i, counting from 0, gets key i + 1, a name with i zero-padded to six digits, a date i
    // % 3 days after a base day, an amount of (i * 7919) % 1000 / 4, and a status cycling Booked,
    // Proposal, Executed. For i = 1: 7919 % 1000 = 919, and 919 / 4 = 229.75.
    explicit Rows(int count)
    {
        for (int i = 0; i < count; ++i)
            rows.push_back({i + 1, QStringLiteral("Name %1").arg(i, 6, 10, QLatin1Char('0')),
                            QDateTime(QDate(2026, 9, 30).addDays(i % 3), QTime(0, 0)),
                            QVariant::fromValue(Currency::fromDouble((i * 7919) % 1000 / 4.0)),
                            QString::fromLatin1(i % 3 == 0 ? "Booked" : (i % 3 == 1 ? "Proposal" : "Executed"))});
    }
    // Grid column c reads field c + 1, because field 0 is the key. Each read is counted in the
    // mutable counter, since the method is const.
    QVariant recordValue(int record, int column) const override
    {
        ++asked;
        return rows.at(size_t(record)).at(column + 1);
    }
    QVariant recordKey(int record) const override { return rows.at(size_t(record)).at(0); }
    QString recordPreview(int record) const override
    {
        ++previews;
        return QStringLiteral("notes of ") + rows.at(size_t(record)).at(1).toString();
    }
    // Erasing by position shifts every later record down by one, so the positions in removed are
    // only meaningful in the order they arrived.
    void recordRemoved(int record) override
    {
        removed.push_back(record);
        rows.erase(rows.begin() + record);
    }
    std::vector<QVariantList> rows;
    std::vector<int> removed;
    mutable qint64 asked = 0;
    mutable qint64 previews = 0;
};

struct GridFixture : ::testing::Test {
    void make(int count)
    {
        // The fixture owns both objects; the provider is handed to the grid as a raw pointer.
        rows = std::make_unique<Rows>(count);
        grid = std::make_unique<DataGrid>();
        grid->AddColumn({QStringLiteral("Name"), QStringLiteral("Name"), 120, true, 0, {}, 20});
        grid->AddColumn(
            {QStringLiteral("EventDate"), QStringLiteral("Date"), 100, true, 1, QStringLiteral("mm/dd/yyyy"), 20});
        grid->AddColumn({QStringLiteral("Amount"), QStringLiteral("Amount"), 90, true, 1, {}, 20});
        grid->AddColumn({QStringLiteral("Status"), QStringLiteral("Status"), 100, true, 0, {}, 20});
        grid->SetProvider(rows.get());
        grid->resize(700, 400);
        // Opened after the provider and columns are set, with one row per record.
        grid->OpenDataSet(count);
    }
    // Reads the key role from column 0 of the flat model, whatever the current sort order is.
    QVariant keyAtRow(int row) const { return grid->model()->index(row, 0).data(DataGridModel::kKeyRole); }
    std::unique_ptr<Rows> rows;
    std::unique_ptr<DataGrid> grid;
};

// The model tester's complaints arrive as warnings; any of them fails the test.
struct TesterWatch {
    TesterWatch()
    {
        s_failures = 0;
        // Installs the handler and keeps the previous one, which the destructor puts back. The
        // static count starts again at zero for each watch.
        m_old = qInstallMessageHandler(&TesterWatch::handler);
    }
    ~TesterWatch() { qInstallMessageHandler(m_old); }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Only non-debug messages whose category contains "modeltester" count as failures;
        // everything else is ignored.
        if (type != QtDebugMsg && QByteArray(context.category ? context.category : "").contains("modeltester")) {
            ++s_failures;
            ADD_FAILURE() << text.toStdString();
        }
    }
    static inline int s_failures = 0;
    QtMessageHandler m_old;
};

}  // namespace

TEST_F(GridFixture, AHundredThousandRowsFillAndTheFirstScreenAsksOnlyForWhatItShows)
{
    make(100000);
    EXPECT_EQ(grid->RecordCount(), 100000);
    EXPECT_EQ(grid->model()->rowCount(), 100000);
    // The count is reset after make, so only the reads caused by showing and painting are counted.
    rows->asked = 0;
    grid->show();
    QApplication::processEvents();
    // grab() forces a paint, so the visible cells are actually read.
    grid->grab();
    // The first screen: a few dozen rows of four columns, never the whole list.
    EXPECT_GT(rows->asked, 0);
    // A screen of a few dozen rows of four columns stays far below 4 x 400 reads.
    EXPECT_LT(rows->asked, 4 * 400);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("09/30/2026"));
    // Record 0's amount shows as "0" and record 1's as "229.75", as traced in the constructor.
    // Amounts are right-aligned.
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("0"));
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QStringLiteral("229.75"));
    EXPECT_EQ(grid->model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
}

TEST_F(GridFixture, SortingGoesByTypedValueBothWays)
{
    make(100000);
    grid->SortBy(1, Qt::DescendingOrder);  // dates: 10/2 before 10/1 before 9/30, whatever the text says
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("10/02/2026"));
    // Records with i % 3 == 0 fall on the base day, so under a descending sort they come last.
    EXPECT_EQ(grid->model()->index(99999, 1).data().toString(), QStringLiteral("09/30/2026"));
    grid->SortBy(2, Qt::AscendingOrder);
    // Every generated amount is at least 0, so -1 lies below all of them.
    Currency last = Currency::fromDouble(-1);
    for (int row = 0; row < 100000; row += 997) {
        // Qt::UserRole returns the typed Currency, not the text shown.
        const Currency c = grid->model()->index(row, 2).data(Qt::UserRole).value<Currency>();
        EXPECT_FALSE(c < last) << row;
        last = c;
    }
    // A stable sort: equal amounts keep the earlier order.
    grid->SortBy(0, Qt::AscendingOrder);
    // The names are zero-padded, so sorting them as text follows key order, from 1 up to 100000.
    EXPECT_EQ(keyAtRow(0).toInt(), 1);
    EXPECT_EQ(keyAtRow(99999).toInt(), 100000);
}

TEST(DataGridValues, CompareByKindNotByText)
{
    const QVariant sept(QDateTime(QDate(2026, 9, 30), QTime(0, 0)));
    const QVariant oct(QDateTime(QDate(2026, 10, 1), QTime(0, 0)));
    struct Case {
        QVariant a, b;
        int sign;
    };
    // Dates, numbers and amounts compare by value. Text ignores case, so "apple" sorts before
    // "Banana" and SMITH equals smith. An invalid value sorts before text, and a null string
    // equals an invalid value.
    const Case cases[] = {
        {sept, oct, -1},
        {QVariant(9), QVariant(10), -1},
        {QVariant::fromValue(Currency::fromDouble(9.5)), QVariant::fromValue(Currency::fromDouble(10)), -1},
        {QVariant(QStringLiteral("apple")), QVariant(QStringLiteral("Banana")), -1},
        {QVariant(), QVariant(QStringLiteral("a")), -1},
        {QVariant(QString()), QVariant(), 0},
        {QVariant(QStringLiteral("SMITH")), QVariant(QStringLiteral("smith")), 0},
    };
    for (const Case &c : cases) {
        const int r = compareGridValues(c.a, c.b);
        // Only the sign is compared, and the reversed call must give the opposite sign.
        EXPECT_EQ(r < 0 ? -1 : r > 0 ? 1 : 0, c.sign) << c.a.toString().toStdString();
        const int back = compareGridValues(c.b, c.a);
        EXPECT_EQ(back < 0 ? -1 : back > 0 ? 1 : 0, -c.sign);
    }
}

// One column of values; its texts kept as UTF-8 and handed out in place, as a view over a
// snapshot does.
class KeptTexts : public DataGridProvider {
public:
    // Keeps UTF-8 bytes for string values and an empty array in every other slot, one entry per
    // record.
    explicit KeptTexts(QVariantList v) : values(std::move(v))
    {
        for (const QVariant &x : values)
            utf8.push_back(x.typeId() == QMetaType::QString ? x.toString().toUtf8() : QByteArray());
    }
    QVariant recordValue(int record, int) const override
    {
        ++asked;
        return values.at(record);
    }
    // Returns false for non-strings so the model must fall back to recordValue. For strings it
    // points into bytes the provider keeps for its whole life.
    bool recordText(int record, int, QUtf8StringView *text) const override
    {
        if (values.at(record).typeId() != QMetaType::QString)
            return false;
        *text = QUtf8StringView(utf8[size_t(record)]);
        return true;
    }
    // The key is the record's position.
    QVariant recordKey(int record) const override { return record; }
    void recordRemoved(int) override {}
    QVariantList values;
    std::vector<QByteArray> utf8;
    mutable int asked = 0;
};

TEST(DataGridValues, TextsReadInPlaceSortAsTheirValues)
{
    const QVariant sept(QDateTime(QDate(2026, 9, 30), QTime(0, 0)));
    const QVariantList values = {QStringLiteral("apple"),
                                 QStringLiteral("Banana"),
                                 QString(),
                                 QVariant(),
                                 QStringLiteral("APPLE"),
                                 QStringLiteral("a_b"),
                                 QStringLiteral("A[b"),
                                 QStringLiteral("ab"),
                                 QStringLiteral("\u00c9clair"),
                                 QStringLiteral("\u00e9clair"),
                                 QStringLiteral("eclair"),
                                 QStringLiteral("Zoo"),
                                 QStringLiteral("stra\u00dfe"),
                                 QStringLiteral("strasse"),
                                 12,
                                 QVariant::fromValue(Currency::fromDouble(3.5)),
                                 sept,
                                 QStringLiteral("10"),
                                 QStringLiteral("apple "),
                                 QStringLiteral("Apple"),
                                 QString(QLatin1String("")),
                                 QStringLiteral("~tilde"),
                                 QStringLiteral("{brace")};
    const int n = int(values.size());
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        // What the grid gave before texts were read in place: the values compared, a stable sort.
        std::vector<int> expected(static_cast<size_t>(n));
        std::iota(expected.begin(), expected.end(), 0);
        // Positions are sorted stably by compareGridValues, so ties keep their input order in both
        // directions.
        std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) {
            const int c = compareGridValues(values[x], values[y]);
            return order == Qt::DescendingOrder ? c > 0 : c < 0;
        });
        KeptTexts rows(values);
        DataGridModel model;
        model.addColumn({QStringLiteral("Name"), QStringLiteral("Name"), 120, true, 0, {}, 20});
        model.setProvider(&rows);
        model.openDataSet(n);
        // Counting starts here: the invalid value, 12, the amount and the date, plus the three
        // texts with non-ASCII letters, make 7.
        rows.asked = 0;
        model.sort(0, order);
        EXPECT_EQ(model.order(), expected) << order;
        // Only the values that are no plain-ASCII text were asked for.
        EXPECT_EQ(rows.asked, 7) << order;
        if (order == Qt::AscendingOrder) {
            // The ascending order must also come back from orderedBy with column 0.
            EXPECT_EQ(model.orderedBy({0}), expected);
        }
    }
}

TEST_F(GridFixture, GroupingMakesUnselectableGroupRowsAndUngroupingGivesTheFlatListBack)
{
    make(100000);
    grid->SetGroupPanelVisible(true);
    // Grouping by Status switches the view to the group model, which has one top-level row per
    // distinct status.
    grid->GroupBy(3);
    QAbstractItemModel *shown = grid->view()->model();
    ASSERT_EQ(shown, grid->groupModel());
    ASSERT_EQ(shown->rowCount(), 3);
    QStringList captions;
    int total = 0;
    for (int g = 0; g < 3; ++g) {
        const QModelIndex group = shown->index(g, 0);
        EXPECT_TRUE(grid->IsGroupRow(group));
        EXPECT_FALSE(shown->flags(group) & Qt::ItemIsSelectable);
        captions << group.data().toString();
        total += shown->rowCount(group);
    }
    // The group captions are "field caption: value", sorted by value.
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("Status: Booked"), QStringLiteral("Status: Executed"),
                           QStringLiteral("Status: Proposal")}));
    EXPECT_EQ(total, 100000);
    EXPECT_TRUE(grid->view()->header()->isSectionHidden(3));  // the grouped column stands in the panel
    // The grouped column stays visible in its own settings. Its panel button is named cmdGroup_
    // followed by the field name.
    EXPECT_TRUE(grid->Column(3).visible);
    EXPECT_TRUE(grid->groupPanel()->findChild<QPushButton *>(QStringLiteral("cmdGroup_Status")));

    // Selecting a group row selects nothing; a record under it can be selected.
    grid->view()->selectionModel()->select(shown->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid->SelectedCount(), 0);
    // The first record under the first group, Booked.
    const QModelIndex firstBooked = shown->index(0, 0, shown->index(0, 0));
    grid->SelectRecord(grid->groupModel()->recordOf(firstBooked));
    ASSERT_EQ(grid->SelectedCount(), 1);
    // Booked records have i % 3 == 0 and key i + 1, so their keys leave a remainder of 1 when
    // divided by 3.
    EXPECT_EQ(grid->SelectedKeys().front().toInt() % 3, 1);

    grid->UngroupAll();
    EXPECT_EQ(grid->view()->model(), grid->model());
    EXPECT_EQ(grid->view()->model()->rowCount(), 100000);
    EXPECT_FALSE(grid->view()->header()->isSectionHidden(3));
    // Ungrouping puts the flat model back in the view, and the record selected under the group is
    // still selected.
    EXPECT_EQ(grid->SelectedCount(), 1);  // the selection survives
}

TEST_F(GridFixture, AHeadingDroppedOnTheGroupPanelGroupsByIt)
{
    make(300);
    grid->SetGroupPanelVisible(true);
    QMimeData mime;
    // The column travels as its index in text; "1" is the Date column.
    mime.setData(QStringLiteral("application/x-feastora-grid-column"), QByteArray("1"));
    // The drop goes where the drag entered.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->groupPanel(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->groupPanel(), &drop);
    EXPECT_EQ(grid->GroupColumns(), std::vector<int>{1});
    // The three distinct dates give three groups.
    EXPECT_EQ(grid->view()->model()->rowCount(), 3);
    // A click on the column's button in the panel gives it back.
    auto *button = grid->groupPanel()->findChild<QPushButton *>(QStringLiteral("cmdGroup_EventDate"));
    ASSERT_TRUE(button);
    button->click();
    EXPECT_TRUE(grid->GroupColumns().empty());
}

TEST_F(GridFixture, RemovingSelectedRowsTellsTheViewHighestFirstAndKeepsKeysInStep)
{
    make(100000);
    // SelectRecord and SelectedRecords use record positions, so the descending sort does not
    // change which records they name.
    grid->SortBy(0, Qt::DescendingOrder);
    grid->SelectRecord(50000);
    grid->SelectRecord(10, true);
    grid->SelectRecord(99999, true);
    EXPECT_EQ(grid->SelectedRecords(), (std::vector<int>{50000, 10, 99999}));
    // Each key is the record position plus 1.
    EXPECT_EQ(grid->SelectedKeys(), (QVariantList{50001, 11, 100000}));
    grid->DeleteSelectedNodes();
    // Removal goes from the highest position down, so no removal shifts a record that is still
    // waiting to be removed.
    EXPECT_EQ(rows->removed, (std::vector<int>{99999, 50000, 10}));
    EXPECT_EQ(grid->RecordCount(), 99997);
    EXPECT_EQ(grid->model()->rowCount(), 99997);
    EXPECT_EQ(grid->SelectedCount(), 0);
    // Still sorted descending, with the keys of the records left.
    EXPECT_EQ(keyAtRow(0).toInt(), 99999);
    std::set<int> keys;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        keys.insert(keyAtRow(row).toInt());
    // No key is repeated, and none of the three removed keys is left.
    EXPECT_EQ(keys.size(), 99997u);
    EXPECT_FALSE(keys.count(11) || keys.count(50001) || keys.count(100000));
}

TEST_F(GridFixture, SelectionOrderIsTheOrderOfTheClicks)
{
    make(50);
    grid->show();
    QApplication::processEvents();
    testkit::clickRecord(grid.get(), 5);
    // With true, a click toggles that record and keeps the others selected; selection is listed in
    // click order, not record order.
    testkit::clickRecord(grid.get(), 2, true);
    testkit::clickRecord(grid.get(), 9, true);
    EXPECT_EQ(grid->SelectedRecords(), (std::vector<int>{5, 2, 9}));
    testkit::clickRecord(grid.get(), 2, true);  // off again
    EXPECT_EQ(grid->SelectedRecords(), (std::vector<int>{5, 9}));
    // A plain click replaces the whole selection.
    testkit::clickRecord(grid.get(), 3);
    EXPECT_EQ(grid->SelectedRecords(), std::vector<int>{3});
}

TEST_F(GridFixture, FiltersListDistinctValuesAndClear)
{
    make(3000);
    grid->SetFilteringEnabled(true);
    QListWidget *drop = grid->ShowFilterDropDown(3);
    ASSERT_TRUE(drop);
    QStringList items;
    for (int i = 0; i < drop->count(); ++i)
        items << drop->item(i)->text();
    // The list starts with "(All)", followed by the column's distinct values in sorted order.
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("(All)"), QStringLiteral("Booked"), QStringLiteral("Executed"),
                           QStringLiteral("Proposal")}));
    EXPECT_GE(drop->width(), 40);
    drop->itemClicked(drop->item(3));
    // Proposal is record i % 3 == 1, which is 1000 of the 3000 records.
    EXPECT_EQ(grid->model()->rowCount(), 1000);
    for (int row = 0; row < 1000; row += 99)
        EXPECT_EQ(grid->model()->index(row, 3).data().toString(), QStringLiteral("Proposal"));
    // Proposal records are exactly those one day after the base day, so all 1000 remain. The base
    // day then leaves nothing, because the filters combine.
    grid->SetFilter(1, QStringLiteral("10/01/2026"));
    EXPECT_EQ(grid->model()->rowCount(), 1000);  // i % 3 == 1 on both
    grid->SetFilter(1, QStringLiteral("09/30/2026"));
    EXPECT_EQ(grid->model()->rowCount(), 0);
    grid->ClearFilter();
    EXPECT_EQ(grid->model()->rowCount(), 3000);
    // Without filtering switched on there is no drop-down.
    grid->SetFilteringEnabled(false);
    EXPECT_EQ(grid->ShowFilterDropDown(3), nullptr);
}

TEST_F(GridFixture, FilterDropDownHoldsAtMostAThousandValuesTwelveRowsHigh)
{
    make(1500);
    grid->SetFilteringEnabled(true);
    QListWidget *drop = grid->ShowFilterDropDown(0);
    ASSERT_TRUE(drop);
    // The 1500 names are all distinct, so the list holds its limit of 1000 values plus "(All)".
    EXPECT_EQ(drop->count(), 1001);
    // The list is at most twelve rows high, plus its frame.
    EXPECT_LE(drop->height(), 12 * drop->sizeHintForRow(0) + 2 * drop->frameWidth());
    drop->close();
}

TEST_F(GridFixture, ColumnsByFieldNameWithPositionWidthAndVisibility)
{
    make(10);
    // The field name is matched without regard to case; an unknown name gives -1.
    EXPECT_EQ(grid->ColumnIndex(QStringLiteral("eventdate")), 1);
    EXPECT_EQ(grid->ColumnIndex(QStringLiteral("Nothing")), -1);
    grid->SetVisualIndex(3, 0);
    // Moving Status to visual position 0 shifts the other columns right but leaves their indexes
    // unchanged.
    EXPECT_EQ(grid->ColumnsInVisualOrder(), (std::vector<int>{3, 0, 1, 2}));
    grid->SetColumnWidth(0, 5);  // the minimum holds
    EXPECT_EQ(grid->Column(0).width, 20);
    grid->SetColumnWidth(2, 140);
    grid->SetColumnVisible(2, false);
    EXPECT_FALSE(grid->Column(2).visible);
    // A hidden column keeps its width, and showing it again restores that width in the header.
    EXPECT_EQ(grid->Column(2).width, 140);
    EXPECT_TRUE(grid->view()->header()->isSectionHidden(2));
    grid->SetColumnVisible(2, true);
    EXPECT_EQ(grid->view()->header()->sectionSize(2), 140);
}

TEST_F(GridFixture, TheCustomizeWindowHidesAndShowsColumns)
{
    make(10);
    // The hook stands in for the user when the window named frmColumnCustomize opens: it unticks
    // Date and closes. The ASSERTs only leave the lambda.
    ui::setModalHook(QStringLiteral("frmColumnCustomize"), [](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("lstColumns"));
        ASSERT_TRUE(list);
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("Date"));
        list->item(1)->setCheckState(Qt::Unchecked);
        w->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    });
    grid->ShowCustomizeWindow();
    // The hook is cleared so later windows of that name open normally.
    ui::setModalHook(QStringLiteral("frmColumnCustomize"), {});
    EXPECT_FALSE(grid->ColumnVisible(1));
}

TEST_F(GridFixture, NodesAtPointsTellGroupRowsFromRecords)
{
    make(5);
    grid->show();
    QApplication::processEvents();
    // Row 4 of the flat, unsorted model is record 4, whose key is 5.
    DataGridNode node = grid->NodeAt(grid->view()->visualRect(grid->model()->index(4, 0)).center());
    EXPECT_TRUE(node.valid);
    EXPECT_FALSE(node.isGroup);
    EXPECT_EQ(node.key.toInt(), 5);
    // A point below the last of the five rows hits no node.
    EXPECT_FALSE(grid->NodeAt(QPoint(5, grid->view()->viewport()->height() - 2)).valid);  // below the last row
    grid->GroupBy(3);
    QApplication::processEvents();
    node = grid->NodeAt(grid->view()->visualRect(grid->view()->model()->index(0, 0)).center());
    EXPECT_TRUE(node.valid && node.isGroup);
    // Grouped by Status, the first row is the Booked group, reported with its value.
    EXPECT_EQ(node.groupValue.toString(), QStringLiteral("Booked"));
}

TEST_F(GridFixture, PreviewLinesMakeRowsTallerAndAskTheViewForTheirText)
{
    make(100);
    grid->show();
    QApplication::processEvents();
    // The row height is measured before previews are switched on, to compare against.
    const int plain = grid->view()->visualRect(grid->model()->index(0, 0)).height();
    grid->SetAutoPreview(true);
    QApplication::processEvents();
    rows->previews = 0;
    grid->grab();
    EXPECT_GE(grid->view()->visualRect(grid->model()->index(0, 0)).height(), plain + 2 * grid->fontMetrics().height());
    EXPECT_GT(rows->previews, 0);
    // Preview text is asked for some rows but not for all 100.
    EXPECT_LT(rows->previews, 100);
}

TEST_F(GridFixture, MouseAndDoubleClickSignals)
{
    make(10);
    grid->show();
    QApplication::processEvents();
    QList<int> downs, ups;
    int doubles = 0;
    QObject::connect(grid.get(), &DataGrid::MouseDown, [&](int button, int, int, int) { downs << button; });
    QObject::connect(grid.get(), &DataGrid::MouseUp, [&](int button, int, int, int) { ups << button; });
    QObject::connect(grid.get(), &DataGrid::DblClick, [&] { ++doubles; });
    const QPoint at = grid->view()->visualRect(grid->model()->index(1, 0)).center();
    QTest::mouseClick(grid->view()->viewport(), Qt::RightButton, {}, at);
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, at);
    // Buttons are reported as numbers: 2 for the right button and 1 for the left.
    EXPECT_TRUE(downs.contains(2)) << downs.size();
    EXPECT_TRUE(downs.contains(1)) << downs.size();
    EXPECT_TRUE(ups.contains(2)) << ups.size();
    // Only the double click emits DblClick; the two single clicks before it do not.
    EXPECT_EQ(doubles, 1);
}

TEST_F(GridFixture, ModelTesterFindsNothingThroughSortGroupFilterAndRemoval)
{
    TesterWatch watch;
    make(600);
    // Both testers report in Warning mode, so their complaints reach the watch's handler.
    QAbstractItemModelTester flat(grid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester groups(grid->groupModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    grid->SortBy(2, Qt::DescendingOrder);
    grid->SelectRecord(3);
    grid->GroupBy(3);
    grid->GroupBy(1);
    grid->SortBy(0, Qt::AscendingOrder);
    grid->SetFilter(3, QStringLiteral("Booked"));
    grid->SelectRecord(0);
    grid->DeleteSelectedNodes();
    grid->Ungroup(3);
    grid->ClearFilter();
    grid->SelectRecord(7);
    grid->SelectRecord(8, true);
    grid->DeleteSelectedNodes();
    grid->UngroupAll();
    grid->CloseDataSet();
    grid->OpenDataSet(int(rows->rows.size()));
    // Three records were removed, one first and then two, so 600 - 3 = 597 reopen.
    EXPECT_EQ(grid->model()->rowCount(), 597);
    EXPECT_EQ(TesterWatch::s_failures, 0);
}

TEST_F(GridFixture, DraggedRowsGoOutAsTheirKeysInSelectionOrderWhenTheOwnerAllows)
{
    make(20);
    grid->show();
    QApplication::processEvents();
    bool allow = false;
    int ended = 0;
    QObject::connect(grid.get(), &DataGrid::DragEnded, [&] { ++ended; });
    // The callback is asked before a drag starts; allow stays false, so every drag is refused.
    grid->SetRowDrag([&] { return allow; });
    const auto rowCentre = [&](int row) { return grid->view()->visualRect(grid->model()->index(row, 0)).center(); };
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(7));
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(3));
    // Pressing one of the selected rows keeps the others selected, so that all of them can go.
    QTest::mousePress(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(7));
    EXPECT_EQ(grid->SelectedRecords(), (std::vector<int>{7, 3}));
    QTest::mouseRelease(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(7));
    // Record 3 is selected after 7, so the keys come out as 8 and then 4, one per line.
    grid->SelectRecord(3, true);
    std::unique_ptr<QMimeData> data(grid->SelectedRowsMimeData());
    EXPECT_EQ(QString::fromUtf8(data->data(KeyedTree::rowsMimeType())), QStringLiteral("8\n4"));
    grid->DragSelectedRows();  // refused: nothing starts, nothing ends
    EXPECT_EQ(ended, 0);
    grid->SetRowDrag({});
    // Clearing the callback switches dragging off in the view.
    EXPECT_FALSE(grid->view()->dragEnabled());
}
