// OpenDocument letters, templates and the merge, checked by xmllint and by reading the
// written XML back.
#include "platform/word/WordDocument.h"
#include "platform/runtime/AppError.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Namespace declarations spliced into the root of the sample templates; they bind the office, text
// and style prefixes.
const char *const kNs = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"";

// A template as a word processor saves it: styles, declarations before the paragraphs, fields
// inside spans.
QByteArray sampleTemplate()
{
    // Three fields test matching: one sits inside a span and names a table, one names "balance" in
    // lower case while the data column is "Balance", and one names "Nowhere", which no column
    // matches. The merge test expects the value and an empty text for them.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document ") + kNs
        + " office:version=\"1.2\"><office:automatic-styles><style:style style:name=\"P1\" "
          "style:family=\"paragraph\"/></office:automatic-styles><office:body><office:text>"
          "<text:sequence-decls><text:sequence-decl text:name=\"Table\"/></text:sequence-decls>"
          "<text:p text:style-name=\"P1\">Dear <text:span><text:database-display text:table-name=\"Party\" "
          "text:column-name=\"FirstName\">&lt;FirstName&gt;</text:database-display></text:span>,</text:p>"
          "<text:p>Your balance is <text:database-display text:column-name=\"balance\">&lt;Balance&gt;"
          "</text:database-display> for <text:database-display "
          "text:column-name=\"Nowhere\">x</text:database-display>.</text:p>"
          "</office:text></office:body></office:document>";
}

// The paragraphs of a document as plain text: line breaks as "|", tabs as "\t", text:s as blanks.
QStringList paragraphs(const QByteArray &document)
{
    // Paragraphs come out in document order, one string each.
    QStringList out;
    QXmlStreamReader r(document);
    QString current;
    // Counts open paragraphs, so character data outside any paragraph is left out.
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // `name()` is the local name, so elements match whatever prefix they carry.
            if (r.name() == QLatin1String("p")) {
                ++depth;
                current.clear();
            } else if (r.name() == QLatin1String("line-break")) {
                current += QLatin1Char('|');
            } else if (r.name() == QLatin1String("tab")) {
                current += QLatin1Char('\t');
            } else if (r.name() == QLatin1String("s")) {
                // Looked up by qualified name. A missing or zero count gives one blank, and
                // `text:c="3"` gives three.
                const int c = r.attributes().value(QStringLiteral("text:c")).toInt();
                current += QString(c > 0 ? c : 1, QLatin1Char(' '));
            }
        } else if (r.isCharacters() && depth > 0) {
            current += r.text();
        } else if (r.isEndElement() && r.name() == QLatin1String("p")) {
            --depth;
            out << current;
        }
    }
    // A parse error also makes atEnd true, so the loop stops with the paragraphs read so far.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// xmllint's verdict on the document.
void expectWellFormed(const QByteArray &document)
{
    testkit::TempFolders folders;
    const QString file = folders.root() + QStringLiteral("/doc.fodt");
    testkit::TempFolders::writeFile(file, document);
    QProcess p;
    // With `--noout` and no schema, exit code 0 means only that the file is well-formed.
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST(WordDocumentTest, ALetterHasOneParagraphPerLineWithItsBlanksAndTabs)
{
    // CRLF and LF both end a paragraph, and an empty line gives an empty paragraph. Runs of blanks
    // and a leading tab are kept, and `&`, `<` and `>` must be escaped. The `\x01` control
    // character is expected to vanish, leaving "xy".
    const QByteArray doc = word::letter(QStringLiteral("March 5, 2003\r\n\r\nAnn  Lee & <Co>\r\n\tStreet   1\nx\x01y"));
    expectWellFormed(doc);
    EXPECT_EQ(paragraphs(doc),
              QStringList({QStringLiteral("March 5, 2003"), QString(), QStringLiteral("Ann  Lee & <Co>"),
                           QStringLiteral("\tStreet   1"), QStringLiteral("xy")}));
}

TEST(WordDocumentTest, ANewTemplateListsEveryColumnAsAField)
{
    // The template is expected to show each column as a "<Name>" paragraph and to list it as a
    // merge field, in the given order.
    const QByteArray doc = word::newTemplate({"EventName", "Balance"}, QStringLiteral("Party"));
    expectWellFormed(doc);
    EXPECT_EQ(word::mergeFields(doc), QStringList({"EventName", "Balance"}));
    EXPECT_EQ(paragraphs(doc), QStringList({"<EventName>", "<Balance>"}));
}

TEST(WordDocumentTest, TheMergeRepeatsTheBodyPerRecordWithItsValues)
{
    word::MergeData data;
    data.columns = QStringList({"FirstName", "Balance"});
    // Cy has no Balance value, so that field is expected empty. "two\r\nlines" is expected as a
    // line break, shown here as "|".
    data.records = {{"Ann", "$10.00"}, {"Bo & <Ray>", "two\r\nlines"}, {"Cy"}};
    const QByteArray merged = word::merge(sampleTemplate(), data);
    expectWellFormed(merged);
    // No field survives the merge; each was replaced by text.
    EXPECT_TRUE(word::mergeFields(merged).isEmpty());
    EXPECT_EQ(paragraphs(merged),
              QStringList({"Dear Ann,", "Your balance is $10.00 for .", "", "Dear Bo & <Ray>,",
                           "Your balance is two|lines for .", "", "Dear Cy,", "Your balance is  for ."}));
    // The declarations stand once; each record after the first starts on a new page.
    EXPECT_EQ(merged.count("<text:sequence-decls>"), 1);
    // Three records give two references to the record-break style, and the style itself is defined
    // once.
    EXPECT_EQ(merged.count("text:style-name=\"FeastoraRecordBreak\""), 2);
    EXPECT_EQ(merged.count("style:name=\"FeastoraRecordBreak\""), 1);
    // Accepts any namespace prefix on `break-before`.
    EXPECT_TRUE(merged.contains("fo:break-before=\"page\"") || merged.contains(":break-before=\"page\""));
}

TEST(WordDocumentTest, ATemplateThatIsNoDocumentOrNoRecordIsRefused)
{
    word::MergeData data;
    data.columns = QStringList({"A"});
    data.records = {{"1"}};
    // An empty template, an unclosed tag, plain text, and a document with no body; each must be
    // refused with an error number.
    const QByteArray cases[] = {"", "<office:document", "just text", QByteArray("<office:document ") + kNs + "/>"};
    for (const QByteArray &t : cases) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_NE(testkit::errorNumber([&] { word::merge(t, data); }), 0);
    }
    // A valid template with no records is refused too.
    data.records.clear();
    EXPECT_NE(testkit::errorNumber([&] { word::merge(sampleTemplate(), data); }), 0);
}

TEST(WordDocumentTest, MergeDataIsReadWithItsHeader)
{
    testkit::TempFolders folders;
    const QString file = folders.root() + QStringLiteral("/x.dat");
    // The header row gives the columns. A quoted comma stays inside its value, and "Köln" shows
    // the file is read as UTF-8.
    testkit::TempFolders::writeFile(file, "Name,City\r\n\"Lee, Ann\",Köln\r\n");
    const word::MergeData data = word::readMergeData(file);
    EXPECT_EQ(data.columns, QStringList({"Name", "City"}));
    ASSERT_EQ(data.records.size(), 1);
    EXPECT_EQ(data.records.first(), QStringList({"Lee, Ann", QStringLiteral("Köln")}));
    testkit::TempFolders::writeFile(file, "");
    // An empty file and a missing file are both refused.
    EXPECT_NE(testkit::errorNumber([&] { word::readMergeData(file); }), 0);
    EXPECT_NE(testkit::errorNumber([&] { word::readMergeData(folders.root() + QStringLiteral("/none.dat")); }), 0);
}

}  // namespace
