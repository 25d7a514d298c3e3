/*
 * Implements clsPacket, a record over Packets whose children are an ordered list of documents
 * stored as rows in PacketDocuments, and clsPackets, the list of all packets keyed by number. A
 * packet keeps its current document list, a copy taken when an edit begins, and a copy of the
 * stored list together with its ids. The child hooks copy between these lists so a cancel can
 * return to either state, and dirtiness is decided by comparing ids. Save either applies the edit
 * or, after Delete, removes the link rows and the packet row in one transaction.
 */
#include "ftora700/clsPacket.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"

using ftora::FieldKind;

namespace {

// Builds a new list with the same entries in the same order, so later changes to one list's
// membership or order leave the other alone.
std::shared_ptr<clsDocuments> copyOf(const clsDocuments &documents)
{
    auto copy = std::make_shared<clsDocuments>();
    for (const auto &d : documents)
        copy->Add(d);
    return copy;
}

}  // namespace

clsPacket::clsPacket()
    : clsRecord(QStringLiteral("Packets"), QStringLiteral("PacketId"), QStringLiteral("packet"), {}),
      m_documents(std::make_shared<clsDocuments>()), m_storedDocuments(std::make_shared<clsDocuments>())
{
    defineFields({
        {QStringLiteral("PacketId"), FieldKind::Long, 0, QStringLiteral("packet number")},
        {QStringLiteral("Name"), FieldKind::Text, kMaxName, QStringLiteral("name")},
        {QStringLiteral("Description"), FieldKind::Text, kMaxDescription, QStringLiteral("description")},
    });
    markCreated();
}

void clsPacket::Load(qint64 packetId)
{
    // Clears an earlier Delete so the loaded packet saves normally.
    m_deleted = false;
    loadRecord(packetId);
}

void clsPacket::setDocuments(std::shared_ptr<clsDocuments> documents)
{
    // A null argument becomes an empty list, so m_documents is never null; the other methods
    // dereference it without checking.
    m_documents = documents ? std::move(documents) : std::make_shared<clsDocuments>();
}

QList<qint64> clsPacket::documentIds() const
{
    QList<qint64> ids;
    // Ids are listed in print order, so the comparison in childrenDirty also sees reordering.
    for (const auto &d : *m_documents)
        ids << d->DocumentId();
    return ids;
}

void clsPacket::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    // A blank or whitespace-only name is a broken rule.
    rules.Assert(Name().trimmed().isEmpty(), QStringLiteral("Name"), QStringLiteral("The packet needs a name."));
    // Each document not yet stored adds a rule, because its link row needs a stored DocumentId.
    for (const auto &d : *m_documents)
        rules.Assert(d->IsNew(), QStringLiteral("Documents"),
                     QStringLiteral("Only stored documents can be part of a packet."));
}

void clsPacket::checkSaveRights() const
{
    ftora::requireSysAdmin(QStringLiteral("change document packets"));
}

void clsPacket::loadChildren(dao::Database &db)
{
    clsDocuments all;
    all.Load(-1);
    auto documents = std::make_shared<clsDocuments>();
    // Orders by SortOrder, with the link row's id breaking ties. Ids that are not in the full
    // document list are skipped.
    auto rs = db.openRecordset(QStringLiteral("SELECT [DocumentId] FROM [PacketDocuments] WHERE [PacketId] = ? "
                                              "ORDER BY [SortOrder], [PacketDocumentId]"),
                               {RecordKey()});
    for (; !rs->eof(); rs->moveNext()) {
        const qint64 id = rs->value(0).toLongLong();
        if (all.ExistsDocumentId(id))
            documents->Add(all.ItemByDocumentId(id));
    }
    // Current list, stored copy and stored ids all start from the same rows.
    m_documents = documents;
    m_storedDocuments = copyOf(*documents);
    m_storedIds = documentIds();
}

void clsPacket::storeChildren(dao::Database &db)
{
    const qint64 id = RecordKey();
    // Old links are deleted and rewritten. SortOrder follows list order, so three documents get 1,
    // 2 and 3.
    db.execute(QStringLiteral("DELETE FROM [PacketDocuments] WHERE [PacketId] = ?"), {id});
    int order = 0;
    for (const auto &d : *m_documents)
        db.execute(QStringLiteral("INSERT INTO [PacketDocuments] ([PacketId], [DocumentId], [SortOrder]) "
                                  "VALUES (?, ?, ?)"),
                   {id, d->DocumentId(), ++order});
}

bool clsPacket::childrenDirty() const
{
    return documentIds() != m_storedIds;
}

void clsPacket::beginEditChildren()
{
    m_editDocuments = copyOf(*m_documents);
}

void clsPacket::cancelEditChildren(bool toStored)
{
    // Returns to the stored list when asked to, or when no edit copy exists. Copying keeps the
    // saved lists from being changed through m_documents.
    m_documents = copyOf(toStored || !m_editDocuments ? *m_storedDocuments : *m_editDocuments);
    m_editDocuments.reset();
}

void clsPacket::childrenStored()
{
    // After a store, the current list becomes the stored state, and the edit copy is no longer
    // needed.
    m_storedDocuments = copyOf(*m_documents);
    m_storedIds = documentIds();
    m_editDocuments.reset();
}

void clsPacket::Save()
{
    if (!m_deleted) {
        ApplyEdit();
        return;
    }
    // Rights are checked even for a new packet, which has no rows to delete.
    ftora::requireSysAdmin(QStringLiteral("delete document packets"));
    if (IsNew())
        return;
    dao::Database &db = ftora::database();
    // Link rows are deleted before the packet row, and nothing is kept unless both deletes
    // succeed.
    ftora::guardEngine(QStringLiteral("Deleting the packet"), [&] {
        dao::Transaction t(db);
        db.execute(QStringLiteral("DELETE FROM [PacketDocuments] WHERE [PacketId] = ?"), {RecordKey()});
        db.execute(QStringLiteral("DELETE FROM [Packets] WHERE [PacketId] = ?"), {RecordKey()});
        t.commit();
    });
}

// ---- clsPackets ------------------------------------------------------------------------

bool clsPackets::Load()
{
    Clear();
    QList<qint64> ids;
    dao::Database &db = ftora::database();
    ftora::guardEngine(QStringLiteral("Reading the document packets"), [&] {
        // Ids are gathered first and each packet is loaded after the read finishes, since every
        // Load opens reads of its own.
        auto rs = db.openRecordset(QStringLiteral("SELECT [PacketId] FROM [Packets] ORDER BY [Name], [PacketId]"));
        for (; !rs->eof(); rs->moveNext())
            ids << rs->value(0).toLongLong();
    });
    for (qint64 id : ids) {
        auto packet = std::make_shared<clsPacket>();
        packet->Load(id);
        Add(packet);
    }
    // True when at least one packet was loaded.
    return Count() > 0;
}

const std::shared_ptr<clsPacket> &clsPackets::Add(const std::shared_ptr<clsPacket> &packet)
{
    // A null or unsaved packet raises kErrInvalidArgument, because the key needs a stored
    // PacketId, such as 12 giving "12*".
    if (!packet || packet->IsNew())
        ftora::raise(ftora::kErrInvalidArgument, QStringLiteral("Only a stored packet can be added to the list."));
    return ftora::Collection<clsPacket>::Add(packet, KeyOf(packet->PacketId()));
}

void clsPackets::Remove(const QString &key)
{
    bool number = false;
    // "12" becomes "12*". "12*" does not parse as a number, so it is used as is.
    const qint64 id = key.toLongLong(&number);
    ftora::Collection<clsPacket>::Remove(number ? KeyOf(id) : key);
}

void clsPackets::Remove(qint64 packetId)
{
    ftora::Collection<clsPacket>::Remove(KeyOf(packetId));
}
