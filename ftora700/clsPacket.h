#pragma once

#include "ftora700/clsCollection.h"
#include "ftora700/clsDocuments.h"
#include "ftora700/clsRecord.h"

#include <QList>

#include <memory>

// A document packet: a named list of event documents printed together, in order. Save
// writes the packet and its documents (SortOrder 1, 2, ...) in one transaction; Delete
// marks it, and the next Save removes it. Only a system administrator saves packets.
class clsPacket : public clsRecord {
    Q_OBJECT
public:
    static constexpr int kMaxName = 50;
    static constexpr int kMaxDescription = 255;

    clsPacket();
    void Load(qint64 packetId);

    qint64 PacketId() const { return RecordKey(); }
    QString Name() const { return text(QStringLiteral("Name")); }
    void setName(const QString &v) { setText(QStringLiteral("Name"), v); }
    QString Description() const { return text(QStringLiteral("Description")); }
    void setDescription(const QString &v) { setText(QStringLiteral("Description"), v); }
    // The documents in print order; replaced as a whole.
    std::shared_ptr<clsDocuments> Documents() const { return m_documents; }
    void setDocuments(std::shared_ptr<clsDocuments> documents);

    bool IsDeleted() const { return m_deleted; }
    void Delete() { m_deleted = true; }
    // Stores the packet, or removes it after Delete.
    void Save();

protected:
    void addRules(clsBrokenRules &rules) const override;
    void checkSaveRights() const override;
    void loadChildren(dao::Database &db) override;
    void storeChildren(dao::Database &db) override;
    bool childrenDirty() const override;
    void cancelEditChildren(bool toStored) override;
    void beginEditChildren() override;
    void childrenStored() override;

private:
    friend class clsPackets;
    QList<qint64> documentIds() const;

    std::shared_ptr<clsDocuments> m_documents;
    QList<qint64> m_storedIds;
    std::shared_ptr<clsDocuments> m_editDocuments;
    std::shared_ptr<clsDocuments> m_storedDocuments;
    bool m_deleted = false;
};

// Every packet, by name, keyed by its number followed by "*".
class clsPackets : public ftora::Collection<clsPacket> {
public:
    bool Load();
    // Adds a stored packet under its key.
    const std::shared_ptr<clsPacket> &Add(const std::shared_ptr<clsPacket> &packet);
    // By key ("12*"); a bare number is read as that packet's number, never as a position.
    void Remove(const QString &key);
    void Remove(qint64 packetId);

    static QString KeyOf(qint64 packetId) { return QString::number(packetId) + QLatin1Char('*'); }
};
