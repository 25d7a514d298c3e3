#pragma once

#include "ftora700/clsRecord.h"

namespace dao {
class Recordset;
}  // namespace dao

// A document or report template: one row of Documents. FileName is relative to the
// document folder of the options. Only a system administrator changes documents.
class clsDocument : public clsRecord {
    Q_OBJECT
public:
    enum Type {
        FunctionSheet = 1,
        Invoice = 2,
        Proposal = 3,
        SalesReport = 4,
        ProductionReport = 5,
        OtherDocument = 6,
        OtherReport = 7,
        Label = 8
    };

    clsDocument();

    void Load(qint64 documentId);

    qint64 DocumentId() const { return RecordKey(); }
    int DocumentType() const { return longValue(QStringLiteral("DocumentType")); }
    void setDocumentType(int v) { setLongValue(QStringLiteral("DocumentType"), v); }
    QString FileName() const { return text(QStringLiteral("FileName")); }
    void setFileName(const QString &v) { setText(QStringLiteral("FileName"), v); }
    QString Description() const { return text(QStringLiteral("Description")); }
    void setDescription(const QString &v) { setText(QStringLiteral("Description"), v); }
    QString Details() const { return text(QStringLiteral("Details")); }
    void setDetails(const QString &v) { setText(QStringLiteral("Details"), v); }

    // A file name a document may have: a plain name inside the document folder.
    static bool IsValidFileName(const QString &name);

protected:
    void addRules(clsBrokenRules &rules) const override;
    void checkSaveRights() const override;

private:
    friend class clsDocuments;
    void takeRow(const dao::Recordset &rs);
};
