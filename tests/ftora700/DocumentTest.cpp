/*
 * Checks clsDocuments: loading the fixture's three seeded documents by type or all at once,
 * finding and removing them by description, and installing a fixed-width document information
 * file. Install adds documents whose file name is new and updates the ones whose file name is
 * known; a file with any bad line, an unreadable file or a user who is not an administrator
 * changes nothing. The Documents fixture writes each test's file to one fixed path, and line
 * builds the fixed-width lines.
 */
#include "tests/ftora700/LibraryFixture.h"

#include "ftora700/clsDocuments.h"

namespace {

// One line of a document information file: columns 12-14 type, 15-54 file name, 55-74
// description, 75-329 details.
QByteArray line(const QByteArray &type, const QByteArray &file, const QByteArray &description,
                const QByteArray &details)
{
    QByteArray l = QByteArray(11, ' ') + type.rightJustified(3, ' ') + file.leftJustified(40, ' ')
        + description.leftJustified(20, ' ') + details.leftJustified(255, ' ');
    EXPECT_EQ(l.size(), 329);
    // Each line ends in CR LF.
    return l + "\r\n";
}

class Documents : public LibraryDb {
protected:
    // Each call overwrites docs.dif under the test's temp root and returns its path.
    QString writeFile(const QByteArray &bytes)
    {
        const QString file = folders.root() + QStringLiteral("/docs.dif");
        testkit::TempFolders::writeFile(file, bytes);
        return file;
    }
};

TEST_F(Documents, LoadByTypeOrAllAndFindByDescription)
{
    clsDocuments all;
    ASSERT_TRUE(all.Load(-1));
    EXPECT_EQ(all.Count(), 3);
    EXPECT_EQ(all.Item(QStringLiteral("invoice"))->FileName(), QStringLiteral("invoice.rpt"));
    // Item takes a 1-based position as well as a description.
    EXPECT_EQ(all.Item(1)->DocumentType(), 2);

    clsDocuments reports;
    ASSERT_TRUE(reports.Load(5));
    ASSERT_EQ(reports.Count(), 1);
    const auto doc = reports.Item(1);
    EXPECT_EQ(doc->Description(), QStringLiteral("Production"));

    clsDocument loaded;
    loaded.Load(doc->DocumentId());
    EXPECT_EQ(loaded.FileName(), QStringLiteral("prod.rpt"));
    EXPECT_FALSE(clsDocuments().Load(8));

    // The packet editor moves documents between lists by description.
    clsDocuments packet;
    // Add on a list that was never loaded keeps the same object, found and removed by its
    // description.
    packet.Add(doc);
    EXPECT_EQ(packet.Item(QStringLiteral("Production")).get(), doc.get());
    packet.Remove(QStringLiteral("Production"));
    EXPECT_EQ(packet.Count(), 0);
}

TEST_F(Documents, InstallAddsNewTemplatesAndUpdatesKnownOnes)
{
    const QString file = writeFile(line("1", "fsheet6.fad", "Function Sheet", "The kitchen's sheet")
                                   + line("2", "invoice.rpt", "Invoice (new)", "")
                                   + line("3", "prop.rpt", "O'Hara Proposal", "Quotes \"as is\""));
    EXPECT_TRUE(clsDocuments().Install(file));
    EXPECT_EQ(count("Documents"), 5);
    clsDocuments all;
    all.Load(-1);
    EXPECT_EQ(all.Item(QStringLiteral("Function Sheet"))->Details(), QStringLiteral("The kitchen's sheet"));
    EXPECT_EQ(all.Item(QStringLiteral("Invoice (new)"))->FileName(), QStringLiteral("invoice.rpt"));
    EXPECT_EQ(all.Item(QStringLiteral("O'Hara Proposal"))->Details(), QStringLiteral("Quotes \"as is\""));
    // invoice.rpt was updated in place, so its old description "Invoice" is gone rather than a
    // second row added.
    EXPECT_FALSE(all.Exists(QStringLiteral("Invoice")));
}

// One bad file and the name its test is reported under.
struct BadFile {
    const char *name;
    QByteArray bytes;
};

void PrintTo(const BadFile &b, std::ostream *os)
{
    *os << b.name;
}

class BadDocumentFiles : public Documents, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadDocumentFiles, InstallNothing)
{
    const QString file = writeFile(GetParam().bytes);
    EXPECT_FALSE(libraryError([&] { clsDocuments().Install(file); }).isEmpty());
    EXPECT_EQ(count("Documents"), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Description FROM Documents WHERE FileName = 'invoice.rpt'")),
              QVariant(QStringLiteral("Invoice")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadDocumentFiles,
    ::testing::Values(
        BadFile{"TypeNotANumber", line("2", "invoice.rpt", "Changed", "") + line("x", "b.rpt", "B", "")},
        BadFile{"TypeOutOfRange", line("2", "invoice.rpt", "Changed", "") + line("9", "b.rpt", "B", "")},
        BadFile{"EmptyLineInside", line("2", "invoice.rpt", "Changed", "") + "\r\n" + line("1", "b.rpt", "B", "")},
        BadFile{"SameFileTwice", line("1", "a.rpt", "A", "") + line("2", "A.RPT", "B", "")},
        BadFile{"FolderInName", line("2", "invoice.rpt", "Changed", "") + line("1", "../../etc/x", "X", "")},
        BadFile{"NoDescription", line("2", "invoice.rpt", "Changed", "") + line("1", "b.rpt", "", "")}),
    [](const ::testing::TestParamInfo<BadFile> &info) { return std::string(info.param.name); });

TEST_F(Documents, InstallNeedsASystemAdministratorAndAReadableFile)
{
    // A missing file is an error, not a silent no-op.
    EXPECT_FALSE(libraryError([&] { clsDocuments().Install(folders.root() + QStringLiteral("/none.dif")); }).isEmpty());
    const QString file = writeFile(line("1", "new.rpt", "New", ""));
    // A clerk with level 1 in Reporting is refused with a message naming the administrator.
    signInClerk({{QStringLiteral("Reporting"), 1}});
    EXPECT_TRUE(libraryError([&] { clsDocuments().Install(file); }).contains(QStringLiteral("administrator")));
    EXPECT_EQ(count("Documents"), 3);
}

}  // namespace
