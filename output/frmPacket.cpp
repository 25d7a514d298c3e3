/*
 * Edits one document packet in a two-list dialog: available documents on the left, grouped under
 * red bold heading rows, and the packet's documents on the right in the order they were added.
 * SetObject must come before DoModal, which creates fresh collections, fills the left list through
 * LoadDocuments, then lets DisplayObject copy the packet's fields and documents into the right
 * list and drop them from the left. Add, Remove and double clicks all go through MoveItems, which
 * keeps m_colSelected matching the right list. OK writes name, description and a copy of
 * m_colSelected into the packet and ends the run with 1 only when no rule is broken.
 */
#include "output/frmPacket.h"

#include "common/modCommon.h"
#include "ftora700/clsPacket.h"
#include "platform/controls/ColumnList.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Named.h"
#include "platform/ui/OkCancelRow.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using ui::named;

namespace {

// Four columns (number, type, description, description again) with only column 2 visible; column 0
// is what IsHeading and MoveItems read, column 1 what AddAvailableRow sorts by. Extended selection
// lets several rows move in one step.
ColumnList *documentList(QWidget *parent, const char *name)
{
    auto *list = named(new ColumnList(parent), name);
    list->SetColumns(4);
    for (int i = 0; i < 4; ++i)
        list->SetColumnHidden(i, i != 2);
    list->SetTextColumn(2);
    list->SetMultiSelect(ColumnList::MultiSelectExtended);
    list->setMinimumSize(200, 220);
    return list;
}

QString documentRow(const clsDocument &d)
{
    // %3 appears twice, so the one description argument fills both the third and the fourth
    // column.
    return QStringLiteral("%1\t%2\t%3\t%3").arg(d.DocumentId()).arg(d.DocumentType()).arg(d.Description());
}

// Documents of these types are never offered; they are the same numbers frmReports lists as its
// report types.
bool isReport(int type)
{
    return type == 4 || type == 5 || type == 7 || type == 8;
}

}  // namespace

frmPacket::frmPacket(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPacket"));
    setWindowTitle(QStringLiteral("Document Packet"));
    txtPacketName = named(new QLineEdit(this), "txtPacketName");
    txtPacketDescription = named(new QLineEdit(this), "txtPacketDescription");
    alstAvailable = documentList(this, "alstAvailable");
    alstSelected = documentList(this, "alstSelected");
    cmdAdd = named(new QPushButton(this), "cmdAdd");
    cmdAdd->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    cmdAdd->setToolTip(QStringLiteral("Add"));
    cmdRemove = named(new QPushButton(this), "cmdRemove");
    cmdRemove->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    cmdRemove->setToolTip(QStringLiteral("Remove"));
    const ui::OkCancelRow buttons = ui::okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Packet Name:"), txtPacketName);
    fields->addRow(QStringLiteral("Packet Description:"), txtPacketDescription);
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Available Documents:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Selected Documents:"), this), 0, 2);
    lists->addWidget(alstAvailable, 1, 0);
    auto *move = new QVBoxLayout;
    move->addStretch(1);
    move->addWidget(cmdAdd);
    move->addWidget(cmdRemove);
    move->addStretch(1);
    lists->addLayout(move, 1, 1);
    lists->addWidget(alstSelected, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons.layout);
    resize(540, 400);

    // Each handler runs under vb::guard with the name "frmPacket.<name>", so a failure is reported
    // with that name.
    auto guarded = [this](const char *name, auto f) {
        return vb::guard(QStringLiteral("frmPacket.") + QString::fromLatin1(name), f);
    };
    connect(alstAvailable, &ColumnList::Click, this, guarded("alstAvailable_Click", [this] { alstAvailable_Click(); }));
    connect(alstSelected, &ColumnList::Click, this, guarded("alstSelected_Click", [this] { alstSelected_Click(); }));
    // Double-clicking a heading does nothing; otherwise every highlighted row moves, not only the
    // one clicked.
    connect(alstAvailable, &ColumnList::DblClick, this, guarded("alstAvailable_DblClick", [this] {
                const int row = alstAvailable->ListIndex();
                if (row >= 0 && !IsHeading(*alstAvailable, row))
                    MoveItems(alstAvailable, alstSelected);
            }));
    connect(alstSelected, &ColumnList::DblClick, this, guarded("alstSelected_DblClick", [this] {
                if (alstSelected->ListIndex() >= 0)
                    MoveItems(alstSelected, alstAvailable);
            }));
    connect(cmdAdd, &QPushButton::clicked, this, guarded("cmdAdd", [this] {
                if (alstAvailable->ListIndex() >= 0)
                    MoveItems(alstAvailable, alstSelected);
            }));
    connect(cmdRemove, &QPushButton::clicked, this, guarded("cmdRemove", [this] {
                if (alstSelected->ListIndex() >= 0)
                    MoveItems(alstSelected, alstAvailable);
                // After a removal, Remove stays usable only while the right list still has rows.
                cmdRemove->setEnabled(alstSelected->ListCount() > 0);
            }));
    connect(cmdOK, &QPushButton::clicked, this, guarded("cmdOK", [this] { cmdOK_Click(); }));
    // 2 is also the result DoModal presets, so anything that ends the run without OK reads as
    // cancelled.
    connect(cmdCancel, &QPushButton::clicked, this, guarded("cmdCancel", [this] { ui::endModal(this, 2); }));
}

void frmPacket::SetObject(std::shared_ptr<clsPacket> packet)
{
    m_objThis = std::move(packet);
}

// Results: 1 after an OK with no broken rules, 2 otherwise; m_objThis must already be set, since
// it is used at once.
int frmPacket::DoModal()
{
    ui::setModalResult(this, 2);
    // New collections on every run, so a second DoModal starts from the packet and not from the
    // last run's moves.
    m_colAll = std::make_shared<clsDocuments>();
    m_colSelected = std::make_shared<clsDocuments>();
    setWindowTitle((m_objThis->IsNew() ? QStringLiteral("New") : QStringLiteral("Edit"))
                   + QStringLiteral(" Document Packet"));
    txtPacketName->clear();
    txtPacketDescription->clear();
    LoadDocuments();
    // Both move buttons stay disabled until a click in one of the lists enables the matching one.
    cmdAdd->setEnabled(false);
    cmdRemove->setEnabled(false);
    DisplayObject();
    return ui::runModal(this);
}

bool frmPacket::IsHeading(const ColumnList &list, int row)
{
    // A row counts as a heading when column 0 reads as 0; toLongLong also gives 0 for text that is
    // not a number, so such a row is treated as a heading too.
    return list.ColText(row, 0).toLongLong() == 0;
}

void frmPacket::AddAvailableRow(const QString &row)
{
    // Sorted by type, then number: each heading (number 0) stands above its documents.
    const QStringList parts = row.split(QLatin1Char('\t'));
    const qint64 type = parts.value(1).toLongLong();
    const qint64 id = parts.value(0).toLongLong();
    // Inserts before the first row with a larger type, or the same type and a larger number, else
    // at the end. Example: adding number 12 of type 2 to rows (0,1), (5,1), (0,2), (9,2), (0,3)
    // stops at (0,3) and lands at index 4.
    int at = alstAvailable->ListCount();
    for (int i = 0; i < alstAvailable->ListCount(); ++i) {
        const qint64 t = alstAvailable->ColText(i, 1).toLongLong();
        const qint64 n = alstAvailable->ColText(i, 0).toLongLong();
        if (t > type || (t == type && n > id)) {
            at = i;
            break;
        }
    }
    alstAvailable->AddItem(row, at);
    // Only heading rows, number 0, are drawn red and bold.
    if (id == 0) {
        alstAvailable->SetItemForeColor(at, QColor(255, 0, 0));
        alstAvailable->SetItemBold(at, true);
    }
}

void frmPacket::LoadDocuments()
{
    try {
        alstAvailable->Clear();
        alstSelected->Clear();
        // Heading rows carry number 0, their type, the heading text and an empty fourth column; a
        // document whose type is none of 1, 2, 3 or 6 and not a report sorts in by type with no
        // heading above it.
        for (const auto &[type, heading] :
             {std::pair{1, "Event Sheets"}, std::pair{2, "Invoices"}, std::pair{3, "Proposals"}, std::pair{6, "Other"}})
            AddAvailableRow(QStringLiteral("0\t%1\t%2\t").arg(type).arg(QString::fromLatin1(heading)));
        m_colAll->Load(-1);
        for (const auto &d : *m_colAll)
            if (!isReport(d->DocumentType()))
                AddAvailableRow(documentRow(*d));
    } catch (...) {
        // On an error the dialog still opens, showing whatever rows were added before it.
        modCommon::ShowUnexpectedError(AppError::fromCurrent().number(), QStringLiteral("LoadDocuments"));
    }
}

void frmPacket::DisplayObject()
{
    txtPacketName->setText(m_objThis->Name());
    txtPacketDescription->setText(m_objThis->Description());
    // chosen collects the numbers to drop from the left list afterwards, walking backwards so each
    // removal does not shift rows still to be checked.
    QList<qint64> chosen;
    for (const auto &d : *m_objThis->Documents()) {
        alstSelected->AddItem(documentRow(*d));
        m_colSelected->Add(d);
        chosen << d->DocumentId();
    }
    // By number: two documents may share a description.
    for (int i = alstAvailable->ListCount() - 1; i >= 0; --i)
        if (!IsHeading(*alstAvailable, i) && chosen.contains(alstAvailable->ColText(i, 0).toLongLong()))
            alstAvailable->RemoveItem(i);
}

void frmPacket::MoveItems(ColumnList *source, ColumnList *target)
{
    // i advances only past rows that stay; after RemoveItem the next row has slid into index i.
    int i = 0;
    while (i < source->ListCount()) {
        if (!source->Selected(i) || IsHeading(*source, i)) {
            ++i;
            continue;
        }
        const QString row = source->List(i);
        const qint64 id = source->ColText(i, 0).toLongLong();
        // Rows going back left pass through AddAvailableRow so they return under their heading in
        // order; rows going right are appended, and that order becomes the packet's document
        // order.
        if (target == alstAvailable)
            AddAvailableRow(row);
        else
            target->AddItem(row);
        source->RemoveItem(i);
        if (source == alstAvailable) {
            // Moving right adds the m_colAll document with that number; when m_colAll has none,
            // the row still moves but m_colSelected gains nothing.
            if (m_colAll->ExistsDocumentId(id))
                m_colSelected->Add(m_colAll->ItemByDocumentId(id));
        } else {
            // Moving left drops only the first m_colSelected entry with that number; collection
            // positions run from 1 to Count.
            for (int p = 1; p <= m_colSelected->Count(); ++p)
                if (m_colSelected->Item(p)->DocumentId() == id) {
                    // The qualified name calls the Remove of ftora::Collection<clsDocument> with
                    // the position p.
                    m_colSelected->ftora::Collection<clsDocument>::Remove(p);
                    break;
                }
        }
    }
}

void frmPacket::alstAvailable_Click()
{
    // A click in one list disables the other list's button, so Add and Remove each act only on the
    // list clicked last.
    cmdRemove->setEnabled(false);
    const int row = alstAvailable->ListIndex();
    // Headings cannot be added.
    cmdAdd->setEnabled(row >= 0 && !IsHeading(*alstAvailable, row));
}

void frmPacket::alstSelected_Click()
{
    cmdAdd->setEnabled(false);
    cmdRemove->setEnabled(alstSelected->ListIndex() >= 0);
}

void frmPacket::cmdOK_Click()
{
    try {
        // A packet the table would refuse (no name) is listed here; the dialog stays open
        // with what was typed and the packet keeps its values.
        m_objThis->BeginEdit();
        m_objThis->setName(txtPacketName->text());
        m_objThis->setDescription(txtPacketDescription->text());
        // A new collection holding the same documents, so the packet does not share m_colSelected
        // with the dialog.
        auto documents = std::make_shared<clsDocuments>();
        for (const auto &d : *m_colSelected)
            documents->Add(d);
        m_objThis->setDocuments(documents);
        const auto rules = m_objThis->BrokenRules();
        // Only an empty rule list lets the run end with 1.
        if (rules->Count() > 0) {
            m_objThis->CancelEdit();
            modCommon::ShowBrokenRules(*rules);
            return;
        }
        ui::endModal(this, 1);
    } catch (...) {
        // Errors are reported by name and the dialog stays open.
        modCommon::HandleError(QStringLiteral("frmPacket.cmdOK"));
    }
}
