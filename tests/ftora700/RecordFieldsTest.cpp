// Every record class's fields held against the 7.00 schema: each declared field is a column of
// the record's table, of a type that holds the field's kind, and a text field checks the size its
// column has, so that a value the record accepts is one the database keeps.
#include "tests/ftora700/LibraryFixture.h"

#include "dao/schema/Schema700.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsCompany.h"
#include "ftora700/clsContact.h"
#include "ftora700/clsDocument.h"
#include "ftora700/clsEmployee.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsEventItem.h"
#include "ftora700/clsItem.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsPacket.h"
#include "ftora700/clsPayment.h"
#include "ftora700/clsReservation.h"
#include "ftora700/clsSelectionCategories.h"
#include "ftora700/clsTask.h"
#include "ftora700/clsVenue.h"

namespace {

using dao::schema::FieldSpec;
using ftora::FieldKind;

// A record class with its table and field list in view.
template <class T>
struct Declared : T {
    using T::store;
    using T::table;
};

struct RecordFields {
    const char *className;
    QString table;
    QList<ftora::FieldDef> fields;
};

template <class T>
RecordFields declared(const char *className)
{
    Declared<T> record;
    return {className, record.table(), record.store().defs()};
}

// The column types that hold each kind of field.
bool holds(int type, FieldKind kind)
{
    namespace s = dao::schema;
    switch (kind) {
    case FieldKind::Text:
        return type == s::kText || type == s::kMemo;
    case FieldKind::Long:
        return type == s::kLong || type == s::kInteger || type == s::kByte;
    case FieldKind::Currency:
        return type == s::kCurrency;
    case FieldKind::Double:
        return type == s::kDouble || type == s::kSingle;
    case FieldKind::Date:
        return type == s::kDate;
    case FieldKind::Bool:
        // Some flags of the schema are whole-number columns holding -1 and 0.
        return type == s::kBoolean || type == s::kLong || type == s::kInteger;
    }
    return false;
}

class RecordFieldsTest : public LibraryTest {};

TEST_F(RecordFieldsTest, EveryRecordClassMatchesTheSchema)
{
    const RecordFields records[] = {
        declared<clsAccount>("clsAccount"),
        declared<clsCompany>("clsCompany"),
        declared<clsContact>("clsContact"),
        declared<clsDocument>("clsDocument"),
        declared<clsEmployee>("clsEmployee"),
        declared<clsEvent>("clsEvent"),
        declared<clsEventItem>("clsEventItem"),
        declared<clsItem>("clsItem"),
        declared<clsOptions>("clsOptions"),
        declared<clsPacket>("clsPacket"),
        declared<clsPayment>("clsPayment"),
        declared<clsReservation>("clsReservation"),
        declared<clsSelectionCategory>("clsSelectionCategory"),
        declared<clsTask>("clsTask"),
        declared<clsVenue>("clsVenue"),
    };
    const auto &schema = dao::schema::schema700();
    for (const RecordFields &r : records) {
        const dao::schema::TableSpec *table = schema.table(r.table);
        ASSERT_NE(table, nullptr) << r.className << ": no table " << r.table.toStdString();
        EXPECT_FALSE(r.fields.isEmpty()) << r.className;
        for (const ftora::FieldDef &f : r.fields) {
            const std::string where = std::string(r.className) + "." + f.name.toStdString();
            const FieldSpec *column = table->field(f.name);
            ASSERT_NE(column, nullptr) << where << ": not a column of " << r.table.toStdString();
            EXPECT_TRUE(holds(column->type, f.kind)) << where << ": column type " << column->type;
            if (f.kind == FieldKind::Text) {
                EXPECT_EQ(f.size, column->size) << where;
            }
        }
    }
}

}  // namespace
