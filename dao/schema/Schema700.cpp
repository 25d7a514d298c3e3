/*
 * Describes schema version 7.00 as plain data and builds each part only once. updateChainSchema()
 * holds the update chain's tables, relations, saved queries and reference rows.
 * mainProgramAdditions() holds the main program's own tables, fields, indexes, relations and rows.
 * mergeAdditions() places each added field into an existing table by a fixed rule, then appends
 * the new tables, indexes and relations. schema700() takes that merge, replaces its rows with the
 * full set a new database starts with, and keeps the result in a function-local static. Every name
 * lookup here ignores case, and the two computed saved queries take their money arithmetic from
 * the money namespace.
 */
#include "dao/schema/Schema700.h"

#include "dao/schema/MoneySql.h"

#include "platform/runtime/AppError.h"

#include <algorithm>

namespace dao::schema {

// ---------------------------------------------------------------------------
// Lookups in the schema description

namespace {

// Walks the items in their stored order and returns the address of the first one whose name equals
// `name`, ignoring case, or nullptr when none matches. If two items share a name, the later one
// can never be found. The pointer points into the container itself, so a change to that container
// may leave it dangling.
template <class Items>
auto findNamed(const Items &items, const QString &name) -> decltype(&*std::begin(items))
{
    for (const auto &item : items)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

}  // namespace

// A field of this table by name, ignoring case, or nullptr when the table has none. mergeAdditions
// relies on that nullptr to refuse a field the table already has.
const FieldSpec *TableSpec::field(const QString &fieldName) const
{
    return findNamed(fields, fieldName);
}

// Looks up an index by its own name, not by the fields it covers. Every index made by primary()
// has the name PrimaryKey.
const IndexSpec *TableSpec::index(const QString &indexName) const
{
    return findNamed(indexes, indexName);
}

// Counts the field's place from 1 in the table's field order, which is the order installTable
// numbers the catalog with; 0 means there is no such field. In Master, Street gives 2 before the
// merge and 3 after it, once CompanyName has been placed in front of it.
int TableSpec::ordinalPosition(const QString &fieldName) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

// Returns the names in catalog order, spelled as in the spec, with their case kept.
QStringList TableSpec::fieldNames() const
{
    QStringList names;
    for (const FieldSpec &f : fields)
        names << f.name;
    return names;
}

// Finds a table of the schema by name, ignoring case, or returns nullptr.
const TableSpec *SchemaSpec::table(const QString &tableName) const
{
    return findNamed(tables, tableName);
}

// Finds a relation by its own name, not by the tables it joins.
const RelationSpec *SchemaSpec::relation(const QString &relationName) const
{
    return findNamed(relations, relationName);
}

// Finds a saved query by name, ignoring case, or returns nullptr.
const QuerySpec *SchemaSpec::query(const QString &queryName) const
{
    return findNamed(queries, queryName);
}

namespace {

// ---------------------------------------------------------------------------
// Small builders so that the tables below read like the schema itself.

struct F {
    // F wraps a FieldSpec so that a field reads as one chained expression, such as text("Name",
    // 20).noZeroLength().req(). Each setter changes the held spec and returns the same builder.
    // The conversion operator below hands a copy of the spec to the lists that table() takes.
    FieldSpec spec;
    // Keeps the default as text, not as a typed value: lng("NextInvoice").def("1") stores the text
    // 1. installTable passes that text to setDefaultValue only when hasDefault() says a default
    // was given.
    F &def(const char *text)
    {
        spec.defaultValue = QString::fromLatin1(text);
        return *this;
    }
    // Makes a Text or Memo field refuse the empty text, overriding what field() sets for those two
    // types.
    F &noZeroLength()
    {
        spec.allowZeroLength = false;
        return *this;
    }
    // Marks the field as required. installTable applies this only to fields that are not
    // AutoNumber.
    F &req()
    {
        spec.required = true;
        return *this;
    }
    // Marks an update chain field that must stay after every field the main program adds without
    // naming a place. When mergeAdditions appends such a field, it steps back in front of a
    // trailing run of atEnd fields.
    F &atEnd()
    {
        spec.atEnd = true;
        return *this;
    }
    // Records the field this update chain field sits in front of. An addition placed before that
    // same neighbour goes ahead of this field, so this field stays directly before the neighbour.
    // For example, in Events an addition placed before DeliverToLocation would land ahead of
    // ContactEmail.
    F &before(const char *other)
    {
        spec.placedBefore = QString::fromLatin1(other);
        return *this;
    }
    // Lets an F stand wherever a FieldSpec is expected, as in the initializer lists given to
    // table().
    operator FieldSpec() const { return spec; }
};

// Common start of every field builder: the name is converted from Latin-1 and the type is stored.
// The size is kept only for Text and is 0 for every other type, the same value installTable passes
// to createField. text("Zip", 10) keeps 10, while a size given with any other type is dropped.
F field(const char *name, int type, int size = 0)
{
    FieldSpec s;
    s.name = QString::fromLatin1(name);
    s.type = type;
    s.size = type == kText ? size : 0;
    // Text and Memo fields accept the empty text unless said otherwise.
    s.allowZeroLength = type == kText || type == kMemo;
    return F{s};
}
F text(const char *name, int size)
{
    return field(name, kText, size);
}
F memo(const char *name)
{
    return field(name, kMemo);
}
F lng(const char *name)
{
    return field(name, kLong);
}
F cur(const char *name)
{
    return field(name, kCurrency);
}
F dbl(const char *name)
{
    return field(name, kDouble);
}
F date(const char *name)
{
    return field(name, kDate);
}
// Builds an AutoNumber key: a Long whose attributes carry kAutoIncrement, which installTable hands
// to setAttributes. It creates no index by itself. Every key in this file is paired with a
// primary() index of the same field, some of them through addIndex below.
F key(const char *name)
{
    F f = field(name, kLong);
    f.spec.attributes = kAutoIncrement;
    return f;
}

// Builds an index over the listed fields, in the listed order, each ascending; it is unique only
// when asked. The index name is its own and need not match a field: the index Tasks keeps on
// ContactNum is named ContactId.
IndexSpec index(const char *name, std::initializer_list<const char *> fields, bool unique = false)
{
    IndexSpec s;
    s.name = QString::fromLatin1(name);
    for (const char *f : fields)
        s.fields << IndexFieldSpec{QString::fromLatin1(f), false};
    s.unique = unique;
    return s;
}
// Builds the primary key index over one field: always named PrimaryKey, unique and required.
// installIndex also makes any primary index unique, so the unique flag ends up set by both.
IndexSpec primary(const char *fieldName)
{
    IndexSpec s = index("PrimaryKey", {fieldName}, true);
    s.primary = true;
    s.required = true;
    return s;
}
// With several fields, the values must be unique together, not one by one. For example, UserArea
// lets one user hold many areas but allows only one row per user and area name.
IndexSpec unique(const char *name, std::initializer_list<const char *> fields)
{
    return index(name, fields, true);
}

// Builds a relation over a single pair of fields. The first field belongs to `table`, the side
// that the rows of `foreignTable` point to through the second field. `attributes` carries the
// cascade flags as given, and installRelation appends the pair with createField(first, second).
RelationSpec relation(const char *name, const char *table, const char *field, const char *foreignTable,
                      const char *foreignField, int attributes)
{
    RelationSpec r;
    r.name = QString::fromLatin1(name);
    r.table = QString::fromLatin1(table);
    r.foreignTable = QString::fromLatin1(foreignTable);
    r.fields << qMakePair(QString::fromLatin1(field), QString::fromLatin1(foreignField));
    r.attributes = attributes;
    return r;
}

// Fields and indexes keep the order in which they are written. installTable numbers the fields 1,
// 2, 3 in this order and then installs the indexes in their listed order.
TableSpec table(const char *name, std::initializer_list<FieldSpec> fields,
                std::initializer_list<IndexSpec> indexes = {})
{
    TableSpec t;
    t.name = QString::fromLatin1(name);
    t.fields.assign(fields.begin(), fields.end());
    t.indexes.assign(indexes.begin(), indexes.end());
    return t;
}

// Turns the text of a reference row cell into a QString QVariant, so a row mixes these with plain
// int values as its columns need.
QVariant s(const char *text)
{
    return QVariant(QString::fromLatin1(text));
}

// Builds a set of rows for one table. The columns are named once, then each row gives its values
// in the same column order, because insertRows binds them by position. The origin defaults to
// UpdateChain, and the main program's rows pass MainProgram explicitly.
RowsSpec rows(const char *tableName, std::initializer_list<const char *> columns,
              std::initializer_list<QVariantList> values, Origin origin = Origin::UpdateChain)
{
    RowsSpec r;
    r.table = QString::fromLatin1(tableName);
    for (const char *c : columns)
        r.columns << QString::fromLatin1(c);
    r.rows = QList<QVariantList>(values.begin(), values.end());
    r.origin = origin;
    return r;
}

// Stamps the table and each of its fields and indexes as the main program's. Origin is stored on
// every part separately, so stamping the table alone would not reach its fields or indexes.
void markMainProgram(TableSpec &t)
{
    t.origin = Origin::MainProgram;
    for (FieldSpec &f : t.fields)
        f.origin = Origin::MainProgram;
    for (IndexSpec &i : t.indexes)
        i.origin = Origin::MainProgram;
}

// ---------------------------------------------------------------------------
// The update chain's tables, in catalog order. Fields the steps keep from the
// older database without defining them get this system's definitions here.

std::vector<TableSpec> updateChainTables()
{
    // The tables are pushed in catalog order. installCatalog creates every table before any
    // relation, so this order does not need to follow the relations.
    std::vector<TableSpec> t;

    // NextInvoice defaults to 1. The four time labels are atEnd, so they would stay last even
    // behind a Master field added without a place, but each Master addition below names a place
    // anyway.
    t.push_back(table(Tables::Master,
                      {
                          text("Version", 10),
                          text("Street", 80),
                          text("Zip", 10),
                          text("Phone1", 10),
                          text("Phone2", 10),
                          text("Fax", 10),
                          text("EMail", 50),
                          text("Website", 80),
                          lng("NextInvoice").def("1"),
                          text("Time1Label", 10).atEnd(),
                          text("Time2Label", 10).atEnd(),
                          text("Time3Label", 10).atEnd(),
                          text("Time4Label", 10).atEnd(),
                      }));

    // Accounts carry both a numeric AccountNum key and a text AccountID. Contacts point at the
    // number, while events point at the code. Terms is added without a place and no Accounts field
    // is atEnd, so Terms ends up after DeliverToFax.
    t.push_back(table(Tables::Accounts,
                      {
                          key("AccountNum"),
                          text("AccountID", 10),
                          text("AccountName", 50),
                          lng("Type").def("0"),
                          text("EmployeeId", 3),
                          lng("TaxExempt").def("0"),
                          text("TaxExemptNum", 50),
                          cur("SalesTaxRate").def("0"),
                          cur("DiscountRate").def("0"),
                          text("BillToPrefix", 20),
                          text("BillToFirstName", 20),
                          text("BillToMiddleName", 20),
                          text("BillToLastName", 20),
                          text("BillToSuffix", 20),
                          text("BillToDepartment", 40),
                          text("BillToStreet", 80),
                          text("BillToCity", 40),
                          text("BillToState", 40),
                          text("BillToZip", 10),
                          text("BillToPhone1", 15),
                          text("BillToPhone2", 15),
                          text("BillToFax", 10),
                          text("DeliverToPrefix", 20),
                          text("DeliverToFirstName", 20),
                          text("DeliverToMiddleName", 20),
                          text("DeliverToLastName", 20),
                          text("DeliverToSuffix", 20),
                          text("DeliverToStreet", 80),
                          text("DeliverToCity", 40),
                          text("DeliverToState", 40),
                          text("DeliverToZip", 10),
                          text("DeliverToPhone1", 15),
                          text("DeliverToPhone2", 15),
                          text("DeliverToFax", 10),
                      },
                      {
                          primary("AccountNum"),
                          // The events refer to an account by its code (AccountsEventHeader).
                          unique("AccountID", {"AccountID"}),
                          index("AccountName", {"AccountName"}),
                          index("EmployeeId", {"EmployeeId"}),
                      }));

    // A contact belongs to an account through AccountNum. That field is indexed on this side of
    // AccountsContacts, which uses kCascadeBoth.
    t.push_back(table(Tables::Contacts,
                      {
                          key("ContactNum"),      lng("AccountNum"),  text("Company", 50),   text("Position", 40),
                          text("Department", 40), text("Prefix", 20), text("FirstName", 20), text("MiddleName", 20),
                          text("LastName", 20),   text("Suffix", 20), text("Street", 80),    text("City", 40),
                          text("State", 40),      text("Zip", 10),    text("Phone1", 15),    text("Phone2", 15),
                          text("Fax", 10),        text("email", 50),  text("Website", 80),   lng("Default").def("0"),
                      },
                      {
                          primary("ContactNum"),
                          index("AccountNum", {"AccountNum"}),
                      }));

    // Employees get no key here. The main program adds the AutoNumber EmployeeNum in front of
    // EmployeeId, together with its primary index, while EmployeeId stays unique as the
    // three-character code that Accounts and Events store.
    t.push_back(table(Tables::Employees,
                      {
                          text("EmployeeId", 3),
                          text("Prefix", 20),
                          text("FirstName", 20),
                          text("MiddleName", 20),
                          text("LastName", 20),
                          text("Suffix", 20),
                          text("Position", 40),
                          text("Department", 40),
                          cur("PayRate").def("0"),
                          text("Street", 80),
                          text("City", 40),
                          text("State", 40),
                          text("Zip", 10),
                          text("EMail", 50).atEnd(),
                      },
                      {
                          unique("EmployeeId", {"EmployeeId"}),
                      }));

    // The Currency totals from FoodTotal to SalesTax are the values money::storeTotalsStatements
    // writes from the lines and payments, and DiscountRate feeds money::discountAmt. ContactEmail
    // and ContactWebsite name DeliverToLocation as the field they sit before, and RoomViewerFile
    // is atEnd.
    t.push_back(table(Tables::Events,
                      {
                          key("EventNum"),
                          text("AccountID", 10),
                          text("EventName", 50),
                          date("EventDate"),
                          date("WhenAdded"),
                          date("WhenUpdated"),
                          date("Time1"),
                          date("Time2"),
                          date("Time3"),
                          date("Time4"),
                          lng("EstCount").def("0"),
                          lng("GtyCount").def("0"),
                          lng("Status").def("0"),
                          lng("InvoiceNum"),
                          text("PONmbr", 20),
                          text("EmployeeID", 3),
                          text("ContactPrefix", 20),
                          text("ContactFirstName", 20),
                          text("ContactMiddleName", 20),
                          text("ContactLastName", 20),
                          text("ContactSuffix", 20),
                          text("ContactPosition", 40),
                          text("ContactStreet", 80),
                          text("ContactCity", 40),
                          text("ContactState", 40),
                          text("ContactZip", 10),
                          text("ContactPhone1", 15),
                          text("ContactEmail", 50).before("DeliverToLocation"),
                          text("ContactWebsite", 80).before("DeliverToLocation"),
                          text("DeliverToLocation", 40),
                          text("DeliverToPrefix", 20),
                          text("DeliverToFirstName", 20),
                          text("DeliverToMiddleName", 20),
                          text("DeliverToLastName", 20),
                          text("DeliverToSuffix", 20),
                          text("DeliverToStreet", 80),
                          text("DeliverToCity", 40),
                          text("DeliverToState", 40),
                          text("DeliverToZip", 10),
                          text("DeliverToPhone1", 15),
                          text("DeliverToPhone2", 15),
                          text("DeliverToFax", 10),
                          cur("PricePerPerson").def("0"),
                          lng("UseDefaultPricing").def("0"),
                          cur("ServiceChgRate").def("0"),
                          lng("ServiceChgOnFood").def("0"),
                          lng("ServiceChgOnBeverages").def("0"),
                          lng("ServiceChgOnRental").def("0"),
                          lng("ServiceChgOnMiscellaneous").def("0"),
                          lng("ServiceChgOnLabor").def("0"),
                          cur("SalesTaxRate").def("0"),
                          lng("TaxOnServiceChg").def("0"),
                          lng("TaxOnLabor").def("0"),
                          cur("DiscountRate").def("0"),
                          cur("FoodTotal").def("0"),
                          cur("BeverageTotal").def("0"),
                          cur("RentalTotal").def("0"),
                          cur("MiscTotal").def("0"),
                          cur("LaborTotal").def("0"),
                          cur("ServiceCharge").def("0"),
                          cur("SubTotal").def("0"),
                          cur("SalesTax").def("0"),
                          memo("RoomViewerFile").atEnd(),
                      },
                      {
                          primary("EventNum"),
                          index("AccountID", {"AccountID"}),
                          index("EventDate", {"EventDate"}),
                          index("Status", {"Status"}),
                      }));

    // Holds the lines of an event. Qty is a Double while Price is Currency, and money::lineAmount
    // combines the two. The main program adds LineNum and the EventLine index over EventNum then
    // LineNum.
    t.push_back(table(Tables::EventItems,
                      {
                          key("EventItemNum"),
                          lng("EventNum"),
                          text("CategoryCode", 50),
                          text("Description", 80),
                          memo("PrepNotes"),
                          text("ItemCode", 20),
                          text("Department", 25),
                          dbl("Qty").def("0"),
                          text("UOM", 25),
                          cur("Price").def("0"),
                      },
                      {
                          primary("EventItemNum"),
                          index("EventNum", {"EventNum"}),
                          index("CategoryCode", {"CategoryCode"}),
                          index("ItemCode", {"ItemCode"}),
                          index("Department", {"Department"}),
                      }));

    // Holds the item catalog, where ItemCode is unique, unlike in EventItems, where one code may
    // appear on many lines. CategoryCode holds an ItemCategories Key and follows a renamed Key
    // through SelectionCategoriesItemSelections, which uses kCascadeUpdate.
    t.push_back(table(Tables::Items,
                      {
                          key("ItemNum"),
                          text("CategoryCode", 50),
                          text("Description", 80),
                          memo("DetailDescription"),
                          memo("PrepNotes"),
                          text("ItemCode", 20),
                          text("Department", 25),
                          text("UOM", 25),
                          cur("Price").def("0"),
                          lng("Taxable").def("0").atEnd(),
                      },
                      {
                          primary("ItemNum"),
                          index("CategoryCode", {"CategoryCode"}),
                          unique("ItemCode", {"ItemCode"}),
                          index("Department", {"Department"}),
                      }));

    // Stores a tree by key: ParentKey holds the Key of the parent node. Every top-level category
    // that schema700 seeds has ParentKey H.
    t.push_back(table(Tables::ItemCategories,
                      {
                          key("NodeID"),
                          text("ParentKey", 50),
                          text("Key", 50),
                          text("Description", 50),
                      },
                      {
                          primary("NodeID"),
                          // The items refer to a category by its key (SelectionCategoriesItemSelections).
                          unique("Key", {"Key"}),
                          index("ParentKey", {"ParentKey"}),
                      }));

    // Payments belong to an event by EventNum and are removed with it through EventsPayments.
    // money::signedAmount makes a credit count negative when the payments are summed.
    t.push_back(table(Tables::Payments,
                      {
                          key("PaymentNum"),
                          lng("EventNum"),
                          text("Type", 20),
                          date("Date"),
                          text("ReferenceNum", 20),
                          cur("Amount").def("0"),
                      },
                      {
                          primary("PaymentNum"),
                          index("EventNum", {"EventNum"}),
                          index("PaymentType", {"PaymentNum"}),
                      }));

    // A reservation ties an event to a venue and goes with either one through EventsReservations
    // and VenuesVenueReservations.
    t.push_back(table(Tables::Reservations,
                      {
                          key("ReservationNum"),
                          lng("EventNum"),
                          lng("VenueNum"),
                          memo("RoomViewerFile").atEnd(),
                      },
                      {
                          primary("ReservationNum"),
                          index("EventNum", {"EventNum"}),
                          index("VenueNum", {"VenueNum"}),
                      }));

    // Venues start with only an address here. The main program adds the name, contact, capacities
    // and rental fee before Street, and Phone, Fax and Notes at the end, in that order.
    t.push_back(table(Tables::Venues,
                      {
                          key("VenueNum"),
                          text("Street", 80),
                          text("City", 40),
                          text("State", 40),
                          text("Zip", 10),
                      },
                      {
                          primary("VenueNum"),
                      }));

    // The index names differ from their fields: EventId covers EventNum and ContactId covers
    // ContactNum. The main program puts TaskNum, TaskDate and TaskTime in front of EventNum, in
    // that order, so TaskNum becomes the first field.
    t.push_back(table(Tables::Tasks,
                      {
                          lng("EventNum"),
                          lng("ContactNum"),
                          text("Type", 20),
                          text("Status", 20),
                          text("Description", 80),
                          date("AlarmDate"),
                          date("AlarmTime"),
                          text("AlarmFile", 255),
                          text("Priority", 20),
                          text("Owner", 40),
                          lng("Completed").def("0"),
                          lng("Private").def("0"),
                          memo("Notes"),
                          date("StartDate").atEnd(),
                          date("CompletionDate").atEnd(),
                      },
                      {
                          index("AlarmDate", {"AlarmDate"}),
                          index("ContactId", {"ContactNum"}),
                          index("EventId", {"EventNum"}),
                          index("Owner", {"Owner"}),
                          index("Priority", {"Priority"}),
                          index("Status", {"Status"}),
                          index("Type", {"Type"}),
                      }));

    // FileName carries a unique index, so two entries of a document list with the same file name
    // cannot both be stored.
    t.push_back(table(Tables::Documents,
                      {
                          lng("DocumentType").def("0"),
                          text("FileName", 40),
                          text("Description", 50),
                          text("Details", 255),
                      },
                      {
                          unique("FileName", {"FileName"}),
                      }));

    // Type is unique because SystemCodes name their type by this text. The relation on Type
    // carries a renamed type over to its codes.
    t.push_back(table(Tables::SystemCodeTypes,
                      {
                          key("SystemCodeId"),
                          text("Type", 50),
                          text("Description", 50),
                          lng("UserModify"),
                      },
                      {
                          primary("SystemCodeId"),
                          index("SystemCodeId", {"SystemCodeId"}),
                          unique("CodeType", {"Type"}),
                          index("UserModify", {"UserModify"}),
                      }));

    // Type, Code and Value refuse the empty text. code() below fills Value from Code when no value
    // is given, so every seeded code has a non-empty value.
    t.push_back(table(Tables::SystemCodes,
                      {
                          key("SystemCodeId"),
                          text("Type", 25).noZeroLength(),
                          text("Code", 25).noZeroLength(),
                          text("Value", 25).noZeroLength(),
                          text("Description", 50),
                      },
                      {
                          primary("SystemCodeId"),
                          index("CodeId", {"SystemCodeId"}),
                          index("CodeType", {"Type"}),
                          index("Code", {"Code"}),
                      }));

    // SourceKey is a unique short code, but FilterFields point at their source by the AutoNumber
    // SourceID, not by this key.
    t.push_back(table(Tables::FilterSources,
                      {
                          key("SourceID"),
                          text("SourceKey", 3),
                          memo("Source").noZeroLength(),
                          text("DisplayName", 50).noZeroLength(),
                      },
                      {
                          primary("SourceID"),
                          index("SourceID", {"SourceID"}),
                          unique("SourceKey", {"SourceKey"}),
                      }));

    // Holds one row per field a filter offers on a source. In the seeded rows, IsKeyField is -1 or
    // 0 and IsDefault is -1.
    t.push_back(table(Tables::FilterFields,
                      {
                          key("FieldID"),
                          lng("SourceID").def("0"),
                          text("FieldName", 50),
                          text("DisplayName", 50),
                          lng("DataType").def("0"),
                          text("EntryMask", 50),
                          text("DisplayFormat", 50),
                          lng("IsKeyField").def("0"),
                          lng("IsDefault").def("0"),
                          lng("DisplayIndex").def("0"),
                      },
                      {
                          primary("FieldID"),
                          index("FieldID", {"FieldID"}),
                          index("IsKey", {"IsKeyField"}),
                          index("SourceID", {"SourceID"}),
                      }));

    return t;
}

// Each relation joins exactly one pair of fields. The two relations whose parent side is a text
// code (ItemCategories.Key and Accounts.AccountID) use kCascadeUpdate only; every other relation
// here uses kCascadeBoth.
std::vector<RelationSpec> updateChainRelations()
{
    return {
        relation(Relations::AccountsContacts, "Accounts", "AccountNum", "Contacts", "AccountNum", kCascadeBoth),
        relation(Relations::SystemCodeTypesSystemCodes, "SystemCodeTypes", "Type", "SystemCodes", "Type", kCascadeBoth),
        relation(Relations::ContactsTasks, "Contacts", "ContactNum", "Tasks", "ContactNum", kCascadeBoth),
        relation(Relations::EventHeaderTasks, "Events", "EventNum", "Tasks", "EventNum", kCascadeBoth),
        relation(Relations::VenuesVenueReservations, "Venues", "VenueNum", "Reservations", "VenueNum", kCascadeBoth),
        relation(Relations::FilterSourcesFilterFields, "FilterSources", "SourceID", "FilterFields", "SourceID",
                 kCascadeBoth),
        relation(Relations::SelectionCategoriesItemSelections, "ItemCategories", "Key", "Items", "CategoryCode",
                 kCascadeUpdate),
        relation(Relations::AccountsEventHeader, "Accounts", "AccountID", "Events", "AccountID", kCascadeUpdate),
    };
}

// Returns the four saved queries in catalog order. Two are fixed text and two are assembled from
// money:: expressions; this runs only when updateChainSchema first builds its static.
std::vector<QuerySpec> queries()
{
    return {
        {QString::fromLatin1(Queries::BalanceDue), Queries::balanceDueSql()},
        {QString::fromLatin1(Queries::GetPrimaryContacts), QString::fromLatin1(Queries::GetPrimaryContactsSql)},
        {QString::fromLatin1(Queries::StatisticsForPeriod), Queries::statisticsForPeriodSql()},
        {QString::fromLatin1(Queries::UpdateStatusToExecuted), QString::fromLatin1(Queries::UpdateStatusToExecutedSql)},
    };
}

// ---------------------------------------------------------------------------
// The main program's own additions.

MainProgramAdditions buildAdditions()
{
    // Collects the main program's part in lists that mergeAdditions takes in a fixed order:
    // fields, then indexes, then whole tables, then relations. The rows are kept here as well, but
    // mergeAdditions does not copy them, and schema700 lists its rows itself.
    MainProgramAdditions a;

    // One row: the sign-in switch and the program-wide options. Flags hold the
    // check-box values 0 and 1; an empty DocumentPath means the program
    // folder's Documents folder.
    a.tables.push_back(table(Tables::Options,
                             {
                                 lng("SignInEnabled").def("0"),
                                 lng("ShowTips").def("1"),
                                 lng("DefaultAccountType").def("0"),
                                 cur("SalesTaxRate").def("0"),
                                 text("Terms", 50),
                                 cur("ServiceChgRate").def("0"),
                                 lng("ServiceChgOnFood").def("0"),
                                 lng("ServiceChgOnBeverages").def("0"),
                                 lng("ServiceChgOnRental").def("0"),
                                 lng("ServiceChgOnMiscellaneous").def("0"),
                                 lng("ServiceChgOnLabor").def("0"),
                                 lng("UseItemPricing").def("0"),
                                 lng("TaxOnFood").def("0"),
                                 lng("TaxOnLabor").def("0"),
                                 lng("TaxOnServiceChg").def("0"),
                                 lng("DefaultOnPremise").def("0"),
                                 text("DefaultFunctionSheetDocument", 40),
                                 text("DefaultInvoiceDocument", 40),
                                 text("DefaultProposalDocument", 40),
                                 text("InvoiceMessage", 255),
                                 text("DocumentPath", 255),
                             }));

    // PasswordHash holds libsodium's Argon2id string (salt and parameters
    // included, at most 127 characters); NULL for a user without a password.
    a.tables.push_back(table(Tables::Users,
                             {
                                 key("UserId"),
                                 text("UserName", 20).noZeroLength().req(),
                                 text("PasswordHash", 128).noZeroLength(),
                                 lng("SysAdmin").def("0"),
                             },
                             {
                                 primary("UserId"),
                                 unique("UserName", {"UserName"}),
                             }));

    // Level: 1 full, 2 read only, 3 none.
    a.tables.push_back(table(Tables::Permissions,
                             {
                                 key("PermissionId"),
                                 lng("UserId").req(),
                                 text("AreaName", 20).noZeroLength().req(),
                                 lng("Level").def("3"),
                             },
                             {
                                 primary("PermissionId"),
                                 unique("UserArea", {"UserId", "AreaName"}),
                             }));

    // A packet is a named set of documents whose members and print order live in PacketDocuments.
    a.tables.push_back(table(Tables::Packets,
                             {
                                 key("PacketId"),
                                 text("Name", 50).noZeroLength().req(),
                                 text("Description", 255),
                             },
                             {
                                 primary("PacketId"),
                             }));

    // The documents of a packet in print order (SortOrder 1, 2, 3 ...).
    a.tables.push_back(table(Tables::PacketDocuments,
                             {
                                 key("PacketDocumentId"),
                                 lng("PacketId").req(),
                                 lng("DocumentId").req(),
                                 lng("SortOrder").def("0"),
                             },
                             {
                                 primary("PacketDocumentId"),
                                 unique("PacketOrder", {"PacketId", "SortOrder"}),
                                 index("DocumentId", {"DocumentId"}),
                             }));

    // These tables are appended whole by mergeAdditions, so their origin is stamped here on every
    // part at once.
    for (TableSpec &t : a.tables)
        markMainProgram(t);

    // Queues a field for an update chain table, stamped MainProgram. An empty `before` means the
    // end of the table; otherwise the field goes in front of the named field. Calls naming the
    // same `before` keep their call order: City, then State, both before Zip, give Street, City,
    // State, Zip in Master.
    auto add = [&a](const char *tableName, FieldSpec f, const char *before = "") {
        f.origin = Origin::MainProgram;
        a.fields.push_back({QString::fromLatin1(tableName), f, QString::fromLatin1(before)});
    };

    // CompanyName goes before Street, so Master begins with Version, CompanyName, Street.
    add(Tables::Master, text("CompanyName", 50), "Street");
    add(Tables::Master, text("City", 40), "Zip");
    add(Tables::Master, text("State", 40), "Zip");

    // DeliverToLocation goes ahead of DeliverToPrefix, which gives Accounts the same delivery
    // fields, in the same order, that Events starts its delivery block with.
    add(Tables::Accounts, text("DeliverToLocation", 40), "DeliverToPrefix");
    add(Tables::Accounts, text("Terms", 50));

    // EmployeeNum goes before EmployeeId, the first field, so it becomes the first field of
    // Employees. The eight fields after it all go before EMail, so they appear ahead of EMail in
    // call order, from IsSalesperson to Strength.
    add(Tables::Employees, key("EmployeeNum"), "EmployeeId");
    add(Tables::Employees, lng("IsSalesperson").def("0"), "EMail");
    add(Tables::Employees, text("Phone1", 15), "EMail");
    add(Tables::Employees, text("Phone2", 15), "EMail");
    add(Tables::Employees, text("Fax", 10), "EMail");
    add(Tables::Employees, text("SocialSecurityNum", 9), "EMail");
    add(Tables::Employees, date("DOB"), "EMail");
    add(Tables::Employees, date("DateHired"), "EMail");
    add(Tables::Employees, lng("Strength").def("1"), "EMail");

    // The five invoice fields go before PONmbr in call order, so Events reads InvoiceNum,
    // InvoiceDate, DueDate, PaidInFull, InvoiceTerms, InvoiceMsg, PONmbr. PaidInFull is the flag
    // that storeTotalsStatements sets to -1.
    add(Tables::Events, date("InvoiceDate"), "PONmbr");
    add(Tables::Events, date("DueDate"), "PONmbr");
    add(Tables::Events, lng("PaidInFull").def("0"), "PONmbr");
    add(Tables::Events, text("InvoiceTerms", 50), "PONmbr");
    add(Tables::Events, text("InvoiceMsg", 255), "PONmbr");
    // ContactPhone2 and ContactFax go before ContactEmail. ContactPhone1, the field in front of
    // ContactEmail, names no `before`, so neither field steps back past it.
    add(Tables::Events, text("ContactPhone2", 15), "ContactEmail");
    add(Tables::Events, text("ContactFax", 10), "ContactEmail");
    add(Tables::Events, lng("OnPremise").def("0"), "DeliverToPrefix");
    add(Tables::Events, lng("TaxOnFood").def("0"), "TaxOnServiceChg");
    add(Tables::Events, lng("TaxExempt").def("0"), "DiscountRate");
    // The five note memos all go before RoomViewerFile, which therefore stays the last field of
    // Events.
    add(Tables::Events, memo("ClientNotes"), "RoomViewerFile");
    add(Tables::Events, memo("SalesNotes"), "RoomViewerFile");
    add(Tables::Events, memo("ServiceNotes"), "RoomViewerFile");
    add(Tables::Events, memo("SetupNotes"), "RoomViewerFile");
    add(Tables::Events, memo("KitchenNotes"), "RoomViewerFile");

    add(Tables::EventItems, memo("DetailDescription"), "PrepNotes");
    add(Tables::EventItems, cur("Cost").def("0"), "Price");
    // Cost lands before Price. Taxable and LineNum name no place and no EventItems field is atEnd,
    // so they end the table in this order.
    add(Tables::EventItems, lng("Taxable").def("0"));
    add(Tables::EventItems, lng("LineNum").def("0"));

    add(Tables::Items, cur("Cost").def("0"), "Price");

    add(Tables::Payments, text("PostedBy", 3), "ReferenceNum");
    add(Tables::Payments, text("Method", 25), "ReferenceNum");

    // BlockFrom and BlockTo go before RoomViewerFile, which keeps that atEnd field last in
    // Reservations.
    add(Tables::Reservations, date("BlockFrom"), "RoomViewerFile");
    add(Tables::Reservations, date("BlockTo"), "RoomViewerFile");

    add(Tables::Venues, text("VenueName", 50), "Street");
    add(Tables::Venues, text("ContactName", 50), "Street");
    add(Tables::Venues, lng("SeatedCapacity").def("0"), "Street");
    add(Tables::Venues, lng("StandingCapacity").def("0"), "Street");
    add(Tables::Venues, cur("RentalFee").def("0"), "Street");
    add(Tables::Venues, text("Phone", 15));
    add(Tables::Venues, text("Fax", 10));
    add(Tables::Venues, memo("Notes"));

    add(Tables::Tasks, key("TaskNum"), "EventNum");
    add(Tables::Tasks, date("TaskDate"), "EventNum");
    add(Tables::Tasks, date("TaskTime"), "EventNum");

    // DocumentId becomes the first field of Documents and is the key that PacketDocuments refers
    // to through DocumentsPacketDocuments.
    add(Tables::Documents, key("DocumentId"), "DocumentType");

    // Appends an index after the table's own indexes, in call order, stamped MainProgram.
    auto addIndex = [&a](const char *tableName, IndexSpec i) {
        i.origin = Origin::MainProgram;
        a.indexes.push_back({QString::fromLatin1(tableName), i});
    };
    // Employees and Tasks get their primary keys only here, on the AutoNumber fields added above.
    addIndex(Tables::Employees, primary("EmployeeNum"));
    // Covers EventNum then LineNum, so one index serves both a lookup by event and the order of
    // that event's lines.
    addIndex(Tables::EventItems, index("EventLine", {"EventNum", "LineNum"}));
    addIndex(Tables::Tasks, primary("TaskNum"));
    // The today page and the task lists ask for a window of task dates.
    addIndex(Tables::Tasks, index("TaskDate", {"TaskDate"}));
    addIndex(Tables::Documents, primary("DocumentId"));
    addIndex(Tables::Documents, index("DocumentType", {"DocumentType"}));

    // A deleted event takes its lines, payments and reservations with it; a
    // deleted user its permissions; a packet or a document its packet entries.
    a.relations = {
        relation(Relations::EventsEventItems, "Events", "EventNum", "EventItems", "EventNum", kCascadeBoth),
        relation(Relations::EventsPayments, "Events", "EventNum", "Payments", "EventNum", kCascadeBoth),
        relation(Relations::EventsReservations, "Events", "EventNum", "Reservations", "EventNum", kCascadeBoth),
        relation(Relations::UsersPermissions, "Users", "UserId", "Permissions", "UserId", kCascadeBoth),
        relation(Relations::PacketsPacketDocuments, "Packets", "PacketId", "PacketDocuments", "PacketId", kCascadeBoth),
        relation(Relations::DocumentsPacketDocuments, "Documents", "DocumentId", "PacketDocuments", "DocumentId",
                 kCascadeBoth),
    };
    // Stamped here because relation() sets no origin.
    for (RelationSpec &r : a.relations)
        r.origin = Origin::MainProgram;

    // The payment method type and its codes are the same RowsSpec objects that schema700 lists
    // itself.
    a.rows.push_back(Rows::systemCodeTypePaymentMethods());
    a.rows.push_back(Rows::systemCodesPaymentMethods());
    return a;
}

// Returns a copy of the field with its origin replaced, so every field mergeAdditions inserts is
// MainProgram whatever the addition carried.
FieldSpec withOrigin(FieldSpec f, Origin o)
{
    f.origin = o;
    return f;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reference rows

namespace Rows {

// Each Rows function builds its RowsSpec once, in a function-local static, and returns it by
// reference. updateChainSchema and schema700 copy them into their own row lists.
const RowsSpec &systemCodeTypes330()
{
    static const RowsSpec r = rows(Tables::SystemCodeTypes, {"Type", "Description", "UserModify"},
                                   {
                                       {s("TaskType"), s("Task Type"), 1},
                                       {s("TaskStatus"), s("Task Status"), 0},
                                       {s("TaskPriority"), s("Task Priority"), 1},
                                       {s("ItemUOM"), s("Item UOM"), 1},
                                       {s("LaborUOM"), s("Labor UOM"), 1},
                                   });
    return r;
}

// Holds the ItemDept type alone. Both schemas list it after systemCodeTypes330 and before any code
// whose Type is ItemDept.
const RowsSpec &systemCodeTypeItemDept()
{
    static const RowsSpec r = rows(Tables::SystemCodeTypes, {"Type", "Description", "UserModify"},
                                   {
                                       {s("ItemDept"), s("Item Department"), 1},
                                   });
    return r;
}

namespace {
// Builds one SystemCodes row in the column order Type, Code, Value, Description, with Value
// falling back to the code text and Description left as empty text. code("TaskType", "Meeting")
// gives Meeting twice, while code("TaskType", "PhoneCall", "Phone Call") stores Phone Call as
// Value.
QVariantList code(const char *type, const char *codeText, const char *value = nullptr)
{
    return {s(type), s(codeText), s(value ? value : codeText), s("")};
}
}  // namespace

// Every Type used here is one of the five types of systemCodeTypes330, which both schemas insert
// first.
const RowsSpec &systemCodes330()
{
    static const RowsSpec r = rows(Tables::SystemCodes, {"Type", "Code", "Value", "Description"},
                                   {
                                       code("TaskType", "PhoneCall", "Phone Call"),
                                       code("TaskType", "Meeting"),
                                       code("TaskType", "ToDo", "To-Do"),
                                       code("TaskStatus", "Not Started"),
                                       code("TaskStatus", "Started"),
                                       code("TaskStatus", "On Hold"),
                                       code("TaskStatus", "25%", "25% Complete"),
                                       code("TaskStatus", "50%", "50% Complete"),
                                       code("TaskStatus", "75%", "75% Complete"),
                                       code("TaskStatus", "Completed"),
                                       code("TaskPriority", "Low"),
                                       code("TaskPriority", "Medium"),
                                       code("TaskPriority", "High"),
                                       code("TaskPriority", "Urgent"),
                                       code("ItemUOM", "<None>"),
                                       code("ItemUOM", "Per Person"),
                                       code("ItemUOM", "Each"),
                                       code("ItemUOM", "Piece"),
                                       code("ItemUOM", "Dozen"),
                                       code("ItemUOM", "Tray"),
                                       code("ItemUOM", "Display"),
                                       code("ItemUOM", "Pan"),
                                       code("ItemUOM", "Pound"),
                                       code("ItemUOM", "Pint"),
                                       code("ItemUOM", "Quart"),
                                       code("ItemUOM", "Gallon"),
                                       code("ItemUOM", "Case"),
                                       code("LaborUOM", "Hour"),
                                       code("LaborUOM", "Day"),
                                       code("LaborUOM", "Week"),
                                   });
    return r;
}

// These codes use the ItemDept type from systemCodeTypeItemDept, just as systemCodes330 uses the
// types of systemCodeTypes330.
const RowsSpec &systemCodesItemDept()
{
    static const RowsSpec r = rows(Tables::SystemCodes, {"Type", "Code", "Value", "Description"},
                                   {
                                       code("ItemDept", "<None>"),
                                       code("ItemDept", "Bakery"),
                                       code("ItemDept", "Deli"),
                                       code("ItemDept", "Beverage"),
                                       code("ItemDept", "Saucier"),
                                       code("ItemDept", "Catering"),
                                       code("ItemDept", "Banquets"),
                                   });
    return r;
}

// Source holds the name of the table a filter reads. A and B both read Events, shown under two
// display names.
const RowsSpec &filterSources()
{
    static const RowsSpec r = rows(Tables::FilterSources, {"SourceKey", "Source", "DisplayName"},
                                   {
                                       {s("A"), s("Events"), s("Events")},
                                       {s("B"), s("Events"), s("Receivables")},
                                       {s("C"), s("Contacts"), s("Contacts")},
                                       {s("E"), s("Accounts"), s("Accounts")},
                                   });
    return r;
}

namespace {
// Entry mask and display format pairs of the filter fields.
enum Mask {
    // The order of these names is the order of the rows in masks below: None picks row 0, D row 1,
    // and so on up to S at row 6.
    None,
    D,
    N,
    E,
    P,
    A,
    S
};
// Builds one FilterFields row in the column order filterFields lists. IsDefault is -1 in every
// row, and the mask pair is taken from masks at the enum's position.
QVariantList filterField(int source, const char *fieldName, const char *displayName, int dataType, Mask m, int isKey,
                         int displayIndex)
{
    // Each row is an entry mask followed by its display format. A row's position must match its
    // Mask name, because filterField indexes the table by the enum value.
    static const char *const masks[][2] = {
        {"", ""},
        {"##/##/####", "mm/dd/yyyy"},
        {"#########", "#########"},
        {"AAA", ""},
        {"(###) ###-####", "!\\(@@@\\)\\ @@@\\-@@@@\\e\\x\\t\\. &&&&&"},
        {"AAAAAAAAAA", "&&&&&&&&&&"},
        {"#", "#"},
    };
    return {source, s(fieldName), s(displayName), dataType, s(masks[m][0]), s(masks[m][1]), isKey, -1, displayIndex};
}
}  // namespace

// `source` is written to SourceID as given, 1 to 4. It must match the AutoNumber keys the four
// filterSources rows receive; schema700 inserts those rows just before these, in the order A, B,
// C, E. DisplayIndex 0 goes with each source's key field.
const RowsSpec &filterFields()
{
    static const RowsSpec r = rows(Tables::FilterFields,
                                   {"SourceID", "FieldName", "DisplayName", "DataType", "EntryMask", "DisplayFormat",
                                    "IsKeyField", "IsDefault", "DisplayIndex"},
                                   {
                                       filterField(1, "EventNum", "Event Number", 3, None, -1, 0),
                                       filterField(1, "EventName", "Event Name", 8, None, 0, 2),
                                       filterField(1, "EventDate", "Event Date", 7, D, 0, 1),
                                       filterField(1, "GtyCount", "Guarantee Count", 3, N, 0, 3),
                                       filterField(1, "EstCount", "Estimated Count", 3, N, 0, 4),
                                       filterField(1, "WhenUpdated", "Date Last Modified", 7, D, 0, 6),
                                       filterField(1, "WhenAdded", "Date Entered", 7, D, 0, 7),
                                       filterField(1, "EmployeeID", "Employee ID", 8, E, 0, 8),
                                       filterField(1, "ContactFirstName", "Contact First Name", 8, None, 0, 9),
                                       filterField(1, "ContactLastName", "Contact Last Name", 8, None, 0, 10),
                                       filterField(1, "ContactPhone1", "Contact Phone", 8, P, 0, 11),
                                       filterField(1, "InvoiceNum", "Invoice Number", 3, N, 0, 12),
                                       filterField(1, "AccountID", "Account ID", 8, A, 0, 13),
                                       filterField(1, "PONmbr", "P.O. Number", 8, None, 0, 14),
                                       filterField(2, "EventNum", "Event Number", 3, None, -1, 0),
                                       filterField(2, "EventName", "Event Name", 8, None, 0, 2),
                                       filterField(2, "EventDate", "Event Date", 7, D, 0, 3),
                                       filterField(2, "GtyCount", "Guarantee Count", 3, N, 0, 4),
                                       filterField(2, "EstCount", "Estimated Count", 3, N, 0, 5),
                                       filterField(2, "WhenUpdated", "Date Last Modified", 7, D, 0, 6),
                                       filterField(2, "WhenAdded", "Date Entered", 7, D, 0, 7),
                                       filterField(2, "EmployeeID", "Employee ID", 8, E, 0, 8),
                                       filterField(2, "ContactFirstName", "Contact First Name", 8, None, 0, 9),
                                       filterField(2, "ContactLastName", "Contact Last Name", 8, None, 0, 10),
                                       filterField(2, "ContactPhone1", "Contact Phone", 8, P, 0, 11),
                                       filterField(2, "AccountID", "Account ID", 8, A, 0, 13),
                                       filterField(2, "PONmbr", "P.O. Number", 8, None, 0, 14),
                                       filterField(2, "InvoiceNum", "Invoice Number", 3, N, 0, 1),
                                       filterField(3, "ContactFirstName", "Contact First Name", 8, None, 0, 1),
                                       filterField(3, "ContactLastName", "Contact Last Name", 8, None, 0, 2),
                                       filterField(3, "ContactPhone1", "Contact Phone", 8, P, 0, 3),
                                       filterField(3, "ContactNum", "Contact Number", 3, None, -1, 0),
                                       filterField(4, "BillToFirstName", "Billing Contact First Name", 8, None, 0, 3),
                                       filterField(4, "BillToLastName", "Billing Contact Last Name", 8, None, 0, 4),
                                       filterField(4, "AccountID", "Account ID", 8, A, 0, 1),
                                       filterField(4, "AccountNum", "Account Num", 8, None, -1, 0),
                                       filterField(4, "AccountName", "Account Name", 8, None, 0, 2),
                                       filterField(4, "BillToPhone1", "Billing Phone", 8, P, 0, 5),
                                       filterField(1, "Status", "Status", 2, S, 0, 15),
                                   });
    return r;
}

// Holds the Labor category alone, Key d under H. schema700 places it between the main program's a
// to c and e, so the five top-level keys go in as a, b, c, d, e.
const RowsSpec &laborCategory()
{
    static const RowsSpec r = rows(Tables::ItemCategories, {"ParentKey", "Key", "Description"},
                                   {
                                       {s("H"), s("d"), s("Labor")},
                                   });
    return r;
}

// Holds a Master row with only the four time labels. schema700 leaves it out because its one
// Master row already carries the labels.
const RowsSpec &timeLabels()
{
    static const RowsSpec r = rows(Tables::Master, {"Time1Label", "Time2Label", "Time3Label", "Time4Label"},
                                   {
                                       {s(kTime1Label), s(kTime2Label), s(kTime3Label), s(kTime4Label)},
                                   });
    return r;
}

// The payment method type, marked MainProgram, which must go in before the codes that name it.
const RowsSpec &systemCodeTypePaymentMethods()
{
    static const RowsSpec r = rows(Tables::SystemCodeTypes, {"Type", "Description", "UserModify"},
                                   {
                                       {s("PaymentMethods"), s("Payment Methods"), 1},
                                   },
                                   Origin::MainProgram);
    return r;
}

const RowsSpec &systemCodesPaymentMethods()
{
    // Holds the seven payment method codes, each with Value equal to its code text.
    static const RowsSpec r = rows(Tables::SystemCodes, {"Type", "Code", "Value", "Description"},
                                   {
                                       code("PaymentMethods", "Cash"),
                                       code("PaymentMethods", "Check"),
                                       code("PaymentMethods", "Visa"),
                                       code("PaymentMethods", "Master Card"),
                                       code("PaymentMethods", "Amex"),
                                       code("PaymentMethods", "Diners Club"),
                                       code("PaymentMethods", "Other"),
                                   },
                                   Origin::MainProgram);
    return r;
}

}  // namespace Rows

// ---------------------------------------------------------------------------
// The schemas

const SchemaSpec &updateChainSchema()
{
    // The row order puts every code type before the codes naming it, and the filter sources before
    // the filter fields that point at their SourceIDs.
    static const SchemaSpec spec = [] {
        SchemaSpec sp;
        sp.tables = updateChainTables();
        sp.relations = updateChainRelations();
        sp.queries = queries();
        sp.rows = {
            Rows::systemCodeTypes330(), Rows::systemCodeTypeItemDept(),
            Rows::systemCodes330(),     Rows::systemCodesItemDept(),
            Rows::filterSources(),      Rows::filterFields(),
            Rows::laborCategory(),      Rows::timeLabels(),
        };
        return sp;
    }();
    return spec;
}

const MainProgramAdditions &mainProgramAdditions()
{
    // Built on the first call and shared by reference afterwards.
    static const MainProgramAdditions additions = buildAdditions();
    return additions;
}

SchemaSpec mergeAdditions(const SchemaSpec &base, const MainProgramAdditions &additions)
{
    // Works on a copy, so the cached update chain schema is left as it is.
    SchemaSpec merged = base;
    // Finds a table of the merged copy by name, ignoring case. A name that is not there throws
    // 3078 rather than adding a table.
    auto findTable = [&merged](const QString &name) -> TableSpec & {
        for (TableSpec &t : merged.tables)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        throw AppError(3078, QStringLiteral("The table '%1' is not part of the schema.").arg(name));
    };

    // Fields come first. Each addition is placed among the fields present at that moment, so an
    // earlier addition can become the neighbour of a later one.
    for (const FieldAddition &add : additions.fields) {
        TableSpec &t = findTable(add.table);
        // A name already in the table, whether from the schema or from an earlier addition, throws
        // 3191.
        if (t.field(add.field.name))
            throw AppError(3191,
                           QStringLiteral("The field '%1' is already in table '%2'.").arg(add.field.name, add.table));
        // With no `before`, the insertion point starts past the last field. For EventItems it
        // stays there, since no EventItems field is atEnd.
        auto at = t.fields.end();
        if (!add.before.isEmpty()) {
            at = std::find_if(t.fields.begin(), t.fields.end(), [&add](const FieldSpec &f) {
                return f.name.compare(add.before, Qt::CaseInsensitive) == 0;
            });
            // A `before` that names no field of the table throws 3265. Otherwise the point steps
            // back only over UpdateChain fields whose placedBefore names that same field.
            if (at == t.fields.end())
                throw AppError(3265, QStringLiteral("The field '%1' is not in table '%2'.").arg(add.before, add.table));
            // The schema's own fields placed before the same field stay right before it.
            while (at != t.fields.begin() && std::prev(at)->origin == Origin::UpdateChain
                   && std::prev(at)->placedBefore.compare(add.before, Qt::CaseInsensitive) == 0)
                --at;
        } else {
            // The fields the schema places at the end stay after every other field.
            while (at != t.fields.begin() && std::prev(at)->origin == Origin::UpdateChain && std::prev(at)->atEnd)
                --at;
        }
        // Example in Master: City goes before Zip and the field before Zip is Street, which has no
        // placedBefore, so City lands between Street and Zip. For State, the field before Zip is
        // City, a MainProgram field, so the loop stops and State sits between City and Zip.
        t.fields.insert(at, withOrigin(add.field, Origin::MainProgram));
    }
    // Appends each index to the end of its table's list. A missing table throws 3078 here too.
    for (const IndexAddition &add : additions.indexes)
        findTable(add.table).indexes.push_back(add.index);
    // The new tables follow the update chain's tables, and the new relations follow its relations,
    // each keeping the additions' order.
    for (const TableSpec &t : additions.tables)
        merged.tables.push_back(t);
    for (const RelationSpec &r : additions.relations)
        merged.relations.push_back(r);
    return merged;
}

const SchemaSpec &schema700()
{
    // Built once, on top of the merged schema. If mergeAdditions throws, the static stays unset
    // and the next call tries again, as C++ does for a static whose initializer throws.
    static const SchemaSpec spec = [] {
        SchemaSpec sp = mergeAdditions(updateChainSchema(), mainProgramAdditions());
        // A new database gets its rows in one go: the single Master row with
        // the version, then the codes, the filters, every top-level category
        // and the options row.
        sp.rows.clear();
        // This one Master row carries the version, NextInvoice 1 and the four labels, which is why
        // timeLabels is not listed.
        sp.rows.push_back(rows(Tables::Master,
                               {"Version", "NextInvoice", "Time1Label", "Time2Label", "Time3Label", "Time4Label"},
                               {
                                   {s(kVersion700), 1, s(kTime1Label), s(kTime2Label), s(kTime3Label), s(kTime4Label)},
                               }));
        sp.rows.push_back(Rows::systemCodeTypes330());
        sp.rows.push_back(Rows::systemCodeTypeItemDept());
        // The payment method type goes after the other types, so all three sets of types are in
        // before any code that names one.
        sp.rows.push_back(Rows::systemCodeTypePaymentMethods());
        sp.rows.push_back(Rows::systemCodes330());
        sp.rows.push_back(Rows::systemCodesItemDept());
        sp.rows.push_back(Rows::systemCodesPaymentMethods());
        // The filter sources go in just before the filter fields, whose SourceID values 1 to 4
        // refer to these rows.
        sp.rows.push_back(Rows::filterSources());
        sp.rows.push_back(Rows::filterFields());
        // Food, Bar and Beverage, and Rental are a, b and c under H. Labor (d) and Miscellaneous
        // (e) follow, keeping the five keys in order.
        sp.rows.push_back(rows(Tables::ItemCategories, {"ParentKey", "Key", "Description"},
                               {
                                   {s("H"), s("a"), s("Food")},
                                   {s("H"), s("b"), s("Bar and Beverage")},
                                   {s("H"), s("c"), s("Rental")},
                               },
                               Origin::MainProgram));
        sp.rows.push_back(Rows::laborCategory());
        sp.rows.push_back(rows(Tables::ItemCategories, {"ParentKey", "Key", "Description"},
                               {
                                   {s("H"), s("e"), s("Miscellaneous")},
                               },
                               Origin::MainProgram));
        // Options gets its one row with only SignInEnabled 0 and ShowTips 1 given, so the other
        // columns take their defaults. No Users row is inserted, so the new database starts with
        // no users.
        sp.rows.push_back(rows(Tables::Options, {"SignInEnabled", "ShowTips"},
                               {
                                   {0, 1},
                               },
                               Origin::MainProgram));
        return sp;
    }();
    return spec;
}

}  // namespace dao::schema

namespace dao::schema {

// Adds up an account's events with Status 4 dated before today. TotalDue is SubTotal less the
// rounded discount plus SalesTax, and TotalPayments sums signed payments. Payments are totalled
// per event in a subquery before the join, so an event with three payments still adds its SubTotal
// once, not three times. The LEFT JOIN keeps events with no payments in TotalDue; their missing
// PaidAmount is skipped by Sum.
QString Queries::balanceDueSql()
{
    return QStringLiteral(" PARAMETERS strAccountId Text; "
                          " SELECT (Sum(E.SubTotal) - Sum(%1)"
                          " + Sum(E.SalesTax)) AS TotalDue, Sum(P.PaidAmount) AS TotalPayments "
                          " FROM Events AS E LEFT JOIN (SELECT PP.EventNum,"
                          " Sum(%2) AS PaidAmount"
                          " FROM Payments AS PP GROUP BY PP.EventNum) AS P ON E.EventNum = P.EventNum "
                          " Where E.AccountId = strAccountId "
                          " And E.Status = 4 "
                          " And E.EventDate < Date(); ")
        .arg(money::discountAmt(QStringLiteral("E")), money::signedAmount(QStringLiteral("PP")));
}

// Takes an account's events with Status 4 between datStart and datEnd. SalesYTD is SubTotal less
// the rounded discount, summed per event. Each event counts GtyCount guests when it is neither
// null nor 0, otherwise EstCount under the same test, otherwise 1: GtyCount 55 gives 55, GtyCount
// 0 with EstCount 40 gives 40, and two zeros give 1. The two averages divide SalesYTD by those
// guest and event counts.
QString Queries::statisticsForPeriodSql()
{
    return QStringLiteral(
               " PARAMETERS datStart DateTime, datEnd DateTime, strAccountId Text; "
               " SELECT (Sum(SubTotal) - Sum(%1)) AS SalesYTD,"
               " Count(EventNum) AS EventsYTD, Sum(IIF(IsNull(GtyCount) OR GtyCount = 0, IIF(IsNull(EstCount) OR"
               " EstCount = 0, 1, EstCount), GtyCount)) AS GuestsYTD, (SalesYTD/GuestsYTD) AS AvgPerPersonYTD,"
               " (SalesYTD/EventsYTD) AS AvgPerEventYTD "
               " From Events "
               " Where AccountId = strAccountId "
               " AND (EventDate BETWEEN datStart AND datEnd)"
               " AND Status = 4; ")
        .arg(money::discountAmt(QStringLiteral("Events")));
}

}  // namespace dao::schema
