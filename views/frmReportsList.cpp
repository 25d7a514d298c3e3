/*
 * Lists the report documents (types 4, 5, 7 and 8) in one grid, grouped by document type under
 * bold, underlined captions. The constructor builds the pane from reportsList and gives it a fixed
 * filter. LoadResultsGrid reloads through the base class, regroups the rows and makes the first
 * report current. Each change of the current record resets the Print menu state. A double-click
 * and the Print command both go through OpenSelected, which loads the current row's document and
 * runs the report editor on it.
 */
#include "views/frmReportsList.h"

#include "common/modCommon.h"
#include "ftora700/clsDocument.h"
#include "platform/runtime/Guard.h"
#include "views/ViewKit.h"

#include <QFont>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Pane settings: three columns keyed on DocumentId. Refresh uses rule On and Print uses rule
// NotNone; every other tool is Off.
ListPaneConfig reportsList()
{
    ListPaneConfig c;
    c.area = QStringLiteral("Reporting");
    c.source = QStringLiteral("Documents");
    c.keyField = QStringLiteral("DocumentId");
    c.keyCaption = QStringLiteral("Document I.D.");
    c.columns = {{QStringLiteral("DocumentType"), QStringLiteral("Document Type"), 82, true, 0, {}, 20},
                 {QStringLiteral("Description"), QStringLiteral("Description"), 200, true, 0, {}, 20},
                 {QStringLiteral("Details"), QStringLiteral("Details"), 600, true, 0, {}, 20}};
    using R = ToolRule;
    c.tools = WithoutPeopleTools({{QStringLiteral("New"), true, R::Off, false},
                                  {QStringLiteral("Edit"), true, R::Off, false},
                                  {QStringLiteral("Copy"), true, R::Off, false},
                                  {QStringLiteral("Delete"), true, R::Off, false},
                                  {QStringLiteral("Print"), true, R::NotNone, false},
                                  {QStringLiteral("Refresh"), true, R::On, false},
                                  {QStringLiteral("Grouping"), true, R::Off, false},
                                  {QStringLiteral("Filtering"), true, R::Off, false},
                                  {QStringLiteral("AutoPreview"), true, R::Off, false},
                                  {QStringLiteral("Customize"), true, R::Off, false}});
    return c;
}

}  // namespace

frmReportsList::frmReportsList(QWidget *parent)
    : ListViewBase(QStringLiteral("frmReportsList"), QStringLiteral("     Reports"), parent)
{
    m_contextMenu = false;
    ListPane *pane = AddPane(reportsList());
    body()->addWidget(pane->grid(), 1);
    // The filter takes no user input. Its ORDER BY puts each type's rows together, sorted by
    // description, so the groups keep that order.
    pane->BuildWhere = [] { return QStringLiteral("DocumentType IN (4, 5, 7, 8) ORDER BY DocumentType, Description"); };
    DataGrid *grid = pane->grid();
    // The caption comes from the group's value, wherever the user moved the column.
    grid->SetGroupCaptionHook(
        [](int, const QVariant &value, const QString &) { return GetDocumentTypeCaption(value.toInt()); });
    QFont font = grid->font();
    font.setPointSize(10);
    font.setBold(true);
    font.setUnderline(true);
    grid->SetGroupFont(font);
    // Every move of the current record, including onto a group row, recomputes whether Print is
    // enabled.
    connect(grid, &DataGrid::CurrentRecordChanged, this,
            vb::guard(QStringLiteral("frmReportsList.CurrentRowChanged"), [this] { CurrentRowChanged(); }));
}

QString frmReportsList::GetDocumentTypeCaption(int documentType)
{
    switch (documentType) {
    case 4:
        return QStringLiteral("Sales Reports");
    case 5:
        return QStringLiteral("Production Reports");
    case 7:
        return QStringLiteral("Other Reports");
    case 8:
        return QStringLiteral("Mailing Labels");
    default:
        return {};
    }
}

void frmReportsList::LoadResultsGrid()
{
    // The base class reloads the rows first. Ungrouping before GroupBy keeps any grouping left
    // from an earlier load from stacking with the new one.
    ListViewBase::LoadResultsGrid();
    DataGrid *grid = Pane()->grid();
    grid->SetGroupsExpanded(true);
    grid->UngroupAll();
    grid->GroupBy(grid->ColumnIndex(QStringLiteral("DocumentType")));
    // The first report of the first group is the current row.
    QAbstractItemModel *model = grid->view()->model();
    // model->index(0, 0) is the first group row, and its child (0, 0) is that group's first
    // report. On an empty list both indexes are invalid, so no record becomes current.
    const QModelIndex first = model->index(0, 0, model->index(0, 0));
    if (first.isValid())
        grid->SetCurrentRecord(grid->groupModel()->recordOf(first));
}

void frmReportsList::CurrentRowChanged()
{
    // Print is enabled only when the permission is not 3 and a report row is current; group rows
    // give a record below 0. Without a host nothing is reported.
    if (Host())
        Host()->SetMenuItemStates(QStringLiteral("Print"), Permission() != 3 && Pane()->grid()->CurrentRecord() >= 0,
                                  true);
}

void frmReportsList::DoubleClicked(ListPane *pane)
{
    OpenSelected(pane);
}

void frmReportsList::OpenSelected(ListPane *pane)
{
    // Permission level 3 blocks opening a report, whether by double-click or by Print.
    if (Permission(pane) == 3)
        return;
    const int record = pane->grid()->CurrentRecord();
    if (record < 0)
        return;  // no report row is current (an empty list, or a group row)
    auto document = views::LoadRecord<clsDocument>(pane->recordKey(record).toLongLong());
    views::RunEditor(QStringLiteral("frmReports"), this, document);
}

bool frmReportsList::PrintItem()
{
    OpenSelected(Pane());
    // Print opens the report the same way a double-click does.
    return false;
}
