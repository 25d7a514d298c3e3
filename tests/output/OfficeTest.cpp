// A word processor (LibreOffice, headless) reads what the program writes: a letter, a new
// merge template and a merged document.
#include "output/modMSWord.h"
#include "platform/runtime/Paths.h"
#include "tests/support/TestKit.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// Writes documents through modMSWord and has the word processor convert them to plain text, so
// tests check what it reads rather than the bytes written.
class OfficeTest : public testkit::AppTest {
protected:
    QString documents(const QString &name) const { return folders.programFile(QStringLiteral("Documents/") + name); }

    // The documents as text, converted by the word processor in one run: file name -> lines.
    QHash<QString, QStringList> asText(const QStringList &files)
    {
        // All converted text files land in this one folder.
        const QString out = folders.root() + QStringLiteral("/txt");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // A profile under the test folder keeps the run away from any user profile. All files are
        // converted by one process.
        p.start(
            QStringLiteral("soffice"),
            QStringList{QStringLiteral("-env:UserInstallation=file://") + folders.root() + QStringLiteral("/office"),
                        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                        QStringLiteral("txt:Text"), QStringLiteral("--outdir"), out}
                + files);
        EXPECT_TRUE(p.waitForStarted(30000)) << "soffice (package libreoffice-writer-nogui) cannot be started";
        // Allows up to five minutes for the whole batch.
        EXPECT_TRUE(p.waitForFinished(300000));
        const QString log = QString::fromUtf8(p.readAll());
        QHash<QString, QStringList> texts;
        for (const QString &file : files) {
            // The output is named by the part before the last dot: "Letter 2003-03-05
            // 09.30.00.fodt" becomes "Letter 2003-03-05 09.30.00.txt".
            const QString txt = out + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".txt");
            QString text = QString::fromUtf8(testkit::TempFolders::readFile(txt));
            // A leading byte-order mark would otherwise stick to the first line.
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            // Normalising CR LF lets a split on "\n" give clean lines.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            EXPECT_FALSE(text.isEmpty()) << file.toStdString() << " was not converted: " << log.toStdString();
            // Keyed by the file name with its extension, as the test looks results up.
            texts.insert(QFileInfo(file).fileName(), text.split(QLatin1Char('\n')));
        }
        return texts;
    }
};

TEST_F(OfficeTest, LettersTemplatesAndMergedDocumentsOpenInTheWordProcessor)
{
    // The letter and merged file names are stamped from this clock.
    clock.set(2003, 3, 5, 9, 30);
    modMSWord::CreateWordDocument(QStringLiteral("March 5, 2003\r\n\r\nAnn Lee\r\n1 Main St"));
    const QString letter = QDir(modMSWord::LettersFolder()).filePath(QStringLiteral("Letter 2003-03-05 09.30.00.fodt"));

    const QString data = documents(QStringLiteral("Thanks.dat"));
    // The quoted "Bo, Jr." keeps its comma inside one field.
    testkit::TempFolders::writeFile(data, "FirstName,Balance\r\nAnn,$10.00\r\n\"Bo, Jr.\",$20.00\r\n");
    const QString fresh = documents(QStringLiteral("New.dot"));
    modMSWord::CreateMergeTemplate(fresh, data);

    // A template as the user arranged it: text around the fields.
    const QString arranged = documents(QStringLiteral("Thanks.dot"));
    testkit::TempFolders::writeFile(
        arranged,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>"
        "<text:p>Dear <text:database-display text:table-name=\"Thanks\" text:table-type=\"table\" "
        "text:column-name=\"FirstName\">&lt;FirstName&gt;</text:database-display>, you owe "
        "<text:database-display text:table-name=\"Thanks\" text:table-type=\"table\" "
        "text:column-name=\"Balance\">&lt;Balance&gt;</text:database-display>.</text:p>"
        "</office:text></office:body></office:document>");
    const QByteArray before = testkit::TempFolders::readFile(arranged);
    ASSERT_TRUE(modMSWord::PerformMailMerge(arranged, data));
    // Merging leaves the template's bytes untouched.
    EXPECT_EQ(testkit::TempFolders::readFile(arranged), before);
    const QString merged = QDir(modMSWord::LettersFolder()).filePath(QStringLiteral("Thanks 2003-03-05 09.30.00.fodt"));
    ASSERT_TRUE(QFileInfo::exists(merged));

    const auto texts = asText({letter, fresh, merged});
    // Each CR LF in the letter text becomes its own line, including the blank one.
    EXPECT_EQ(texts.value(QFileInfo(letter).fileName()).mid(0, 4),
              QStringList({"March 5, 2003", "", "Ann Lee", "1 Main St"}));
    // A fresh template shows one field per line, written as "<name>".
    EXPECT_EQ(texts.value(QStringLiteral("New.dot")).mid(0, 2), QStringList({"<FirstName>", "<Balance>"}));
    const QStringList lines = texts.value(QFileInfo(merged).fileName());
    const int ann = int(lines.indexOf(QStringLiteral("Dear Ann, you owe $10.00.")));
    const int bo = int(lines.indexOf(QStringLiteral("Dear Bo, Jr., you owe $20.00.")));
    EXPECT_GE(ann, 0) << lines.join(QLatin1Char('\n')).toStdString();
    // Records are merged in the order of the data file.
    EXPECT_GT(bo, ann);
}

}  // namespace
