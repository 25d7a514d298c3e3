// One action statement run for many lists of values (a list of lines saved at once).
#include "tests/dao/DaoFixture.h"

namespace {

class ManyRowsTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        for (const QString &name : {QStringLiteral("Lines"), QStringLiteral("OneByOne")})
            table(name,
                  {{"ID", dao::dbLong},
                   {"Code", dao::dbText, 5},
                   {"Qty", dao::dbDouble},
                   {"Price", dao::dbCurrency},
                   {"Note", dao::dbText},
                   {"Tag", dao::dbText}},
                  QStringLiteral("ID"));
    }

    // The statement has a literal with a marker-like text in it: it is bound like the values.
    static QString insertInto(const QString &table)
    {
        return QStringLiteral("INSERT INTO %1 (ID, Code, Qty, Price, Note, Tag) VALUES (?, ?, ?, ?, ?, 'a?1''b')")
            .arg(table);
    }

    static std::vector<QVariantList> values(int count)
    {
        std::vector<QVariantList> out;
        for (int i = 0; i < count; ++i)
            out.push_back({i + 1, QStringLiteral("c%1").arg(i % 7), 0.5 * i,
                           QVariant::fromValue(Currency::fromRaw(std::int64_t(i) * 12345)),
                           i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("it's %1").arg(i))});
        return out;
    }
};

// Blocks of rows and the single rows left over store what one execute per row stores.
TEST_F(ManyRowsTest, StoresWhatOneExecutePerRowStores)
{
    for (const int count : {1, 3, 64, 100, 131}) {
        const std::vector<QVariantList> rowValues = values(count);
        EXPECT_EQ(db().executeRows(insertInto(QStringLiteral("Lines")), rowValues), count) << count;
        for (const QVariantList &v : rowValues)
            db().execute(insertInto(QStringLiteral("OneByOne")), v);
        const QString read = QStringLiteral("SELECT ID, Code, Qty, Price, Note, Tag FROM %1 ORDER BY ID");
        const QStringList stored = rows(read.arg(QStringLiteral("Lines")));
        EXPECT_EQ(stored.size(), count);
        EXPECT_EQ(stored, rows(read.arg(QStringLiteral("OneByOne")))) << count;
        db().execute(QStringLiteral("DELETE FROM Lines"));
        db().execute(QStringLiteral("DELETE FROM OneByOne"));
    }
    const std::vector<QVariantList> rowValues = values(100);
    db().executeRows(insertInto(QStringLiteral("Lines")), rowValues);
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Qty, Price, Note, Tag FROM Lines WHERE ID = 71")),
              QStringList({"c0|35|86.415|it's 70|a?1'b"}));
}

// A row that breaks a rule undoes every row, with the error one execute of that row gives.
TEST_F(ManyRowsTest, ABrokenRowUndoesEveryRowWithItsError)
{
    struct Case {
        int row;
        QVariant code;
        QVariant id;
    };
    const Case cases[] = {
        {70, QStringLiteral("toolong"), {}},  // too long for its field
        {0, QStringLiteral("toolong"), {}},
        {99, {}, 5},  // a key another row has
        {65, {}, 1},
    };
    for (const Case &c : cases) {
        std::vector<QVariantList> rowValues = values(100);
        if (c.code.isValid())
            rowValues[size_t(c.row)][1] = c.code;
        if (c.id.isValid())
            rowValues[size_t(c.row)][0] = c.id;
        const int expected = errorOf([&] {
            for (const QVariantList &v : rowValues)
                db().execute(insertInto(QStringLiteral("OneByOne")), v);
        });
        ASSERT_NE(expected, 0) << c.row;
        EXPECT_EQ(errorOf([&] { db().executeRows(insertInto(QStringLiteral("Lines")), rowValues); }), expected)
            << c.row;
        EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Lines")).toInt(), 0) << c.row;
        db().execute(QStringLiteral("DELETE FROM OneByOne"));
    }
    // A list of values of the wrong length is refused as execute refuses it.
    std::vector<QVariantList> shortRow = values(10);
    shortRow[4].removeLast();
    EXPECT_EQ(errorOf([&] { db().executeRows(insertInto(QStringLiteral("Lines")), shortRow); }),
              errorOf([&] { db().execute(insertInto(QStringLiteral("OneByOne")), shortRow[4]); }));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Lines")).toInt(), 0);
}

}  // namespace
