// Converting a "3.00" database of 100,000 events to "7.00" with the update program's driver,
// against the same conversion of the same file written as plain SQL statements and run by raw
// SQLite as well as it can: the backup copy first, then one transaction that writes the new
// file from the attached old one (every table written once, the indexes after the rows, the
// relations' rows counted before their triggers), renamed over the old file. A file written
// whole is compact already. Both sides are checked: the raw conversion must give the same rows
// as the update (every value, with its type), and every update must give the 7.00 version and
// its rows. A copy of the old file through VACUUM INTO is printed beside them for scale. Run:
// build/bench/dbconvert_update (the ratios are printed last; FEASTORA_BENCH_EVENTS=n converts n
// events instead, FEASTORA_BENCH_SCRIPT=1 prints the reference's script).
#include "dao/Execute_p.h"
#include "dao/Translator_p.h"
#include "dao/schema/MoneySql.h"
#include "dao/schema/Schema700.h"
#include "dbconvert/modUpdate.h"
#include "tests/support/OldVersions.h"

#include "bench/RatioReporter.h"
#include "bench/RawSqlite.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <tuple>

namespace {

constexpr int kEvents = 100000;

// ---- reading a file for the reference and the checks --------------------------------------

struct Raw {
    sqlite3 *db = nullptr;
    explicit Raw(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Raw() { sqlite3_close(db); }
    // The rows of a query, every value as text (null as a null string).
    QList<QStringList> rows(const QString &sql) const
    {
        QList<QStringList> out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), sqlite3_errmsg(db));
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row << (sqlite3_column_type(st, c) == SQLITE_NULL
                            ? QString()
                            : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c))));
            out << row;
        }
        sqlite3_finalize(st);
        return out;
    }
    QString value(const QString &sql) const
    {
        const auto r = rows(sql);
        return r.isEmpty() ? QString() : r.front().value(0);
    }
    QStringList columns(const QString &table) const
    {
        QStringList out;
        for (const QStringList &r : rows(QStringLiteral("SELECT name FROM pragma_table_info(%1)").arg(quote(table))))
            out << r.front();
        return out;
    }
    static QString quote(const QString &text)
    {
        return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
};

QString ident(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Whether the two files hold the same schema and the same rows, value for value with their
// types (2 and 2.0 differ); the first difference goes to why.
bool sameRows(const QString &a, const QString &b, QString *why)
{
    Raw left(a);
    const QString other = Raw::quote(b);
    sqlite3_exec(left.db, QStringLiteral("ATTACH DATABASE %1 AS other").arg(other).toUtf8().constData(), nullptr,
                 nullptr, nullptr);
    const QString schema = QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master");
    for (const auto &[x, y] : {std::pair{"main", "other"}, std::pair{"other", "main"}}) {
        const auto missing =
            left.rows(schema.arg(QLatin1String(x)) + QStringLiteral(" EXCEPT ") + schema.arg(QLatin1String(y)));
        if (!missing.isEmpty()) {
            *why = QStringLiteral("%1 only: %2").arg(QLatin1String(x), missing.front().join(QLatin1Char(' ')));
            return false;
        }
    }
    for (const QStringList &t :
         left.rows(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name"))) {
        const QString table = t.front();
        QStringList values{QStringLiteral("quote(rowid)")};
        for (const QString &c : left.columns(table))
            values << QStringLiteral("quote(%1)").arg(ident(c));
        const QString select = QStringLiteral("SELECT %1 FROM %2.%3").arg(values.join(QStringLiteral(", ")));
        for (const auto &[x, y] : {std::pair{"main", "other"}, std::pair{"other", "main"}}) {
            const auto missing = left.rows(select.arg(QLatin1String(x), ident(table)) + QStringLiteral(" EXCEPT ")
                                           + select.arg(QLatin1String(y), ident(table)) + QStringLiteral(" LIMIT 1"));
            if (!missing.isEmpty()) {
                // The fields that differ from the other file's row of the same id.
                const auto other = left.rows(select.arg(QLatin1String(y), ident(table))
                                             + QStringLiteral(" WHERE rowid = %1").arg(missing.front().front()));
                QStringList differ;
                const QStringList names = QStringList{QStringLiteral("rowid")} + left.columns(table);
                for (qsizetype c = 0; !other.isEmpty() && c < names.size(); ++c)
                    if (other.front().value(c) != missing.front().value(c))
                        differ << QStringLiteral("%1 %2 <> %3")
                                      .arg(names.value(c), missing.front().value(c), other.front().value(c));
                *why =
                    QStringLiteral("%1 only, in %2: %3 (%4)")
                        .arg(QLatin1String(x), table, missing.front().join(QStringLiteral(" | ")),
                             other.isEmpty() ? QStringLiteral("no row of its id") : differ.join(QStringLiteral(", ")));
                return false;
            }
        }
    }
    return true;
}

// ---- the conversion as plain SQL ----------------------------------------------------------

// A's text joined to B's by a line feed and a carriage return when B holds anything, as the
// update joins the two lines of an address.
QString streetJoin(const QString &prefix)
{
    const QString a1 = prefix + QStringLiteral("Address1"), a2 = prefix + QStringLiteral("Address2");
    return QStringLiteral("(coalesce(%1, '') || CASE WHEN %2 IS NOT NULL AND trim(%2) <> '' THEN char(10, 13) || %2 "
                          "ELSE '' END)")
        .arg(a1, a2);
}

// The first and the last name of a one-field name (first word, the rest), null for no name.
QString firstName(const QString &field)
{
    const QString n = QStringLiteral("trim(%1)").arg(field);
    return QStringLiteral("CASE WHEN %1 IS NULL OR %2 = '' THEN NULL WHEN instr(%2, ' ') > 0 THEN "
                          "substr(%2, 1, instr(%2, ' ') - 1) ELSE %2 END")
        .arg(field, n);
}
QString lastName(const QString &field)
{
    const QString n = QStringLiteral("trim(%1)").arg(field);
    return QStringLiteral("CASE WHEN %1 IS NULL OR %2 = '' OR instr(%2, ' ') = 0 THEN NULL ELSE "
                          "trim(substr(%2, instr(%2, ' ') + 1)) END")
        .arg(field, n);
}

// An old category code in the new numbering: the "d" family became "e".
QString movedCode(const QString &field)
{
    return QStringLiteral("CASE WHEN substr(%1, 1, 1) = 'd' THEN 'e' || substr(%1, 2) ELSE %1 END").arg(field);
}

struct Conversion {
    const char *table;  // in the 7.00 file
    const char *from;  // in the old file
    QHash<QString, QString> columns;  // 7.00 column (lower case) -> expression over the old row
    QString where = {};
    bool newRows = false;  // rows the update adds, not rows it converts
};

// INSERT INTO table SELECT ... FROM old.from: each column from its expression, or from the old
// column of its name. A converted row has no value in a field the update added (null); a row
// the update adds takes the defaults of the fields it gives no value.
QString insertConverted(const Raw &expected, const Raw &source, const QString &table, const QString &from,
                        const QHash<QString, QString> &columns, const QString &where, bool newRows)
{
    QSet<QString> old;
    for (const QString &name : source.columns(from))
        old << name.toLower();
    QStringList names, values;
    for (const QString &name : expected.columns(table)) {
        const QString key = name.toLower();
        QString value = columns.value(key);
        if (value.isEmpty() && newRows)
            continue;
        if (value.isEmpty())
            value = old.contains(key) ? ident(name) : QStringLiteral("NULL");
        names << ident(name);
        values << value;
    }
    return QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM old.%4%5;\n")
        .arg(ident(table), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), ident(from),
             where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
}

QString insertConverted(const Raw &expected, const Raw &source, const Conversion &c)
{
    return insertConverted(expected, source, QString::fromLatin1(c.table), QString::fromLatin1(c.from), c.columns,
                           c.where, c.newRows);
}

QHash<QString, QString> renamed(std::initializer_list<std::pair<const char *, const char *>> names)
{
    QHash<QString, QString> out;
    for (const auto &[to, from] : names)
        out.insert(QString::fromLatin1(to).toLower(), ident(QString::fromLatin1(from)));
    return out;
}

// The script of the reference: what the update makes of the old file at convertedPath (a copy
// of sourcePath), in one pass. The 7.00 schema and the rows that do not come from the old file
// (the catalog, the codes and lists a new table starts with, the document list) are constants
// of the conversion, taken from a file the update made; the totals are stored by the program's
// own statements, run between the two parts of the script.
struct Script {
    QByteArray before, after;
};

Script conversionScript(const QString &expectedPath, const QString &sourcePath, const QString &convertedPath)
{
    const Raw expected(expectedPath), source(sourcePath);
    QString sql;
    for (const char *setting : {"page_size", "user_version", "application_id"})
        sql +=
            QStringLiteral("PRAGMA %1 = %2;\n")
                .arg(QLatin1String(setting), expected.value(QStringLiteral("PRAGMA %1").arg(QLatin1String(setting))));
    sql += QStringLiteral("ATTACH DATABASE %1 AS old;\nBEGIN;\n").arg(Raw::quote(convertedPath));
    // The sums of each event's old lines by category, and their counts, in one pass over the
    // lines: the 3.00 totals and the category-total lines read them. (The old file has the
    // food tax switch, which it keeps.)
    sql += QStringLiteral("CREATE TEMP TABLE LineSums (EvNmbr INTEGER PRIMARY KEY, a, b, c, d, nb, nc, nd);\n"
                          "INSERT INTO temp.LineSums SELECT EvNmbr, "
                          "sum(CASE WHEN substr(CategoryCode, 1, 1) = 'a' THEN Qty * Price END), "
                          "sum(CASE WHEN substr(CategoryCode, 1, 1) = 'b' THEN Qty * Price END), "
                          "sum(CASE WHEN substr(CategoryCode, 1, 1) = 'c' THEN Qty * Price END), "
                          "sum(CASE WHEN substr(CategoryCode, 1, 1) = 'd' THEN Qty * Price END), "
                          "count(CASE WHEN substr(CategoryCode, 1, 1) = 'b' THEN 1 END), "
                          "count(CASE WHEN substr(CategoryCode, 1, 1) = 'c' THEN 1 END), "
                          "count(CASE WHEN substr(CategoryCode, 1, 1) = 'd' THEN 1 END) "
                          "FROM old.EventItems WHERE EvNmbr IS NOT NULL GROUP BY EvNmbr;\n");
    const auto objects = expected.rows(QStringLiteral(
        "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    for (const QStringList &o : objects)
        if (o[0] == QLatin1String("table"))
            sql += o[2] + QStringLiteral(";\n");

    // Events: the "3.00" totals, the "3.30" names, times, notes, streets and names.
    auto events = renamed({{"EventNum", "EvNmbr"},
                           {"WhenAdded", "Created"},
                           {"WhenUpdated", "LastModified"},
                           {"EventName", "EvName"},
                           {"EventDate", "EvDate"},
                           {"Time1", "Starts"},
                           {"Time2", "SetBy"},
                           {"Time3", "ServeAt"},
                           {"Time4", "Ends"},
                           {"EstCount", "EstCnt"},
                           {"GtyCount", "GtyCnt"},
                           {"DeliverToPhone1", "DeliverToPhone"},
                           {"ServiceChgRate", "GratuityPercent"},
                           {"ServiceChgOnFood", "GratuityOnFood"},
                           {"ServiceChgOnBeverages", "GratuityOnBeverages"},
                           {"ServiceChgOnRental", "GratuityOnRental"},
                           {"ServiceChgOnMiscellaneous", "GratuityOnMiscellaneous"},
                           {"ServiceChgOnLabor", "GratuityOnService"},
                           {"SalesTaxRate", "SalesTaxPercent"},
                           {"TaxOnServiceChg", "TaxOnGratuity"},
                           {"TaxOnLabor", "TaxOnService"},
                           {"DiscountRate", "DiscountPercent"},
                           {"ServiceCharge", "GratuityTotal"},
                           {"InvoiceNum", "InvoiceNumber"}});
    const QString otherFood = QStringLiteral("coalesce(e.OtherFood, 0)");
    events.insert(
        QStringLiteral("foodtotal"),
        QStringLiteral("CASE WHEN e.UseDefaultPricing = 0 AND e.GtyCnt > 0 THEN e.PricePerPerson * e.GtyCnt + %1 "
                       "WHEN e.UseDefaultPricing = 0 AND e.EstCnt > 0 AND e.GtyCnt = 0 THEN "
                       "e.PricePerPerson * e.EstCnt + %1 "
                       "WHEN e.UseDefaultPricing = 1 AND t.EvNmbr IS NOT NULL THEN coalesce(t.a, 0) + %1 "
                       "ELSE 0 END")
            .arg(otherFood));
    events.insert(QStringLiteral("beveragetotal"),
                  QStringLiteral("CASE WHEN t.EvNmbr IS NULL THEN e.BevTotal ELSE coalesce(t.b, 0) END"));
    events.insert(QStringLiteral("rentaltotal"),
                  QStringLiteral("CASE WHEN t.EvNmbr IS NULL THEN e.RentalTotal ELSE coalesce(t.c, 0) END"));
    events.insert(QStringLiteral("misctotal"),
                  QStringLiteral("CASE WHEN t.EvNmbr IS NULL THEN e.MiscTotal ELSE coalesce(t.d, 0) END"));
    events.insert(QStringLiteral("servicenotes"),
                  QStringLiteral("CASE WHEN e.BarAt IS NULL THEN e.ServiceNotes ELSE "
                                 "CASE WHEN e.ServiceNotes IS NULL OR e.ServiceNotes = '' THEN '' ELSE "
                                 "e.ServiceNotes || char(13, 10) END || 'Bar at: ' || "
                                 "((CAST(substr(e.BarAt, 12, 2) AS INTEGER) + 11) % 12 + 1) || ':' || "
                                 "substr(e.BarAt, 15, 2) || CASE WHEN CAST(substr(e.BarAt, 12, 2) AS INTEGER) < 12 "
                                 "THEN ' AM' ELSE ' PM' END END"));
    events.insert(QStringLiteral("contactstreet"), streetJoin(QStringLiteral("e.Contact")));
    events.insert(QStringLiteral("delivertostreet"), streetJoin(QStringLiteral("e.DeliverTo")));
    events.insert(QStringLiteral("delivertofirstname"), firstName(QStringLiteral("e.DeliverToName")));
    events.insert(QStringLiteral("delivertolastname"), lastName(QStringLiteral("e.DeliverToName")));
    for (auto it = events.begin(); it != events.end(); ++it)
        if (it.value().startsWith(QLatin1Char('"')))
            it.value() = QStringLiteral("e.") + it.value();
    const QString totals = QStringLiteral("old.EventHeader AS e LEFT JOIN temp.LineSums AS t ON t.EvNmbr = e.EvNmbr");
    {
        QSet<QString> old;
        for (const QString &name : source.columns(QStringLiteral("EventHeader")))
            old << name.toLower();
        QStringList names, values;
        for (const QString &name : expected.columns(QStringLiteral("Events"))) {
            QString value = events.value(name.toLower());
            if (value.isEmpty())
                value = old.contains(name.toLower()) ? QStringLiteral("e.") + ident(name) : QStringLiteral("NULL");
            names << ident(name);
            values << value;
        }
        sql += QStringLiteral("INSERT INTO main.Events (%1) SELECT %2 FROM %3 ORDER BY e.EvNmbr;\n")
                   .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), totals);
    }

    const QList<Conversion> conversions = {
        {"Accounts", "Accounts",
         [] {
             auto c = renamed({{"Type", "AccountType"},
                               {"DiscountRate", "Discount"},
                               {"BillToPhone1", "BillToPhone"},
                               {"DeliverToPhone1", "DeliverToPhone"}});
             c.insert(QStringLiteral("billtostreet"), streetJoin(QStringLiteral("BillTo")));
             c.insert(QStringLiteral("delivertostreet"), streetJoin(QStringLiteral("DeliverTo")));
             c.insert(QStringLiteral("delivertofirstname"), firstName(QStringLiteral("DeliverToName")));
             c.insert(QStringLiteral("delivertolastname"), lastName(QStringLiteral("DeliverToName")));
             return c;
         }()},
        {"Contacts",
         "Accounts",
         [] {
             auto c = renamed({{"AccountNum", "AccountNum"},
                               {"FirstName", "ContactFirstName"},
                               {"LastName", "ContactLastName"},
                               {"City", "ContactCity"},
                               {"State", "ContactState"},
                               {"Zip", "ContactZip"},
                               {"Phone1", "ContactPhone1"},
                               {"Phone2", "ContactPhone2"},
                               {"Fax", "ContactFax"}});
             c.insert(QStringLiteral("street"), streetJoin(QStringLiteral("Contact")));
             c.insert(QStringLiteral("default"), QStringLiteral("-1"));
             return c;
         }(),
         {},
         true},
        {"Employees", "Employees",
         [] {
             auto c = renamed({{"EmployeeId", "EmployeeID"}});
             c.insert(QStringLiteral("street"), streetJoin(QString()));
             return c;
         }()},
        {"Payments", "EventPayments", renamed({{"PaymentNum", "RecNum"}, {"EventNum", "EvNmbr"}})},
        {"Payments", "EventHeader",
         [] {
             auto c = renamed({{"EventNum", "EvNmbr"}, {"Amount", "Deposit"}});
             c.insert(QStringLiteral("type"), QStringLiteral("'Deposit'"));
             c.insert(QStringLiteral("date"), QStringLiteral("date('now', 'localtime') || ' 00:00:00'"));
             c.insert(QStringLiteral("referencenum"), QStringLiteral("'Migrated deposit'"));
             return c;
         }(),
         QStringLiteral("Deposit > 0"), true},
        {"EventItems", "EventItems",
         [] {
             auto c = renamed({{"EventItemNum", "RecNum"}, {"EventNum", "EvNmbr"}});
             c.insert(QStringLiteral("categorycode"), movedCode(QStringLiteral("CategoryCode")));
             return c;
         }()},
        {"EventItems", "EventHeader",
         [] {
             auto c = renamed({{"EventNum", "EvNmbr"}, {"Price", "OtherFood"}});
             c.insert(QStringLiteral("categorycode"), QStringLiteral("'az'"));
             c.insert(QStringLiteral("description"), QStringLiteral("'Other Food'"));
             c.insert(QStringLiteral("qty"), QStringLiteral("1"));
             c.insert(QStringLiteral("uom"), QStringLiteral("'Each'"));
             return c;
         }(),
         QStringLiteral("OtherFood > 0"), true},
    };
    for (const Conversion &c : conversions)
        sql += insertConverted(expected, source, c);
    for (int n = 1; n <= 3; ++n) {
        auto c = renamed({{"EventNum", "EvNmbr"}});
        c.insert(QStringLiteral("categorycode"), QStringLiteral("'dz'"));
        c.insert(QStringLiteral("description"), QStringLiteral("LaborDescription%1").arg(n));
        c.insert(QStringLiteral("qty"), QStringLiteral("LaborHours%1").arg(n));
        c.insert(QStringLiteral("uom"), QStringLiteral("'Hour'"));
        c.insert(QStringLiteral("price"), QStringLiteral("LaborRate%1").arg(n));
        sql += insertConverted(
            expected, source,
            {"EventItems", "EventHeader", c, QStringLiteral("LaborHours%1 > 0 AND LaborRate%1 > 0").arg(n), true});
    }
    const QList<Conversion> smaller = {
        {"Items", "ItemSelections",
         [] {
             auto c = renamed({{"ItemNum", "RecNum"}, {"DetailDescription", "Details"}});
             c.insert(QStringLiteral("categorycode"), movedCode(QStringLiteral("CategoryCode")));
             c.insert(QStringLiteral("taxable"), QStringLiteral("0"));
             return c;
         }()},
        {"ItemCategories", "SelectionCategories",
         [] {
             auto c = renamed({{"NodeID", "RecNum"}});
             c.insert(QStringLiteral("parentkey"), QStringLiteral("'H'"));
             c.insert(QStringLiteral("key"), QStringLiteral("CASE WHEN \"Key\" = 'd' THEN 'e' ELSE \"Key\" END"));
             return c;
         }()},
    };
    for (const Conversion &c : smaller)
        sql += insertConverted(expected, source, c);
    sql += QStringLiteral(
        "INSERT INTO main.ItemCategories (ParentKey, \"Key\", Description) VALUES ('H', 'd', 'Labor');\n");
    sql += insertConverted(expected, source,
                           {"ItemCategories",
                            "SelectionSubCategories",
                            [] {
                                auto c = renamed({{"Description", "Description"}});
                                c.insert(QStringLiteral("parentkey"),
                                         QStringLiteral("CASE WHEN ParentKey = 'd' THEN 'e' ELSE ParentKey END"));
                                c.insert(QStringLiteral("key"), movedCode(QStringLiteral("\"Key\"")));
                                return c;
                            }(),
                            {},
                            true});
    const QList<Conversion> rest = {
        {"Master", "Master",
         [] {
             auto c = renamed({{"Phone1", "Phone"}});
             c.insert(QStringLiteral("street"), streetJoin(QString()));
             c.insert(QStringLiteral("version"), QStringLiteral("'7.00'"));
             const char *const labels[] = {dao::schema::kTime1Label, dao::schema::kTime2Label, dao::schema::kTime3Label,
                                           dao::schema::kTime4Label};
             for (int i = 0; i < 4; ++i)
                 c.insert(QStringLiteral("time%1label").arg(i + 1), Raw::quote(QString::fromLatin1(labels[i])));
             return c;
         }()},
        {"Tasks", "Tasks",
         [] {
             auto c = renamed({{"Description", "Task"}});
             c.insert(QStringLiteral("type"), QStringLiteral("'ToDo'"));
             c.insert(QStringLiteral("priority"), QStringLiteral("'Medium'"));
             return c;
         }()},
        {"Reservations", "VenueReservations",
         renamed({{"ReservationNum", "ReservationID"}, {"EventNum", "EventID"}, {"VenueNum", "VenueID"}})},
        {"Venues", "Venues",
         [] {
             auto c = renamed({{"VenueNum", "VenueID"}});
             c.insert(QStringLiteral("street"), streetJoin(QString()));
             return c;
         }()},
    };
    for (const Conversion &c : rest)
        sql += insertConverted(expected, source, c);

    // Tables the conversion fills from its own lists, and the old tables kept as they are.
    QSet<QString> converted;
    for (const char *t : {"Events", "Accounts", "Contacts", "Employees", "Payments", "EventItems", "Items",
                          "ItemCategories", "Master", "Tasks", "Reservations", "Venues"})
        converted << QString::fromLatin1(t).toLower();
    QSet<QString> oldTables;
    for (const QStringList &t : source.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        oldTables << t.front().toLower();
    const QSet<QString> ownLists = {QStringLiteral("documents")};
    for (const QStringList &o : objects) {
        if (o[0] != QLatin1String("table") || converted.contains(o[1].toLower()))
            continue;
        if (oldTables.contains(o[1].toLower()) && !ownLists.contains(o[1].toLower())
            && !o[1].startsWith(QLatin1String("_dao_"))) {
            sql += insertConverted(expected, source, o[1], o[1], {}, {}, false);
            continue;
        }
        QStringList names{QStringLiteral("rowid")}, quoted{QStringLiteral("rowid")};
        for (const QString &c : expected.columns(o[1])) {
            names << ident(c);
            quoted << QStringLiteral("quote(%1)").arg(ident(c));
        }
        for (const QStringList &r : expected.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                                      .arg(quoted.join(QStringLiteral(" || ', ' || ")), ident(o[1]))))
            sql += QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3);\n")
                       .arg(ident(o[1]), names.join(QStringLiteral(", ")), r.front());
    }
    // The stored category totals of events without lines of their category become lines.
    for (const auto &[total, count, code, description] :
         {std::tuple{"BeverageTotal", "nb", "bz", "Beverages"}, std::tuple{"RentalTotal", "nc", "cz", "Rentals"},
          std::tuple{"MiscTotal", "nd", "ez", "Miscellaneous"}})
        sql += QStringLiteral("INSERT INTO main.EventItems (EventNum, CategoryCode, Description, Qty, UOM, Price) "
                              "SELECT E.EventNum, '%3', '%4', 1, 'Each', E.%1 FROM main.Events AS E LEFT JOIN "
                              "temp.LineSums AS T ON T.EvNmbr = E.EventNum WHERE coalesce(E.%1, 0) <> 0 AND "
                              "coalesce(T.%2, 0) = 0 ORDER BY E.EventNum;\n")
                   .arg(QLatin1String(total), QLatin1String(count), QLatin1String(code), QLatin1String(description));
    // The rows that would break a unique index of the main program, counted before it is made.
    for (const dao::schema::TableSpec &t : dao::schema::schema700().tables)
        for (const dao::schema::IndexSpec &index : t.indexes) {
            if (index.origin != dao::schema::Origin::MainProgram || !(index.unique || index.primary))
                continue;
            QStringList fields, filled;
            for (const dao::schema::IndexFieldSpec &f : index.fields) {
                fields << ident(f.name);
                filled << ident(f.name) + QStringLiteral(" IS NOT NULL");
            }
            sql += QStringLiteral("SELECT sum(n) FROM (SELECT count(*) AS n FROM main.%1 WHERE %2 GROUP BY %3 "
                                  "HAVING count(*) > 1);\n")
                       .arg(ident(t.name), filled.join(QStringLiteral(" AND ")), fields.join(QStringLiteral(", ")));
        }
    for (const QStringList &o : objects)
        if (o[0] == QLatin1String("index"))
            sql += o[2] + QStringLiteral(";\n");
    // Every event's totals as a save stores them, by the program's own statements (storeTotals).
    Script script;
    script.before = sql.toUtf8();
    sql.clear();
    // The rows that break each relation, counted before its triggers are made.
    for (const dao::schema::RelationSpec &r : dao::schema::schema700().relations) {
        QStringList on, present, missing;
        for (const auto &[field, foreignField] : r.fields) {
            on << QStringLiteral("F.%1 = P.%2").arg(ident(foreignField), ident(field));
            present << QStringLiteral("F.%1 IS NOT NULL").arg(ident(foreignField));
            missing << QStringLiteral("P.%1 IS NULL").arg(ident(field));
        }
        sql += QStringLiteral("SELECT count(*) FROM main.%1 AS F LEFT JOIN main.%2 AS P ON %3 WHERE %4 AND %5;\n")
                   .arg(ident(r.foreignTable), ident(r.table), on.join(QStringLiteral(" AND ")),
                        present.join(QStringLiteral(" AND ")), missing.join(QStringLiteral(" AND ")));
    }
    for (const QStringList &o : objects)
        if (o[0] != QLatin1String("table") && o[0] != QLatin1String("index"))
            sql += o[2] + QStringLiteral(";\n");
    // The numbers the update leaves for the next row of each table.
    sql += QStringLiteral("DELETE FROM main.sqlite_sequence;\n");
    for (const QStringList &r :
         expected.rows(QStringLiteral("SELECT rowid, name, seq FROM sqlite_sequence ORDER BY rowid")))
        sql += QStringLiteral("INSERT INTO main.sqlite_sequence (rowid, name, seq) VALUES (%1, %2, %3);\n")
                   .arg(r[0], Raw::quote(r[1]), r[2]);
    sql += QStringLiteral("COMMIT;\nDETACH DATABASE old;\n");
    script.after = sql.toUtf8();
    return script;
}

// The program's statements that store the events' totals, as it runs them on SQLite: the text
// and the values it binds.
std::vector<dao::detail::Translation> storeTotals(const QString &path)
{
    auto reader = std::make_shared<dao::detail::Core>();
    sqlite3_open_v2(QFile::encodeName(path).constData(), &reader->db, SQLITE_OPEN_READONLY, nullptr);
    reader->loadCatalog();
    std::vector<dao::detail::Translation> out;
    const dao::detail::ValueFetcher none = [](const dao::detail::Translation &) { return std::vector<QVariant>(); };
    for (const QString &statement : dao::schema::money::storeTotalsStatements())
        out.push_back(dao::detail::translateStatement(reader->cat, statement, none));
    sqlite3_close(reader->db);
    reader->db = nullptr;
    return out;
}

// Runs a statement of storeTotals on db.
bool run(sqlite3 *db, const dao::detail::Translation &statement, char **error)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, statement.sql.toUtf8().constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        dao::detail::bindAll(st, statement, {}, {});
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        *error = sqlite3_mprintf("%s", sqlite3_errmsg(db));
    return rc == SQLITE_DONE;
}

// ---- the benchmarks -----------------------------------------------------------------------

struct Data {
    QTemporaryDir dir;
    QString source;
    QString expected;
    Script script;
    std::vector<dao::detail::Translation> totals;
    bool updated = false;
    Data()
    {
        source = dir.filePath(QStringLiteral("source.mdb"));
        testkit::oldversions::Options options;
        options.extraEvents = qEnvironmentVariableIntValue("FEASTORA_BENCH_EVENTS") > 0
            ? qEnvironmentVariableIntValue("FEASTORA_BENCH_EVENTS")
            : kEvents;
        options.documentListPath = dir.filePath(QStringLiteral("Docs500.txt"));
        QFile list(options.documentListPath);
        list.open(QIODevice::WriteOnly);
        list.write(testkit::oldversions::sampleDocumentList());
        list.close();
        testkit::oldversions::build(source, testkit::oldversions::Version::V300, options);
        qputenv("FEASTORA_HOME", QFile::encodeName(dir.path()));
        // What the update makes of the file: the rows the reference must give.
        expected = dir.filePath(QStringLiteral("expected.mdb"));
        const QString live = update();
        QFile::rename(live, expected);
        script = conversionScript(expected, source, rawLive());
        totals = storeTotals(expected);
        if (qEnvironmentVariableIsSet("FEASTORA_BENCH_SCRIPT")) {
            std::fwrite(script.before.constData(), 1, size_t(script.before.size()), stdout);
            for (const dao::detail::Translation &t : totals) {
                QStringList values;
                for (const dao::detail::Binding &b : t.bindings)
                    values << b.value.toString();
                std::printf("%s; -- %s\n", qPrintable(t.sql), qPrintable(values.join(QStringLiteral(", "))));
            }
            std::fwrite(script.after.constData(), 1, size_t(script.after.size()), stdout);
        }
    }
    // The old file as the reference converts it.
    QString rawLive() const { return dir.filePath(QStringLiteral("raw.mdb")); }
    // The update of a fresh copy of the old file, in the program folder as the program runs it.
    QString update(benchmark::State *state = nullptr)
    {
        const QString live = dir.filePath(QStringLiteral("ftora700.mdb"));
        if (state)
            state->PauseTiming();
        QFile::remove(live);
        QFile::remove(dir.filePath(QStringLiteral("ftora700.bak")));
        QFile::copy(source, live);
        if (state)
            state->ResumeTiming();
        updated = modUpdate::UpdateDatabase(live) == modUpdate::Outcome::Updated;
        return live;
    }
};

Data &data()
{
    static Data d;
    return d;
}

void BM_UpdateFrom300(benchmark::State &state)
{
    for (auto _ : state) {
        const QString live = data().update(&state);
        state.PauseTiming();
        const QString count = QStringLiteral("SELECT (SELECT count(*) FROM Events) || ' ' || (SELECT count(*) FROM "
                                             "EventItems) || ' ' || (SELECT Version FROM Master)");
        const QString got = Raw(live).value(count);
        const bool converted =
            data().updated && got == Raw(data().expected).value(count) && got.endsWith(QLatin1String(" 7.00"));
        state.ResumeTiming();
        if (!converted) {
            state.SkipWithError("the update did not give the 7.00 rows");
            break;
        }
    }
}

// The same conversion by raw SQLite: the backup, one script in one transaction into a new file
// beside the old one, and the new file renamed over the old one.
void BM_RawSqlConversion(benchmark::State &state)
{
    const QString live = data().rawLive();
    const QString backup = modUpdate::BackupPath(live);
    const QString target = data().dir.filePath(QStringLiteral(".raw.mdb.tmp"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(live);
        QFile::remove(backup);
        QFile::remove(target);
        QFile::copy(data().source, live);
        state.ResumeTiming();
        // The backup as the update makes it, by the program's own step.
        modUpdate::RunNames names;
        names.inPlace = true;
        names.liveFile = live;
        names.backup = modUpdate::Reach(backup);
        bool ran = modUpdate::CreateBackup(names);
        sqlite3 *db = ran ? OpenRawSqlite(state, target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : nullptr;
        char *error = nullptr;
        ran = db && sqlite3_exec(db, data().script.before.constData(), nullptr, nullptr, &error) == SQLITE_OK;
        for (const dao::detail::Translation &statement : data().totals)
            ran = ran && run(db, statement, &error);
        ran = ran && sqlite3_exec(db, data().script.after.constData(), nullptr, nullptr, &error) == SQLITE_OK;
        sqlite3_close(db);
        ran = ran && ::rename(QFile::encodeName(target).constData(), QFile::encodeName(live).constData()) == 0;
        state.PauseTiming();
        QString why = error ? QString::fromUtf8(error) : QString();
        sqlite3_free(error);
        const bool same = ran && sameRows(data().expected, live, &why);
        state.ResumeTiming();
        if (!same) {
            std::fprintf(stderr, "raw conversion: %s\n", qPrintable(why));
            state.SkipWithError("the raw conversion does not give the update's rows");
            break;
        }
    }
}

// For scale: the old file copied whole by SQLite.
void BM_VacuumIntoCopy(benchmark::State &state)
{
    const QString copy = data().dir.filePath(QStringLiteral("copy.db"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
        sqlite3 *db = OpenRawSqlite(state, data().source);
        const QByteArray sql = QStringLiteral("VACUUM INTO %1").arg(Raw::quote(copy)).toUtf8();
        const bool copied = db && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (!copied) {
            state.SkipWithError("VACUUM INTO failed");
            break;
        }
    }
}

BENCHMARK(BM_UpdateFrom300)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawSqlConversion)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VacuumIntoCopy)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeInterleaved(&argc, argv, 5);
    data();
    RatioReporter reporter({{"update 3.00 -> 7.00 / the same conversion in plain SQL", "BM_UpdateFrom300/iterations:1",
                             "BM_RawSqlConversion/iterations:1"},
                            {"update 3.00 -> 7.00 / VACUUM INTO copy of the old file (for scale)",
                             "BM_UpdateFrom300/iterations:1", "BM_VacuumIntoCopy/iterations:1"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
