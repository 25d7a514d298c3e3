// Consistency of the version 7.00 schema description: what the engine would
// refuse (a relation without a unique primary side, an index on a missing
// field, rows that break sizes or relations) is caught here without a database.
#include "dao/schema/Schema700.h"

#include <gtest/gtest.h>

#include "platform/runtime/AppError.h"

#include <QMap>
#include <QSet>

using namespace dao::schema;

namespace {

// Returns the first unique or primary index whose only field is the named one, matched regardless
// of case, or nullptr. Both the autonumber check and the relation check rely on this.
const IndexSpec *singleFieldUniqueIndex(const TableSpec &t, const QString &field)
{
    for (const IndexSpec &i : t.indexes)
        if ((i.unique || i.primary) && i.fields.size() == 1
            && i.fields[0].name.compare(field, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

class BothSchemas : public ::testing::TestWithParam<int> {
protected:
    // Parameter 0 selects the update-chain schema and 1 selects the full 7.00 schema. The
    // instantiation below runs every BothSchemas test against each of them.
    const SchemaSpec &spec() const { return GetParam() == 0 ? updateChainSchema() : schema700(); }
};

}  // namespace

TEST_P(BothSchemas, NamesAreUniqueWithoutRegardToCase)
{
    // Table names must be unique across the whole schema. Field and index names need only be
    // unique within their own table, because these sets are made anew for each table.
    QSet<QString> tables;
    for (const TableSpec &t : spec().tables) {
        EXPECT_FALSE(tables.contains(t.name.toLower())) << t.name.toStdString();
        tables.insert(t.name.toLower());
        QSet<QString> fields, indexes;
        for (const FieldSpec &f : t.fields) {
            EXPECT_FALSE(fields.contains(f.name.toLower())) << t.name.toStdString() << "." << f.name.toStdString();
            fields.insert(f.name.toLower());
        }
        for (const IndexSpec &i : t.indexes) {
            EXPECT_FALSE(indexes.contains(i.name.toLower())) << t.name.toStdString() << " " << i.name.toStdString();
            indexes.insert(i.name.toLower());
        }
    }
}

TEST_P(BothSchemas, FieldsIndexesAndKeysAreWellFormed)
{
    for (const TableSpec &t : spec().tables) {
        int primaries = 0;
        for (const IndexSpec &i : t.indexes) {
            // An index with no fields would not describe any key, so each index must name at least
            // one field of its own table.
            EXPECT_FALSE(i.fields.isEmpty()) << i.name.toStdString();
            for (const IndexFieldSpec &f : i.fields)
                EXPECT_NE(t.field(f.name), nullptr) << t.name.toStdString() << " index " << i.name.toStdString();
            primaries += i.primary ? 1 : 0;
        }
        EXPECT_LE(primaries, 1) << t.name.toStdString();
        int autoNumbers = 0;
        for (const FieldSpec &f : t.fields) {
            // A positive size marks exactly the text fields, so a memo or number with a size, or a
            // text field without one, fails.
            EXPECT_EQ(f.size > 0, f.type == kText) << t.name.toStdString() << "." << f.name.toStdString();
            if (f.type != kText && f.type != kMemo) {
                EXPECT_FALSE(f.allowZeroLength) << f.name.toStdString();
            }
            // An autonumber field must be a Long and must carry a single-field index that is the
            // table's primary key.
            if (f.isAutoNumber()) {
                ++autoNumbers;
                EXPECT_EQ(f.type, kLong);
                const IndexSpec *pk = singleFieldUniqueIndex(t, f.name);
                ASSERT_NE(pk, nullptr) << t.name.toStdString();
                EXPECT_TRUE(pk->primary) << t.name.toStdString() << "." << f.name.toStdString();
            }
        }
        // A table may have at most one autonumber field.
        EXPECT_LE(autoNumbers, 1) << t.name.toStdString();
    }
}

TEST_P(BothSchemas, RelationsJoinExistingFieldsOfOneKindToAUniquePrimarySide)
{
    for (const RelationSpec &r : spec().relations) {
        const TableSpec *primary = spec().table(r.table);
        const TableSpec *foreign = spec().table(r.foreignTable);
        ASSERT_NE(primary, nullptr) << r.name.toStdString();
        ASSERT_NE(foreign, nullptr) << r.name.toStdString();
        // Only single-field relations are described, so only fields[0] is checked below.
        ASSERT_EQ(r.fields.size(), 1);
        const FieldSpec *pf = primary->field(r.fields[0].first);
        const FieldSpec *ff = foreign->field(r.fields[0].second);
        ASSERT_NE(pf, nullptr) << r.name.toStdString();
        ASSERT_NE(ff, nullptr) << r.name.toStdString();
        EXPECT_EQ(pf->type, ff->type) << r.name.toStdString();
        // The primary side must be keyed by a unique single-field index on the joined field.
        EXPECT_NE(singleFieldUniqueIndex(*primary, pf->name), nullptr) << r.name.toStdString();
        // Every relation cascades updates, and it may also cascade deletes. Any other attribute
        // value is refused.
        EXPECT_TRUE(r.attributes == kCascadeUpdate || r.attributes == kCascadeBoth) << r.name.toStdString();
    }
}

TEST_P(BothSchemas, ReferenceRowsFitTheirFields)
{
    for (const RowsSpec &rs : spec().rows) {
        const TableSpec *t = spec().table(rs.table);
        ASSERT_NE(t, nullptr) << rs.table.toStdString();
        for (const QVariantList &row : rs.rows) {
            // Each row supplies exactly one value per listed column.
            ASSERT_EQ(row.size(), rs.columns.size()) << rs.table.toStdString();
            for (int c = 0; c < row.size(); ++c) {
                const FieldSpec *f = t->field(rs.columns[c]);
                ASSERT_NE(f, nullptr) << rs.table.toStdString() << "." << rs.columns[c].toStdString();
                // Only text values are checked here: each must fit the field size and may be empty
                // only where zero length is allowed.
                if (f->type == kText) {
                    const QString v = row[c].toString();
                    EXPECT_LE(v.size(), f->size) << rs.table.toStdString() << "." << f->name.toStdString();
                    if (!f->allowZeroLength) {
                        EXPECT_FALSE(v.isEmpty()) << rs.table.toStdString() << "." << f->name.toStdString();
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Schema, BothSchemas, ::testing::Values(0, 1));

TEST(Schema700, MainProgramAdditionsKeepTheUpdateChainsOrderAndPlaces)
{
    // Every table of the update chain keeps its fields in the same order; the
    // additions stand where they were placed.
    for (const TableSpec &base : updateChainSchema().tables) {
        const TableSpec *full = schema700().table(base.name);
        ASSERT_NE(full, nullptr);
        QStringList chainFields;
        for (const FieldSpec &f : full->fields) {
            if (f.origin == Origin::UpdateChain)
                chainFields << f.name;
        }
        EXPECT_EQ(chainFields, base.fieldNames()) << base.name.toStdString();
    }
    for (const FieldAddition &a : mainProgramAdditions().fields) {
        const TableSpec *t = schema700().table(a.table);
        ASSERT_NE(t, nullptr);
        const int pos = t->ordinalPosition(a.field.name);
        // ordinalPosition is 1-based, and a result of 0 or less means the field is missing.
        ASSERT_GT(pos, 0) << a.field.name.toStdString();
        // An addition without a before field has no place to check.
        if (a.before.isEmpty())
            continue;
        // Only other additions, or the schema's own fields placed before the same field, may
        // stand between an added field and its place.
        int next = pos;
        while (t->fields[next].origin == Origin::MainProgram
               || t->fields[next].placedBefore.compare(a.before, Qt::CaseInsensitive) == 0)
            ++next;
        EXPECT_EQ(t->fields[next].name, a.before) << a.table.toStdString() << "." << a.field.name.toStdString();
    }
    const TableSpec *events = schema700().table(QStringLiteral("Events"));
    // These checks pin a few placements: InvoiceDate right after InvoiceNum, ContactFax two after
    // ContactPhone1, EmployeeNum first, and the first six fields of Master.
    EXPECT_EQ(events->ordinalPosition(QStringLiteral("InvoiceDate")),
              events->ordinalPosition(QStringLiteral("InvoiceNum")) + 1);
    EXPECT_EQ(events->ordinalPosition(QStringLiteral("ContactFax")),
              events->ordinalPosition(QStringLiteral("ContactPhone1")) + 2);
    EXPECT_EQ(schema700().table(QStringLiteral("Employees"))->ordinalPosition(QStringLiteral("EmployeeNum")), 1);
    EXPECT_EQ(schema700().table(QStringLiteral("Master"))->fieldNames().mid(0, 6),
              QStringList({"Version", "CompanyName", "Street", "City", "State", "Zip"}));
}

// Fields the schema places at the end stand after every other field, the main program's own
// included; fields it places before another stand right before it.
TEST(Schema700, PlacementsAtTheEndAndBeforeAFieldHoldAfterTheAdditions)
{
    const struct {
        const char *table;
        const char *lastFields;
    } ends[] = {
        {"Employees", "EMail"},
        {"Events", "RoomViewerFile"},
        {"Reservations", "RoomViewerFile"},
        {"Master", "Time1Label,Time2Label,Time3Label,Time4Label"},
        {"Items", "Taxable"},
        {"Tasks", "StartDate,CompletionDate"},
    };
    for (const auto &e : ends) {
        // Each entry lists the last fields of its table, separated by commas, and they are
        // compared with the tail of the table's field list.
        const QStringList expected = QString::fromLatin1(e.lastFields).split(QLatin1Char(','));
        const QStringList names = schema700().table(QString::fromLatin1(e.table))->fieldNames();
        EXPECT_EQ(names.mid(names.size() - expected.size()), expected) << e.table;
    }
    const QStringList events = schema700().table(QStringLiteral("Events"))->fieldNames();
    const int at = int(events.indexOf(QStringLiteral("DeliverToLocation")));
    // DeliverToLocation must come right after ContactEmail and ContactWebsite.
    EXPECT_EQ(events.mid(at - 2, 3), QStringList({"ContactEmail", "ContactWebsite", "DeliverToLocation"}));
}

TEST(Schema700, UpdateChainSchemaHoldsNoneOfTheMainProgramsOwnDefinitions)
{
    const SchemaSpec &chain = updateChainSchema();
    // The chain schema lacks these main-program tables and the two fields checked below. It has 8
    // relations and 4 queries, and every table and field is marked as coming from the update
    // chain.
    for (const char *t : {"Options", "Users", "Permissions", "Packets", "PacketDocuments"})
        EXPECT_EQ(chain.table(QString::fromLatin1(t)), nullptr) << t;
    EXPECT_EQ(chain.table(QStringLiteral("Events"))->field(QStringLiteral("OnPremise")), nullptr);
    EXPECT_EQ(chain.table(QStringLiteral("Tasks"))->field(QStringLiteral("TaskNum")), nullptr);
    EXPECT_EQ(chain.relations.size(), 8u);
    EXPECT_EQ(chain.queries.size(), 4u);
    for (const TableSpec &t : chain.tables) {
        EXPECT_EQ(t.origin, Origin::UpdateChain);
        for (const FieldSpec &f : t.fields)
            EXPECT_EQ(f.origin, Origin::UpdateChain) << t.name.toStdString() << "." << f.name.toStdString();
    }
}

TEST(Schema700, SavedQueryTextsAreThePiecesJoined)
{
    const SchemaSpec &sp = schema700();
    ASSERT_EQ(sp.queries.size(), 4u);
    EXPECT_EQ(sp.queries[0].name, QStringLiteral("qryBalanceDue"));
    EXPECT_EQ(sp.queries[1].name, QStringLiteral("qryGetPrimaryContacts"));
    EXPECT_EQ(sp.queries[2].name, QStringLiteral("qryStatisticsForPeriod"));
    EXPECT_EQ(sp.queries[3].name, QStringLiteral("qryUpdateStatusToExecuted"));
    const QStringList primaryContacts = {" SELECT * ", " From Contacts ", " WHERE Contacts.Default = -1; "};
    EXPECT_EQ(sp.queries[1].sql, primaryContacts.join(QString()));
    const QStringList statistics = {
        " PARAMETERS datStart DateTime, datEnd DateTime, strAccountId Text; ",
        // Each event's discount rounded to cents half away from zero, as the balance rounds it.
        " SELECT (Sum(SubTotal) - Sum(IIF(IsNull(Events.DiscountRate), 0, Sgn(Events.SubTotal * Events.DiscountRate)"
        " * Int((Abs(Round(Events.SubTotal * 100) * Round(Events.DiscountRate * 10000)) + 500000) / 1000000) / 100)))"
        " AS SalesYTD, "
        "Count(EventNum) AS EventsYTD, Sum(IIF(IsNull(GtyCount) OR GtyCount = 0, IIF(IsNull(EstCount) OR "
        "EstCount = 0, 1, EstCount), GtyCount)) AS GuestsYTD, (SalesYTD/GuestsYTD) AS AvgPerPersonYTD, "
        "(SalesYTD/EventsYTD) AS AvgPerEventYTD ",
        " From Events ", " Where AccountId = strAccountId ", " AND (EventDate BETWEEN datStart AND datEnd)",
        " AND Status = 4; "};
    // The discount is computed in cents. With a subtotal of 500 and a rate of 10: Round(50000) ×
    // Round(100000) = 5,000,000,000. Adding 500000 and dividing by 1,000,000 gives 5000.5, Int
    // gives 5000, and dividing by 100 gives 50.
    EXPECT_EQ(sp.queries[2].sql, statistics.join(QString()));
    const QStringList status = {" UPDATE Events SET Status = 4 ", " Where Status > 0 ", " AND Status < 3 ",
                                " AND EventDate <= Date(); "};
    EXPECT_EQ(sp.queries[3].sql, status.join(QString()));
    // The balance keeps its parameter and result names and compares with the current date.
    const QString balance = sp.queries[0].sql;
    // Only the edges and result names of the balance query are checked here. The saved-query tests
    // check its arithmetic.
    EXPECT_TRUE(balance.startsWith(QStringLiteral(" PARAMETERS strAccountId Text; ")));
    EXPECT_TRUE(balance.contains(QStringLiteral("AS TotalDue")));
    EXPECT_TRUE(balance.contains(QStringLiteral("AS TotalPayments")));
    EXPECT_TRUE(balance.endsWith(QStringLiteral(" And E.EventDate < Date(); ")));
}

TEST(Schema700, ReferenceRowsGiveTheDocumentedKeysAndCodes)
{
    // Keys follow insertion order within a table of the new database.
    QMap<QString, QList<QVariantList>> byTable;
    QMap<QString, QStringList> columns;
    for (const RowsSpec &rs : schema700().rows) {
        // Rows of one table spread over several RowsSpec entries are appended in order, and the
        // last entry's column list is kept.
        byTable[rs.table] += rs.rows;
        columns[rs.table] = rs.columns;
    }
    const auto &types = byTable[QStringLiteral("SystemCodeTypes")];
    ASSERT_EQ(types.size(), 7);
    QStringList typeNames;
    for (const QVariantList &r : types)
        typeNames << r[0].toString();
    EXPECT_EQ(
        typeNames,
        QStringList({"TaskType", "TaskStatus", "TaskPriority", "ItemUOM", "LaborUOM", "ItemDept", "PaymentMethods"}));
    for (const QVariantList &r : types)
        EXPECT_EQ(r[2].toInt(), r[0].toString() == QLatin1String("TaskStatus") ? 0 : 1);

    const auto &codes = byTable[QStringLiteral("SystemCodes")];
    ASSERT_EQ(codes.size(), 44);
    // Keys start at 1, so index 30 is key 31 and index 36 is key 37.
    EXPECT_EQ(codes[30][0].toString(), QStringLiteral("ItemDept"));  // key 31
    EXPECT_EQ(codes[36][1].toString(), QStringLiteral("Banquets"));  // key 37
    QStringList methods;
    for (const QVariantList &r : codes) {
        EXPECT_TRUE(typeNames.contains(r[0].toString())) << r[0].toString().toStdString();
        // Column 3 is empty in every code row.
        EXPECT_EQ(r[3].toString(), QString());
        if (r[0].toString() == QLatin1String("PaymentMethods"))
            methods << r[2].toString();
    }
    EXPECT_EQ(methods, QStringList({"Cash", "Check", "Visa", "Master Card", "Amex", "Diners Club", "Other"}));

    const auto &fields = byTable[QStringLiteral("FilterFields")];
    ASSERT_EQ(fields.size(), 39);
    QList<int> displayIndexesOfSource1;
    for (const QVariantList &r : fields) {
        // Column 0 must be a source key between 1 and the number of FilterSources rows.
        EXPECT_GE(r[0].toInt(), 1);
        EXPECT_LE(r[0].toInt(), byTable[QStringLiteral("FilterSources")].size());
        EXPECT_EQ(r[7].toInt(), -1);
        if (r[0].toInt() == 1)
            displayIndexesOfSource1 << r[8].toInt();
    }
    // None of source 1's fields uses display index 5.
    EXPECT_FALSE(displayIndexesOfSource1.contains(5));

    QStringList categoryKeys;
    for (const QVariantList &r : byTable[QStringLiteral("ItemCategories")])
        categoryKeys << r[1].toString();
    EXPECT_EQ(categoryKeys, QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(byTable[QStringLiteral("Master")].size(), 1);
    EXPECT_EQ(byTable[QStringLiteral("Master")][0][0].toString(), QString::fromLatin1(kVersion700));
    EXPECT_EQ(byTable[QStringLiteral("Options")].size(), 1);
    const QStringList optionColumns = columns[QStringLiteral("Options")];
    // SignInEnabled is looked up by column name, so a reordered Options column list still points
    // at the right value.
    EXPECT_EQ(byTable[QStringLiteral("Options")][0][optionColumns.indexOf(QStringLiteral("SignInEnabled"))].toInt(), 0);
}

TEST(Schema700, AdditionsRefuseAnUnknownPlaceOrADuplicateField)
{
    MainProgramAdditions extra;
    FieldSpec f;
    f.name = QStringLiteral("Extra");
    f.type = kLong;
    extra.fields.push_back({QStringLiteral("Events"), f, QStringLiteral("NoSuchField")});
    // A before field that the Events table does not have must be refused.
    EXPECT_THROW(mergeAdditions(updateChainSchema(), extra), AppError);
    // With the place cleared, only the name is at fault: 'eventname' matches an existing Events
    // field regardless of case.
    extra.fields.front().before.clear();
    extra.fields.front().field.name = QStringLiteral("eventname");
    EXPECT_THROW(mergeAdditions(updateChainSchema(), extra), AppError);
}
