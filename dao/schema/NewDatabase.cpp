#include "dao/schema/NewDatabase.h"

#include "dao/Database.h"
#include "dao/FileNames.h"
#include "dao/schema/Schema700.h"
#include "platform/runtime/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace dao::schema {

namespace {

QString bracketed(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// The engine keeps its lock file and SQLite its journals beside the database,
// under names that begin with the database's own.
void removeCompanionFiles(const QString &path, bool database)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    const QStringList found = dir.entryList({info.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString &name : found)
        if (database || name != info.fileName())
            QFile::remove(dir.filePath(name));
}

// Gives the database built under `building` its name `file` in one step, never over a file there:
// a rename that fails leaves no half-written file under the name (a copy would, on a full disk).
void takeName(const QString &building, const QString &file, const QString &path)
{
    const QByteArray from = QFile::encodeName(building);
    const QByteArray to = QFile::encodeName(file);
    int done = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // A file system without that kind of rename: a second name, then the first one goes.
    if (done != 0 && (errno == EINVAL || errno == ENOSYS)) {
        done = ::link(from.constData(), to.constData());
        if (done == 0)
            ::unlink(from.constData());
    }
    if (done == 0)
        return;
    const int error = errno;
    if (error == EEXIST)
        raise(errDatabaseExists, path);
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        raise(errDiskFull);
    // In the engine's words for the disk's failure, as a write of the database would be told.
    if (error == EIO)
        raise(errInternal, QStringLiteral("disk I/O error"));
    raise(errCannotOpen, path, QString::fromLocal8Bit(strerror(error)));
}

// What a desk killed while making the database at `file` left beside it: its file under the
// building name, with the journal, lock file and markers named after that. Called under the
// making's hold on `file`: every maker takes that hold before it writes anything, so none of
// these belongs to a making that still lives.
void removeKilledMakings(const QString &file)
{
    const QFileInfo info(file);
    const QRegularExpression left(
        QStringLiteral("^\\.%1\\.[0-9a-f]{32}\\.new(-journal|-wal|-shm|\\.lck|\\.[st]-[0-9a-z-]+)?$")
            .arg(QRegularExpression::escape(info.fileName())));
    QDir dir = info.absoluteDir();
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (left.match(name).hasMatch())
            dir.remove(name);
}

}  // namespace

void installTable(Database &db, const TableSpec &spec)
{
    TableDef table = db.createTableDef(spec.name);
    int position = 0;
    for (const FieldSpec &fs : spec.fields) {
        Field f = table.createField(fs.name, fs.type, fs.type == kText ? fs.size : 0);
        if (fs.hasDefault())
            f.setDefaultValue(fs.defaultValue);
        if (fs.attributes > 0)
            f.setAttributes(fs.attributes);
        if (fs.type == kText || fs.type == kMemo)
            f.setAllowZeroLength(fs.allowZeroLength);
        if (!fs.isAutoNumber())
            f.setRequired(fs.required);
        f.setOrdinalPosition(++position);
        table.fields().append(f);
    }
    db.tableDefs().append(table);
    for (const IndexSpec &is : spec.indexes)
        installIndex(db, spec.name, is);
}

void installIndex(Database &db, const QString &table, const IndexSpec &spec)
{
    TableDef stored = db.tableDefs().item(table);
    Index index = stored.createIndex(spec.name);
    index.setPrimary(spec.primary);
    index.setUnique(spec.unique || spec.primary);
    index.setRequired(spec.required);
    index.setIgnoreNulls(spec.ignoreNulls);
    for (const IndexFieldSpec &f : spec.fields)
        index.fields().append(index.createField(f.name, f.descending ? dbDescending : 0));
    stored.indexes().append(index);
}

void installRelation(Database &db, const RelationSpec &spec)
{
    Relation relation = db.createRelation(spec.name, spec.table, spec.foreignTable, spec.attributes);
    for (const auto &pair : spec.fields)
        relation.fields().append(relation.createField(pair.first, pair.second));
    db.relations().append(relation);
}

void installQuery(Database &db, const QuerySpec &spec)
{
    db.createQueryDef(spec.name, spec.sql);  // a named query is stored at once
}

void installCatalog(Database &db, const SchemaSpec &spec)
{
    for (const TableSpec &t : spec.tables)
        installTable(db, t);
    for (const RelationSpec &r : spec.relations)
        installRelation(db, r);
    for (const QuerySpec &q : spec.queries)
        installQuery(db, q);
}

void insertRows(Database &db, const RowsSpec &rows)
{
    QStringList columns, markers;
    for (const QString &c : rows.columns) {
        columns << bracketed(c);
        markers << QStringLiteral("?");
    }
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(bracketed(rows.table), columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
    for (const QVariantList &row : rows.rows)
        db.execute(sql, row);
}

int insertDocuments(Database &db, const QList<DocumentListEntry> &entries)
{
    const QString sql =
        QStringLiteral("INSERT INTO Documents (DocumentType, FileName, Description, Details) VALUES (?, ?, ?, ?)");
    for (const DocumentListEntry &e : entries)
        db.execute(sql, {e.documentType, e.fileName, e.description, e.details});
    return int(entries.size());
}

void createNewDatabase(const QString &path, const QString &documentListPath)
{
    // Through a link the database is made where the link points, and the link stays.
    const QString file = fileBehind(path);
    if (QFileInfo::exists(file))
        raise(errDatabaseExists, path);
    const QString folder = QFileInfo(file).absolutePath();
    // Through a link the sentence says where it points: that is the folder in question.
    const QString linkedTo = QFileInfo(path).isSymLink() ? file : QString();
    const bool folderThere = QFileInfo(folder).isDir();
    if (!folderThere || !mayWrite(folder))
        raiseSaying(errCannotOpen, detail::newDatabaseSentence(path, linkedTo, folder, folderThere));

    // Read the document list first: a broken list stops before anything is written.
    QList<DocumentListEntry> documents;
    if (!documentListPath.isEmpty() && QFileInfo::exists(documentListPath))
        documents = readDocumentList(documentListPath);

    // Built under a temporary name beside the target and renamed into place, so
    // that no half-made database can ever be opened under the real name.
    const QString building = QDir(folder).filePath(
        QStringLiteral(".%1.%2.new").arg(QFileInfo(file).fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    try {
        // Another desk starting meanwhile waits for this database rather than making its own.
        Hold making(file, Hold::Make);
        if (QFileInfo::exists(file))
            raise(errDatabaseExists, path);
        removeKilledMakings(file);
        {
            std::unique_ptr<Database> db = Database::create(building);
            Transaction transaction(*db);
            const SchemaSpec &spec = schema700();
            installCatalog(*db, spec);
            for (const RowsSpec &rows : spec.rows)
                insertRows(*db, rows);
            insertDocuments(*db, documents);
            transaction.commit();
            db->close();
        }
        removeCompanionFiles(building, false);
        // A journal that a deleted database left under the name would be played into this one.
        Database::settle(file);
        takeName(building, file, path);
    } catch (const AppError &e) {
        removeCompanionFiles(building, true);
        // The message names the file the caller asked for, not the one built in its place.
        QString description = e.description();
        description.replace(building, path);
        throw AppError(e.number(), description, e.source());
    } catch (...) {
        removeCompanionFiles(building, true);
        // The temporary name means nothing to the user: the message names the database.
        const AppError e = AppError::fromCurrent();
        if (!e.description().contains(building))
            throw;
        QString description = e.description();
        throw AppError(e.number(), description.replace(building, path), e.source());
    }
}

}  // namespace dao::schema
