/*
 * Tests the reports list, a tree of documents grouped under captions by document type, where
 * double-clicking a report opens it in the form registered as frmReports. SetUp replaces the
 * Documents rows with nine of known types and registers a test dialog that records each
 * description it is asked to open. The view is shown and events are processed before the tests
 * measure rows on screen.
 */
#include "tests/views/ViewsFixture.h"

#include "common/clsIObjectDialog.h"
#include "ftora700/clsDocument.h"
#include "views/frmReportsList.h"

#include <QDialog>
#include <QTest>
#include <QTreeView>

namespace {

struct ReportDialog : QDialog, clsIObjectDialog<clsDocument> {
    // Static so the tests can read it after the dialog that added to it is gone; SetUp clears it.
    static inline QStringList opened;
    std::shared_ptr<clsDocument> document;
    void SetObject(std::shared_ptr<clsDocument> d) override { document = std::move(d); }
    int DoModal() override
    {
        opened << document->Description();
        // Returns right after recording, so no window is shown.
        return 0;
    }
};

class ReportsListTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        db().execute(QStringLiteral("DELETE FROM Documents"));
        // Only the five documents of types 4, 5, 7 and 8 end up listed, under four groups; types
        // 1, 2, 3 and 6 have no group here.
        const QList<QPair<int, QString>> docs = {{8, "Labels A"}, {4, "Sales B"},  {4, "Sales A"},
                                                 {5, "Prep"},     {7, "Misc"},     {1, "Sheet"},
                                                 {2, "Invoice"},  {3, "Proposal"}, {6, "Letter"}};
        for (const auto &[type, description] : docs)
            db().execute(QStringLiteral("INSERT INTO Documents (DocumentType, FileName, Description, Details) "
                                        "VALUES (?, ?, ?, 'details')"),
                         {type, description + QStringLiteral(".far"), description});
        ReportDialog::opened.clear();
        modForms::RegisterForm(QStringLiteral("frmReports"), [](QWidget *) -> QWidget * { return new ReportDialog; });
    }
    void TearDown() override
    {
        modForms::UnregisterForm(QStringLiteral("frmReports"));
        ViewsTest::TearDown();
    }
    std::unique_ptr<frmReportsList> open()
    {
        auto view = std::make_unique<frmReportsList>();
        view->resize(900, 500);
        view->Display(&host);
        view->show();
        // Lets the tree lay out its rows so visualRect gives real positions for the mouse clicks.
        QApplication::processEvents();
        return view;
    }
    QTreeView *tree(frmReportsList *view) { return view->Pane()->grid()->view(); }
};

}  // namespace

TEST_F(ReportsListTest, GroupedByTypeInOrderWithTheirCaptions)
{
    auto view = open();
    QAbstractItemModel *m = tree(view.get())->model();
    ASSERT_EQ(m->rowCount(), 4);
    QStringList groups, firsts;
    for (int g = 0; g < 4; ++g) {
        groups << m->index(g, 0).data().toString();
        // The first child row of each group, read in column 1, is that group's first description.
        firsts << m->index(0, 1, m->index(g, 0)).data().toString();
    }
    EXPECT_EQ(groups, (QStringList{"Sales Reports", "Production Reports", "Other Reports", "Mailing Labels"}));
    // Sales A comes before Sales B although it was inserted after it.
    EXPECT_EQ(firsts, (QStringList{"Sales A", "Prep", "Misc", "Labels A"}));
    EXPECT_EQ(view->Pane()->RecordCount(), 5);
    // Group rows are drawn with underlined text.
    EXPECT_TRUE(m->index(0, 0).data(Qt::FontRole).value<QFont>().underline());
    const int current = view->Pane()->grid()->CurrentRecord();
    ASSERT_GE(current, 0);
    EXPECT_EQ(view->Pane()->recordValue(current, 1).toString(), QStringLiteral("Sales A"));
    EXPECT_EQ(part<QLabel>(view.get(), "lblTitle")->text(), QStringLiteral("     Reports"));
}

TEST_F(ReportsListTest, ADoubleClickOnAReportRunsItOnAGroupRowNothingAlsoWithDetailsFirst)
{
    // The user put "Details" first; the groups still go by document type.
    auto view = open();
    DataGrid *g = view->Pane()->grid();
    // Details is moved to the first visual place before a refresh, which must not change what the
    // rows group by.
    g->SetVisualIndex(g->ColumnIndex(QStringLiteral("Details")), 0);
    view->RefreshView();
    QApplication::processEvents();
    QAbstractItemModel *m = tree(view.get())->model();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("Production Reports"));
    QWidget *viewport = tree(view.get())->viewport();
    // Row 3 is the Mailing Labels group row, and a double-click there opens nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, tree(view.get())->visualRect(m->index(3, 0)).center());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, tree(view.get())->visualRect(m->index(3, 0)).center());
    EXPECT_TRUE(ReportDialog::opened.isEmpty());
    // The first child of Production Reports is Prep.
    const QRect report = tree(view.get())->visualRect(m->index(0, 1, m->index(1, 0)));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, report.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, report.center());
    EXPECT_EQ(ReportDialog::opened, QStringList{"Prep"});
    // No context menu in this view.
    QTest::mouseClick(viewport, Qt::RightButton, {}, report.center());
    EXPECT_EQ(host.popups, 0);
}

TEST_F(ReportsListTest, PrintWithoutACurrentReportDoesNothing)
{
    db().execute(QStringLiteral("DELETE FROM Documents"));
    auto view = open();
    // With no documents there is no current report, so PrintItem has nothing to open.
    EXPECT_EQ(view->Pane()->RecordCount(), 0);
    view->PrintItem();
    EXPECT_TRUE(ReportDialog::opened.isEmpty());
}
