/*
 * Sets up the venues list: one pane over the Venues source keyed by VenueNum, with five columns,
 * money and count formats, Notes as the preview field and per-tool permission rules. Opening a
 * row, New and Copy go through shared view helpers, and opening and New use the "frmVenue" editor.
 */
#include "views/frmVenues.h"

#include "common/modCommon.h"
#include "ftora700/clsVenue.h"
#include "views/ViewKit.h"

#include <QVBoxLayout>

namespace {

ListPaneConfig venuesList()
{
    ListPaneConfig c;
    c.area = QStringLiteral("Venues");
    c.source = QStringLiteral("Venues");
    c.keyField = QStringLiteral("VenueNum");
    c.keyCaption = QStringLiteral("Venue #");
    c.previewField = QStringLiteral("Notes");
    c.layoutFile = QStringLiteral("venues.glo");
    c.deleteType = 6;
    c.columns = {
        {QStringLiteral("VenueName"), QStringLiteral("Venue Name"), 180, true, 0, {}, 20},
        {QStringLiteral("ContactName"), QStringLiteral("Contact"), 200, true, 0, {}, 20},
        {QStringLiteral("RentalFee"), QStringLiteral("Rental Fee"), 80, true, 1, QStringLiteral("$#,##0.00"), 20},
        {QStringLiteral("SeatedCapacity"), QStringLiteral("Seated Cap."), 80, true, 1, QStringLiteral("#,##0"), 20},
        {QStringLiteral("StandingCapacity"), QStringLiteral("Standing Cap."), 80, true, 1, QStringLiteral("#,##0"),
         20}};
    using R = ToolRule;
    // Edit is ruled by NotNone, while New, Copy and Delete share Level1. Print, Grouping and
    // Filtering are turned off.
    c.tools = WithoutPeopleTools({{QStringLiteral("New"), true, R::Level1, false},
                                  {QStringLiteral("Edit"), true, R::NotNone, true},
                                  {QStringLiteral("Copy"), true, R::Level1, true},
                                  {QStringLiteral("Delete"), true, R::Level1, true},
                                  {QStringLiteral("Print"), true, R::Off, false},
                                  {QStringLiteral("Refresh"), true, R::On, false},
                                  {QStringLiteral("Grouping"), true, R::Off, false},
                                  {QStringLiteral("Filtering"), true, R::Off, false},
                                  {QStringLiteral("AutoPreview"), true, R::On, false},
                                  {QStringLiteral("Customize"), true, R::On, false}});
    return c;
}

}  // namespace

frmVenues::frmVenues(QWidget *parent) : ListViewBase(QStringLiteral("frmVenues"), QStringLiteral("     Venues"), parent)
{
    body()->addWidget(AddPane(venuesList())->grid(), 1);
}

void frmVenues::OpenSelected(ListPane *pane)
{
    views::OpenSelectedRecord<clsVenue>(this, pane, QStringLiteral("frmVenue"));
}

bool frmVenues::NewItem()
{
    // The permission check comes first, so a refused New shows no wait cursor and opens no editor.
    if (!Allowed(QStringLiteral("New")))
        return false;
    try {
        // The wait cursor lives until the end of the try block, so it is released even when the
        // editor throws.
        ui::WaitCursor wait;
        views::EditAndReload(this, QStringLiteral("frmVenue"), std::make_shared<clsVenue>());
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmVenue.clsIChildForm_NewItem"));
    }
    // Returns false both after the editor and after a handled error.
    return false;
}

bool frmVenues::CopyItem()
{
    if (!Allowed(QStringLiteral("Copy")))
        return false;
    // Loads the first selected venue by key, copies it, and then reloads the list so the copy
    // appears.
    views::LoadRecord<clsVenue>(Pane()->FirstSelectedKey())->Copy();
    LoadResultsGrid();
    return true;
}
