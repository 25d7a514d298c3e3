/*
 * Keeps the document and report templates of the Documents table. clsDocument maps one row onto
 * five fields and checks three things before a save: a type from 1 to 8, a plain file name and a
 * description. Only a system administrator may save it. clsDocuments reads rows into a collection
 * keyed by description and finds a document by number by scanning that list. Install reads a
 * fixed-column template file and checks every entry before it writes anything. It then updates or
 * adds each template by file name inside one transaction.
 */
#include "ftora700/clsDocument.h"
#include "ftora700/clsDocuments.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/RecordIO.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/schema/DocumentList.h"

#include <QFile>
#include <QSet>

using ftora::FieldKind;

namespace {
// The source name that every error raised by clsDocuments and Install carries.
QString source()
{
    return QStringLiteral("clsDocuments");
}
}  // namespace

clsDocument::clsDocument()
    : clsRecord(QStringLiteral("Documents"), QStringLiteral("DocumentId"), QStringLiteral("document"), {})
{
    // FileName is defined with a length of 40, the same limit IsValidFileName applies, so a name
    // that passes the file-name rule also fits the field.
    defineFields({
        {QStringLiteral("DocumentId"), FieldKind::Long, 0, QStringLiteral("document number")},
        {QStringLiteral("DocumentType"), FieldKind::Long, 0, QStringLiteral("document type")},
        {QStringLiteral("FileName"), FieldKind::Text, 40, QStringLiteral("file name")},
        {QStringLiteral("Description"), FieldKind::Text, 50, QStringLiteral("description")},
        {QStringLiteral("Details"), FieldKind::Text, 255, QStringLiteral("details")},
    });
    markCreated();
}

void clsDocument::Load(qint64 documentId)
{
    loadRecord(documentId);
}

bool clsDocument::IsValidFileName(const QString &name)
{
    // Comparing the name with its trimmed form refuses surrounding white space without changing
    // the name.
    if (name.trimmed().isEmpty() || name != name.trimmed() || name.size() > 40)
        return false;
    // A leading dot shuts out "." and "..", which would name a folder.
    if (name.startsWith(QLatin1Char('.')))
        return false;
    // Slash, backslash and colon would reach another folder or drive; the other listed characters
    // are ones Windows does not allow in file names.
    for (const QChar c : name)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    return true;
}

// The base rules come first; each Assert records a broken rule when its condition holds, so each
// condition here describes the failing case.
void clsDocument::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    rules.Assert(DocumentType() < 1 || DocumentType() > 8, QStringLiteral("DocumentType"),
                 QStringLiteral("The document type must lie between 1 and 8."));
    rules.Assert(!IsValidFileName(FileName()), QStringLiteral("FileName"),
                 QStringLiteral("The file name must be a plain file name of at most 40 characters, without a folder."));
    rules.Assert(Description().trimmed().isEmpty(), QStringLiteral("Description"),
                 QStringLiteral("The document needs a description."));
}

// Every save requires a system administrator, whichever field changed.
void clsDocument::checkSaveRights() const
{
    ftora::requireSysAdmin(QStringLiteral("change documents"));
}

// Called only by clsDocuments::Load, whose SELECT names the five defined fields; marking the row
// stored afterwards keeps a listed document from counting as new.
void clsDocument::takeRow(const dao::Recordset &rs)
{
    ftora::readRow(rs, store());
    markStored();
}

// The list is cleared first, so afterwards it holds only this query's rows. A type of -1 leaves
// out the WHERE and reads every type. Rows come ordered by type, description and number, so among
// documents that share a description the lowest number is added first and takes the key.
bool clsDocuments::Load(int documentType)
{
    Clear();
    dao::Database &db = ftora::database();
    ftora::guardEngine(QStringLiteral("Reading the documents"), [&] {
        QString sql = QStringLiteral("SELECT [DocumentId], [DocumentType], [FileName], [Description], [Details] "
                                     "FROM [Documents]");
        QVariantList params;
        if (documentType != -1) {
            sql += QStringLiteral(" WHERE [DocumentType] = ?");
            params << documentType;
        }
        sql += QStringLiteral(" ORDER BY [DocumentType], [Description], [DocumentId]");
        auto rs = db.openRecordset(sql, params);
        for (; !rs->eof(); rs->moveNext()) {
            auto doc = std::make_shared<clsDocument>();
            doc->takeRow(*rs);
            Add(doc);
        }
    });
    return Count() > 0;
}

// A null document raises invalid argument. A document whose description is empty or already used
// as a key is added without a key. For example, a second "Invoice" is reachable only by position.
const std::shared_ptr<clsDocument> &clsDocuments::Add(const std::shared_ptr<clsDocument> &document)
{
    if (!document)
        ftora::raise(ftora::kErrInvalidArgument, QStringLiteral("Nothing was given to add to the documents."),
                     source());
    const QString key = document->Description();
    return ftora::Collection<clsDocument>::Add(document, key.isEmpty() || Exists(key) ? QString() : key);
}

// The scan runs over positions 1 to Count and returns the first match; a missing number raises
// item not found instead of returning null.
const std::shared_ptr<clsDocument> &clsDocuments::ItemByDocumentId(qint64 documentId) const
{
    for (int i = 1; i <= Count(); ++i)
        if (Item(i)->DocumentId() == documentId)
            return Item(i);
    ftora::raise(ftora::kErrItemNotFound, QStringLiteral("The list has no document number %1.").arg(documentId),
                 source());
}

// The same scan as ItemByDocumentId, but a miss gives false instead of an error.
bool clsDocuments::ExistsDocumentId(qint64 documentId) const
{
    for (const auto &document : *this)
        if (document->DocumentId() == documentId)
            return true;
    return false;
}

// Rights are checked before the file is opened. An error from parseDocumentList is raised again as
// invalid argument, with the parser's own sentence added.
bool clsDocuments::Install(const QString &path)
{
    ftora::requireSysAdmin(QStringLiteral("install documents"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ftora::raise(ftora::kErrInvalidArgument,
                     QStringLiteral("The document information file cannot be read: %1").arg(file.errorString()),
                     source());
    const QByteArray bytes = file.readAll();
    QList<dao::schema::DocumentListEntry> entries;
    try {
        entries = dao::schema::parseDocumentList(bytes);
    } catch (const AppError &e) {
        ftora::raise(ftora::kErrInvalidArgument,
                     QStringLiteral("The document information file cannot be installed: %1").arg(e.description()),
                     source());
    }
    // Every line is checked before anything is stored.
    QSet<QString> seen;
    // Entries are counted from 1 in the order the parser returns them; the first failing entry
    // raises, and nothing has been written at that point.
    for (int i = 0; i < entries.size(); ++i) {
        const auto &e = entries[i];
        const int line = i + 1;
        auto bad = [&](const QString &why) {
            ftora::raise(
                ftora::kErrInvalidArgument,
                QStringLiteral("The document information file cannot be installed: line %1 %2.").arg(line).arg(why),
                source());
        };
        if (e.documentType < 1 || e.documentType > 8)
            bad(QStringLiteral("has the document type %1, which is not one of 1 to 8").arg(e.documentType));
        if (!clsDocument::IsValidFileName(e.fileName))
            bad(QStringLiteral("has no plain file name"));
        if (e.description.isEmpty())
            bad(QStringLiteral("has no description"));
        // Duplicates are compared after case folding, so "Menu.doc" and "MENU.DOC" count as the
        // same file and the second raises.
        const QString folded = e.fileName.toCaseFolded();
        if (seen.contains(folded))
            bad(QStringLiteral("names the file \"%1\" a second time").arg(e.fileName));
        seen.insert(folded);
    }
    dao::Database &db = ftora::database();
    ftora::guardEngine(QStringLiteral("Installing the documents"), [&] {
        dao::Transaction t(db);
        for (const auto &e : entries) {
            const int n = db.execute(QStringLiteral("UPDATE [Documents] SET [DocumentType] = ?, [Description] = ?, "
                                                    "[Details] = ? WHERE [FileName] = ?"),
                                     {e.documentType, e.description, e.details, e.fileName});
            // No updated row means no template with this file name yet, so a new row is added; an
            // existing row keeps its DocumentId.
            if (n == 0)
                db.execute(QStringLiteral("INSERT INTO [Documents] ([DocumentType], [FileName], [Description], "
                                          "[Details]) VALUES (?, ?, ?, ?)"),
                           {e.documentType, e.fileName, e.description, e.details});
        }
        // The transaction is committed only after every entry is written; when an error leaves it
        // uncommitted, it is rolled back and no entry stays stored.
        t.commit();
    });
    // Every failure raises instead of returning, so reaching this line always gives true.
    return true;
}
