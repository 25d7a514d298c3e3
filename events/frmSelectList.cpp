/*
 * Offers a sortable list of accounts, events or venues, chosen by ListType, and returns the picked
 * record's number in SelectedKey. SetupForm builds a query for the type, and LoadList turns it
 * into rows. Field 1 becomes the row key with a '*' appended, field 2 the first column, and each
 * later field a sub-item formatted by its own format. OK, or a double click on a row, reads the
 * number back from the key and closes with 1; Cancel closes with 2.
 */
#include "events/frmSelectList.h"

#include "common/modCommon.h"
#include "ftora700/clsQuery.h"
#include "platform/controls/KeyedListView.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OkCancelRow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmSelectList::frmSelectList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectList"));
    setWindowTitle(QStringLiteral("Generic Select List"));
    lvwSelect = new KeyedListView(this);
    lvwSelect->setObjectName(QStringLiteral("lvwSelect"));
    const ui::OkCancelRow buttons = ui::okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvwSelect);
    layout->addLayout(buttons.layout);
    resize(560, 320);
    setTabOrder(lvwSelect, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSelectList.cmdOK"), [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSelectList.cmdCancel"), [this] { cmdCancel_Click(); }));
    connect(lvwSelect, &KeyedListView::ColumnClick, this,
            vb::guard(QStringLiteral("frmSelectList.lvwSelect_ColumnClick"),
                      [this](int column) { lvwSelect_ColumnClick(column); }));
    connect(lvwSelect, &KeyedListView::MouseDown, this, [this](int, int, int x, int y) {
        m_mouseX = x;
        m_mouseY = y;
    });
    connect(lvwSelect, &KeyedListView::DblClick, this,
            vb::guard(QStringLiteral("frmSelectList.lvwSelect_DblClick"), [this] { lvwSelect_DblClick(); }));
}

int frmSelectList::DoModal()
{
    // Reset on each run, so only a successful OK reports 1.
    m_result = 2;
    SetupForm();
    ui::runModal(this);
    return m_result;
}

void frmSelectList::SetupForm()
{
    clsQuery query;
    // ListType and Criteria are read here, so they must be set before DoModal; only the Events
    // query applies Criteria.
    switch (ListType) {
    case Accounts:
        setWindowTitle(QStringLiteral("Select Account"));
        // The primary contact comes from the saved query the source joins.
        query.setSource(QStringLiteral(" Accounts LEFT JOIN qryGetPrimaryContacts ON Accounts.AccountNum = "
                                       "qryGetPrimaryContacts.AccountNum"));
        // The left join keeps accounts that have no primary contact, with empty contact columns.
        query.Fields().Add(QStringLiteral("Accounts.AccountNum"), QStringLiteral("Account Number"));
        query.Fields().Add(QStringLiteral("AccountName"), QStringLiteral("Account Name"));
        query.Fields().Add(QStringLiteral("AccountID"), QStringLiteral("Account I.D."));
        query.Fields().Add(QStringLiteral("qryGetPrimaryContacts.FirstName & ' ' & qryGetPrimaryContacts.LastName AS "
                                          "ContactName"),
                           QStringLiteral("Contact Name"));
        // Shown as the account lists show the contact's phone.
        query.Fields().Add(QStringLiteral("qryGetPrimaryContacts.Phone1"), QStringLiteral("Contact Phone"),
                           QStringLiteral("!(@@@) @@@ - @@@@ ext. @@@@@"));
        break;
    case Events:
        setWindowTitle(QStringLiteral("Select Event"));
        query.setSource(QStringLiteral("Events"));
        query.setWhere(Criteria);
        query.Fields().Add(QStringLiteral("EventNum"), QStringLiteral("Event Number"));
        query.Fields().Add(QStringLiteral("EventName"), QStringLiteral("Event Name"));
        query.Fields().Add(QStringLiteral("EventDate"), QStringLiteral("Event Date"), QStringLiteral("mm/dd/yyyy"));
        query.Fields().Add(QStringLiteral("Status"), QStringLiteral("Status"));
        // A last argument of 1 right-aligns the column, as LoadList maps Alignment() 1 to
        // Qt::AlignRight.
        query.Fields().Add(QStringLiteral("EstCount"), QStringLiteral("Est. Count"), {}, 1);
        query.Fields().Add(QStringLiteral("GtyCount"), QStringLiteral("Gty Count"), {}, 1);
        // The comma only between two names; a nameless contact shows an empty cell.
        query.Fields().Add(
            QStringLiteral("IIf(ContactLastName > '' And ContactFirstName > '', ContactLastName & ', ' & "
                           "ContactFirstName, ContactLastName & ContactFirstName) AS Contact"),
            QStringLiteral("Contact"));
        break;
    case Venues:
        // Venues have no active flag: every venue is offered.
        setWindowTitle(QStringLiteral("Select Venue"));
        query.setSource(QStringLiteral("Venues"));
        query.Fields().Add(QStringLiteral("VenueNum"), QStringLiteral("Venue Number"));
        query.Fields().Add(QStringLiteral("VenueName"), QStringLiteral("Venue Name"));
        query.Fields().Add(QStringLiteral("RentalFee"), QStringLiteral("Rental Fee"), QStringLiteral("currency"), 1);
        query.Fields().Add(QStringLiteral("SeatedCapacity"), QStringLiteral("Seated Cap."), QStringLiteral("#,###"), 1);
        query.Fields().Add(QStringLiteral("StandingCapacity"), QStringLiteral("Standing Cap."), QStringLiteral("#,###"),
                           1);
        break;
    // An unknown type shows an empty list with OK disabled, so only Cancel or the close box ends
    // it, with 2.
    default:
        setWindowTitle(QStringLiteral("Generic Select List"));
        lvwSelect->ClearItems();
        lvwSelect->ClearColumnHeaders();
        cmdOK->setEnabled(false);
        return;
    }
    LoadList(query);
    // OK is offered only when the query returned rows.
    cmdOK->setEnabled(lvwSelect->ListItemCount() > 0);
}

void frmSelectList::LoadList(clsQuery &query)
{
    lvwSelect->ClearItems();
    lvwSelect->ClearColumnHeaders();
    const clsQueryFields &fields = query.Fields();
    // Headings start at field 2 because field 1 is only the key, so the five Venues fields give
    // four columns.
    for (int i = 2; i <= fields.Count(); ++i)
        lvwSelect->AddColumnHeader(fields.Item(i).DisplayName(), 0,
                                   fields.Item(i).Alignment() == 1 ? Qt::AlignRight : Qt::AlignLeft);
    // Headings stay even when the query does not open, leaving an empty list.
    if (!query.Open())
        return;
    while (!query.BOF() && !query.IsEOF()) {
        const QVariant key = fields.Item(1).Value();
        const QVariant text = fields.Item(2).Value();
        // The '*' after the key is dropped again by GetSelectedKey; a null first column shows
        // empty.
        const int row =
            lvwSelect->AddItem(key.toString() + QLatin1Char('*'), text.isNull() ? QString() : vb::Format(text));
        for (int i = 3; i <= fields.Count(); ++i) {
            const clsQueryField &f = fields.Item(i);
            const QVariant v = f.Value();
            QString shown;
            // Status, matched by field name in any case, shows the text GetEventStatusText gives
            // for its number instead of the stored value.
            if (f.FieldName().compare(QLatin1String("Status"), Qt::CaseInsensitive) == 0)
                shown = v.isNull() ? QString() : modCommon::GetEventStatusText(v.toInt());
            // An empty text shows as an empty cell, whatever the format.
            else if (!v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                shown = vb::Format(v, f.Format());
            // Field i goes to sub-item i - 2, so field 3 fills the second column.
            lvwSelect->SetSubItem(row, i - 2, shown);
        }
        query.MoveNext();
    }
    // Each column shows its heading and its widest text, the formatted phone among them.
    for (int c = 0; c < lvwSelect->ColumnHeaderCount(); ++c)
        lvwSelect->treeWidget()->resizeColumnToContents(c);
    // Index 1, the first row, is preselected so OK works without a click.
    if (lvwSelect->ListItemCount() > 0)
        lvwSelect->SetSelectedIndex(1);
}

qint64 frmSelectList::GetSelectedKey() const
{
    const int row = lvwSelect->SelectedIndex();
    // Index 0 means no row is selected, and the key is then 0.
    if (row == 0)
        return 0;
    const QString key = lvwSelect->ItemKey(row);
    int digits = 0;
    // A leading minus and the digits after it are read, so "-7*" gives -7, "12*" gives 12, and a
    // key without digits gives 0.
    while (digits < key.size() && (key.at(digits).isDigit() || (digits == 0 && key.at(0) == QLatin1Char('-'))))
        ++digits;
    return key.left(digits).toLongLong();
}

void frmSelectList::cmdOK_Click()
{
    SelectedKey = GetSelectedKey();
    // A key of 0 keeps the dialog open with result 2.
    if (SelectedKey == 0)
        return;
    m_result = 1;
    ui::endModal(this, 1);
}

void frmSelectList::cmdCancel_Click()
{
    m_result = 2;
    ui::endModal(this, 2);
}

void frmSelectList::lvwSelect_ColumnClick(int column)
{
    lvwSelect->SetSortKey(column - 1);
    // Each click flips the order, so clicking one column twice reverses it.
    lvwSelect->SetSortOrder(lvwSelect->SortOrder() == KeyedListView::SortAscending ? KeyedListView::SortDescending
                                                                                   : KeyedListView::SortAscending);
    lvwSelect->SetSorted(true);
}

void frmSelectList::lvwSelect_DblClick()
{
    // Only a double click whose pressed position hit a row counts as OK; the position is zeroed
    // afterwards.
    if (lvwSelect->ListItemCount() > 0 && lvwSelect->HitTest(m_mouseX, m_mouseY) > 0)
        cmdOK_Click();
    m_mouseX = 0;
    m_mouseY = 0;
}
