#pragma once

#include "dao/schema/DocumentList.h"
#include "dao/schema/SchemaModel.h"

#include <QString>

namespace dao {
class Database;
}  // namespace dao

namespace dao::schema {

// Makes a new database of version "7.00" at `path`: every table, field, index,
// relation and saved query of schema700(), its reference rows, and the
// documents of the document list file at `documentListPath` when that file
// exists (an empty path or a missing file leaves Documents empty). Sign-in is
// switched off and there are no users. The file appears only when everything
// is in place: a failure leaves no file behind. Fails (3204) when `path` exists
// or another program made it meanwhile, and (3045) while another program holds
// the name; Database::beingMade tells whether that is another desk making it.
// Through a link the database goes where the link points. What a making of the same file
// that was killed left under its temporary name is removed first.
void createNewDatabase(const QString &path, const QString &documentListPath = {});

// The building blocks, for the update steps and the tests. None of them opens a
// transaction of its own.
void installTable(Database &db, const TableSpec &table);
void installIndex(Database &db, const QString &table, const IndexSpec &index);
void installRelation(Database &db, const RelationSpec &relation);
void installQuery(Database &db, const QuerySpec &query);
// The tables, relations and saved queries of a schema, in its order (no rows).
void installCatalog(Database &db, const SchemaSpec &spec);
// One INSERT per row, values bound, in the listed order.
void insertRows(Database &db, const RowsSpec &rows);
// Adds the entries to Documents in file order; returns how many.
int insertDocuments(Database &db, const QList<DocumentListEntry> &entries);

}  // namespace dao::schema
