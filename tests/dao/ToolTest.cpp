// dbtool, run as its own process.
#include "tests/dao/DaoFixture.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// Fixture that runs the dbtool executable as a child process against the database file built by
// the DaoTest fixture.
class ToolTest : public DaoTest {
protected:
    // Result of one dbtool run: exit code plus its standard output and error decoded as UTF-8.
    struct Run {
        int code = -1;  // also when it crashed or did not end within a minute
        QString out;
        QString err;
    };
    // Starts dbtool from the directory in FEASTORA_BIN_DIR with the given arguments and collects
    // everything it printed once it has ended.
    Run tool(const QStringList &args)
    {
        QString bin = qEnvironmentVariable("FEASTORA_BIN_DIR");
        QProcess p;
        p.start(bin + QStringLiteral("/dbtool"), args);
        const bool ended = p.waitForFinished(60000);
        // On timeout the process is killed and waited for again, so the output read below comes
        // from a process that has stopped.
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        // A crash or a timeout gives -1, so tests expecting 0, 1 or 2 cannot pass by accident.
        return {ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(ToolTest, DumpIsStableAndExecRunsOneStatement)
{
    // Fails at once with a clear message when the binary is absent, instead of every run below
    // reporting -1.
    ASSERT_TRUE(QFileInfo::exists(qEnvironmentVariable("FEASTORA_BIN_DIR") + QStringLiteral("/dbtool")))
        << "dbtool is not built beside the tests";
    table(QStringLiteral("Accounts"),
          {{"AccountNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"Name", dao::dbText, 20},
           {"Balance", dao::dbCurrency, 0, "0"},
           {"Opened", dao::dbDate}},
          QStringLiteral("AccountNum"));
    table(QStringLiteral("Contacts"),
          {{"ContactNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"AccountNum", dao::dbLong},
           {"Notes", dao::dbMemo}});
    // Cascading relation on AccountNum; the dump is expected to list it with its attributes and a
    // foreign index named after it.
    dao::Relation r =
        db().createRelation(QStringLiteral("AccountsContacts"), QStringLiteral("Accounts"), QStringLiteral("Contacts"),
                            dao::dbRelationUpdateCascade | dao::dbRelationDeleteCascade);
    r.fields().append(r.createField(QStringLiteral("AccountNum"), QStringLiteral("AccountNum")));
    db().relations().append(r);
    db().createQueryDef(QStringLiteral("qryNames"), QStringLiteral("SELECT Name FROM Accounts ORDER BY Name"));
    // The doubled quote stores Zed's, and #3/4/2024# is expected back as 2024-03-04, so the
    // literal is read month first.
    db().execute(QStringLiteral("INSERT INTO Accounts (Name, Balance, Opened) VALUES ('Zed''s', 12.5, #3/4/2024#)"));
    db().execute(QStringLiteral("INSERT INTO Accounts (Name) VALUES ('Abe')"));
    // Chr(10) then Chr(13) must come out of the dump escaped as \n\r inside one quoted value.
    db().execute(
        QStringLiteral("INSERT INTO Contacts (AccountNum, Notes) VALUES (1, 'line 1' & Chr(10) & Chr(13) & 'line 2')"));
    // Releases the test's own database handle before a separate process opens the same file.
    m_db.reset();

    // Two dumps of an unchanged file must match byte for byte.
    const Run first = tool({QStringLiteral("dump"), path()});
    const Run second = tool({QStringLiteral("dump"), path()});
    ASSERT_TRUE(testkit::exitedWith(first.code, 0, first.err));
    EXPECT_TRUE(testkit::exitedWith(second.code, 0, second.err));
    EXPECT_EQ(first.out, second.out);
    for (const char *expected :
         {"table Accounts", "  field 1 AccountNum Long autonumber", "  field 3 Balance Currency default \"0\"",
          "  index PrimaryKey (AccountNum) primary unique required", "  index AccountsContacts (AccountNum) foreign",
          "relation AccountsContacts: Accounts -> Contacts (AccountNum -> AccountNum) attributes 4352",
          "query qryNames", "rows Accounts (2)", "  2 | \"Abe\" | 0 | NULL",
          "  1 | \"Zed's\" | 12.5 | #2024-03-04 00:00:00#", "  1 | 1 | \"line 1\\n\\rline 2\""})
        EXPECT_TRUE(first.out.contains(QString::fromUtf8(expected))) << expected << "\n" << first.out.toStdString();

    // Both Accounts rows match, hence "2 row(s) affected".
    const Run exec =
        tool({QStringLiteral("exec"), path(), QStringLiteral("UPDATE Accounts SET Balance = Balance + 1")});
    EXPECT_TRUE(testkit::exitedWith(exec.code, 0, exec.err));
    EXPECT_EQ(exec.out, QStringLiteral("2 row(s) affected\n"));
    // A saved query's name runs that query, printing a column header and then rows in its ORDER BY
    // order.
    const Run query = tool({QStringLiteral("exec"), path(), QStringLiteral("qryNames")});
    EXPECT_TRUE(testkit::exitedWith(query.code, 0, query.err));
    EXPECT_EQ(query.out, QStringLiteral("columns: Name\n\"Abe\"\n\"Zed's\"\n"));
    // Two statements in one call must be refused with exit code 1.
    const Run refused =
        tool({QStringLiteral("exec"), path(), QStringLiteral("DELETE FROM Contacts; DROP TABLE Accounts")});
    EXPECT_TRUE(testkit::exitedWith(refused.code, 1, refused.err));
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("error 3142:"))) << refused.err.toStdString();
    // Contacts still has its row and Abe's balance is 1 from the earlier UPDATE, so neither
    // refused statement took effect.
    const Run after = tool({QStringLiteral("dump"), path()});
    EXPECT_TRUE(testkit::exitedWith(after.code, 0, after.err));
    EXPECT_TRUE(after.out.contains(QStringLiteral("rows Contacts (1)")));
    EXPECT_TRUE(after.out.contains(QStringLiteral("  2 | \"Abe\" | 1 | NULL")));

    const QString fresh = path(QStringLiteral("fresh.mdb"));
    // A file made with --empty must open without error, and a second create on the same path must
    // fail.
    const Run created = tool({QStringLiteral("create"), fresh, QStringLiteral("--empty")});
    EXPECT_TRUE(testkit::exitedWith(created.code, 0, created.err));
    EXPECT_EQ(errorOf([&] { dao::Database::open(fresh); }), 0);
    const Run existing = tool({QStringLiteral("create"), fresh});
    EXPECT_TRUE(testkit::exitedWith(existing.code, 1, existing.err));
    const Run missing = tool({QStringLiteral("dump"), path(QStringLiteral("missing.mdb"))});
    EXPECT_TRUE(testkit::exitedWith(missing.code, 1, missing.err));
    EXPECT_EQ(missing.err.left(10), QStringLiteral("error 3024"));
    // An unknown command exits with 2, apart from the 1 used when an operation fails.
    const Run unknown = tool({QStringLiteral("frobnicate"), path()});
    EXPECT_TRUE(testkit::exitedWith(unknown.code, 2, unknown.err));
}

}  // namespace
