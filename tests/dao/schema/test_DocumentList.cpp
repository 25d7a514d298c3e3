/*
 * Tests how a document list in fixed columns is parsed into DocumentListEntry values and read from
 * disk. The local record helper builds each line column by column, and every test passes such
 * lines to parseDocumentList or, through a file, to readDocumentList. Parse errors come back as
 * AppError with an error number and a description that names the line.
 */
#include "dao/schema/DocumentList.h"

#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace dao::schema;

namespace {

// One record laid out in its columns: 11 unread, 3 type, 40 name, 20 description, details.
QByteArray record(const QByteArray &type, const QByteArray &name, const QByteArray &description,
                  const QByteArray &details, int width = 329)
{
    // Each value is padded to its column width: the type is right-aligned in 3, the name
    // left-aligned in 40 and the description left-aligned in 20, so details begin after 11 + 3 +
    // 40 + 20 = 74 characters.
    QByteArray line = QByteArray("xxxxxxxxxxx") + type.rightJustified(3, ' ') + name.leftJustified(40, ' ')
        + description.leftJustified(20, ' ') + details;
    // The true argument pads or cuts the line to exactly width. The default 329 is 74 plus a
    // 255-character details column.
    return line.leftJustified(width, ' ', true);
}

}  // namespace

TEST(DocumentList, FixedColumnsAreTrimmed)
{
    // The details end in two blanks, and the expected entry shows them trimmed.
    const QByteArray line = record("1", "fsheet6.fad", "Function Sheet 6 Std", "Standard sheet  ");
    ASSERT_EQ(line.size(), 329);
    // A CRLF after the only line must not add a second, empty record.
    const auto entries = parseDocumentList(line + "\r\n");
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0], (DocumentListEntry{1, "fsheet6.fad", "Function Sheet 6 Std", "Standard sheet"}));
}

TEST(DocumentList, ShortAndLongLines)
{
    struct Case {
        const char *what;
        QByteArray line;
        DocumentListEntry expected;
    } cases[] = {
        {"ends after column 74", record("2", "inv.fad", "Invoice", "", 74), {2, "inv.fad", "Invoice", ""}},
        {"ends inside the file name", QByteArray("xxxxxxxxxxx  3propos"), {3, "propos", "", ""}},
        {"blanks around values",
         QByteArray("           7") + QByteArray("   x.far   ").leftJustified(40)
             + QByteArray("  Desc ").leftJustified(20) + "  some details  ",
         {7, "x.far", "Desc", "some details"}},
        {"past column 329 ignored",
         record("4", "a.far", "A", QByteArray(260, 'd'), 400),
         {4, "a.far", "A", QString(255, QLatin1Char('d'))}},
        {"apostrophe and quote kept",
         record("5", "o'k.far", "Chef's \"best\"", "it's"),
         {5, "o'k.far", "Chef's \"best\"", "it's"}},
    };
    // Each case is a single line with no line break, so each must give exactly one entry.
    for (const Case &c : cases) {
        const auto entries = parseDocumentList(c.line);
        ASSERT_EQ(entries.size(), 1) << c.what;
        EXPECT_EQ(entries[0], c.expected) << c.what;
    }
}

TEST(DocumentList, LineBreaksAndEndOfFile)
{
    const QByteArray a = record("1", "a.fad", "A", "x");
    const QByteArray b = record("6", "b.fad", "B", "y");
    // CRLF, a lone CR and a lone LF each end a line. A separator after the last line ends that
    // line and does not start an empty one.
    for (const QByteArray &sep : {QByteArray("\r\n"), QByteArray("\r"), QByteArray("\n")}) {
        EXPECT_EQ(parseDocumentList(a + sep + b).size(), 2);
        EXPECT_EQ(parseDocumentList(a + sep + b + sep).size(), 2);  // no extra record
    }
    // An empty input gives an empty list, not an error.
    EXPECT_TRUE(parseDocumentList(QByteArray()).isEmpty());
}

TEST(DocumentList, AnEmptyLineOrAMissingTypeIsRefusedWithItsLineNumber)
{
    const QByteArray a = record("1", "a.fad", "A", "x");
    for (const QByteArray &bytes : {a + "\r\n\r\n" + a, a + "\r\n" + record("", "b.fad", "B", "y"),
                                    a + "\r\n" + record("x1", "b.fad", "B", "y")}) {
        try {
            parseDocumentList(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::kTypeMismatch);
            EXPECT_TRUE(e.description().contains(QLatin1String("Line 2"))) << e.description().toStdString();
        }
    }
}

TEST(DocumentList, AFileNameThatLeadsOutOfTheDocumentFolderIsRefusedWithItsLineNumber)
{
    const QByteArray a = record("1", "a.fad", "A", "x");
    for (const char *name :
         {"../ftora700.mdb", "..", ".", "/etc/passwd", "..\\..\\boot.ini", "C:evil.far", "sub/x.far", ""}) {
        try {
            parseDocumentList(a + "\r\n" + record("4", name, "B", "y"));
            ADD_FAILURE() << "accepted " << name;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::kInvalidProcedureCall) << name;
            EXPECT_TRUE(e.description().contains(QLatin1String("Line 2"))) << e.description().toStdString();
        }
    }
    // Dots inside a plain name lead nowhere.
    EXPECT_EQ(parseDocumentList(record("4", "menu..v2.far", "B", "y")).value(0).fileName,
              QStringLiteral("menu..v2.far"));
}

TEST(DocumentList, WindowsCodePageIsDecoded)
{
    // The raw bytes are read as a Windows code page. The expected strings show 0xe9 and 0xef
    // becoming accented letters, 0x93 and 0x94 becoming curly quotes and 0x80 becoming the euro
    // sign.
    const auto entries = parseDocumentList(record("6", "caf\xe9.fad", "\x93Quoted\x94 \x80", "na\xefve"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].fileName, QStringLiteral("caf\u00e9.fad"));
    EXPECT_EQ(entries[0].description, QStringLiteral("\u201cQuoted\u201d \u20ac"));
    EXPECT_EQ(entries[0].details, QStringLiteral("na\u00efve"));
}

TEST(DocumentList, MissingFileIsAnError)
{
    QTemporaryDir dir;
    try {
        readDocumentList(dir.filePath(QStringLiteral("Docs500.txt")));
        ADD_FAILURE() << "read a missing file";
    } catch (const AppError &e) {
        // A missing file is reported with error number 53, not as an empty list.
        EXPECT_EQ(e.number(), 53);
    }
    // The same path is then written with one CRLF-ended record and read back as a single entry.
    QFile f(dir.filePath(QStringLiteral("Docs500.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(record("8", "labels.far", "Labels", "Mailing labels") + "\r\n");
    f.close();
    EXPECT_EQ(readDocumentList(f.fileName()).size(), 1);
}
