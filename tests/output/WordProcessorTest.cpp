// Letters, merge templates and the mail merge through the desktop's word processor.
#include "OutputFixture.h"

#include "ftora700/clsEvent.h"
#include "output/modMSWord.h"
#include "platform/word/WordDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace vb;

namespace {

class WordProcessorTest : public OutputTest {
protected:
    // Builds a path under the program's Documents folder, where the template and merge data files
    // are expected to live.
    QString documents(const QString &name) const { return folders.programFile(QStringLiteral("Documents/") + name); }
    // Returns only file names, sorted by name, so tests can pick letters by position; a space
    // sorts before a full stop, so "Letter … 2.fodt" comes before "Letter ….fodt".
    QStringList letters() const { return QDir(modMSWord::LettersFolder()).entryList(QDir::Files, QDir::Name); }
    // The event's merge data, as the event editor writes it.
    QString eventData(const QString &name)
    {
        // Loads the fixture's first event and writes its merge data to the named Documents file,
        // filtered to that event's number, then returns the path.
        clsEvent e;
        e.Load(eventNums.at(0));
        const QString file = documents(name);
        e.CreateMergeData(file, 1, true, true, QString(), QStringLiteral("EventNum = %1").arg(e.EventNum()));
        return file;
    }
};

// Each forbidden name must show the message and prompt again; only the second answer is taken, and
// picking names alone must not create the template.
TEST_F(WordProcessorTest, TemplateNamesWithAForbiddenCharacterAreAskedAgain)
{
    const char *const invalid[] = {"Thanks.2003", "a\\b", "a/b", "a:b", "a*b", "a?b",
                                   "a\"b",        "a<b",  "a>b", "a|b", "a\tb"};
    for (const char *name : invalid) {
        SCOPED_TRACE(name);
        // Answers and message boxes are queued in the order they will be used: the bad name, then
        // the warning, then the good name.
        inputs.answer(QString::fromLatin1(name));
        boxes.expect(QStringLiteral("Invalid template name.")).buttons(vbOKOnly).icon(vbInformation);
        inputs.answer(QStringLiteral("Thanks 2003"));
        QString templateFile, dataFile;
        EXPECT_TRUE(modMSWord::GetTemplateFileNames(templateFile, dataFile));
        EXPECT_EQ(templateFile, documents(QStringLiteral("Thanks 2003.dot")));
        EXPECT_EQ(dataFile, documents(QStringLiteral("Thanks 2003.dat")));
        // Verifying on each pass stops a leftover answer or box from one name from being used by
        // the next.
        boxes.verify();
        inputs.verify();
    }
    // The prompt's title and text are checked on the first input shown, before any retry.
    ASSERT_FALSE(inputs.shown().isEmpty());
    EXPECT_EQ(inputs.shown().first().title, QStringLiteral("Create Merge Template"));
    EXPECT_EQ(inputs.shown().first().prompt, QStringLiteral("Please enter a name for the template.\n"));
    EXPECT_FALSE(QFileInfo::exists(documents(QStringLiteral("Thanks 2003.dot"))));
}

TEST_F(WordProcessorTest, AnExistingTemplateIsReplacedOnlyWhenTheUserSaysSo)
{
    // Both files already exist with known contents so the test can show that answering No leaves
    // them untouched.
    testkit::TempFolders::writeFile(documents(QStringLiteral("Party.dot")), "old template");
    testkit::TempFolders::writeFile(documents(QStringLiteral("Party.dat")), "old data");
    QString templateFile, dataFile;
    inputs.answer(QStringLiteral("Party"));
    // After No, the user is asked for a name again; cancelling that second prompt makes the call
    // return false.
    boxes.expect(QStringLiteral("A template with this name already exists. Replace it?")).buttons(vbYesNo).answer(vbNo);
    inputs.cancel();
    EXPECT_FALSE(modMSWord::GetTemplateFileNames(templateFile, dataFile));
    EXPECT_EQ(testkit::TempFolders::readFile(documents(QStringLiteral("Party.dot"))), "old template");
    EXPECT_EQ(testkit::TempFolders::readFile(documents(QStringLiteral("Party.dat"))), "old data");

    inputs.answer(QStringLiteral("Party"));
    // The buttons are not checked here; only the Yes answer matters, and the existing name is then
    // accepted.
    boxes.expect(QStringLiteral("A template with this name already exists. Replace it?")).answer(vbYes);
    EXPECT_TRUE(modMSWord::GetTemplateFileNames(templateFile, dataFile));
    EXPECT_EQ(templateFile, documents(QStringLiteral("Party.dot")));
}

TEST_F(WordProcessorTest, CancelOrAnEmptyNameGivesFalseAndNoFile)
{
    QString templateFile, dataFile;
    // A cancelled prompt and an empty answer must both give false.
    inputs.cancel();
    EXPECT_FALSE(modMSWord::GetTemplateFileNames(templateFile, dataFile));
    inputs.answer(QString());
    EXPECT_FALSE(modMSWord::GetTemplateFileNames(templateFile, dataFile));
    // The pattern *.do? matches .dot and .doc, so neither kind of template nor any data file may
    // appear.
    EXPECT_TRUE(QDir(folders.programFile(QStringLiteral("Documents")))
                    .entryList({QStringLiteral("*.do?"), QStringLiteral("*.dat")})
                    .isEmpty());
}

TEST_F(WordProcessorTest, TheDataFileIsTheTemplateNameUpToItsFirstFullStop)
{
    // The name is cut at its first full stop, so "Party.Letter.dot" gives "Party.dat"; a name with
    // no full stop, such as "Plain", just gets ".dat" added.
    const std::pair<const char *, const char *> cases[] = {{"Party.Letter.dot", "Party.dat"},
                                                           {"Letter.dot", "Letter.dat"},
                                                           {"Plain", "Plain.dat"},
                                                           {"Thanks 2003.dot", "Thanks 2003.dat"}};
    for (const auto &[title, data] : cases) {
        EXPECT_EQ(modMSWord::GetMergeDataFileName(QString::fromLatin1(title)), documents(QString::fromLatin1(data)));
        // The editors reach it through the registration.
        EXPECT_EQ(modForms::GetMergeDataFileName(QString::fromLatin1(title)), documents(QString::fromLatin1(data)));
    }
}

TEST_F(WordProcessorTest, ALetterIsANewDocumentEachTimeOpenedByTheDesktop)
{
    // The clock is fixed, so both letters get the same timestamp and the second one is told apart
    // by a " 2" suffix.
    clock.set(2003, 3, 5, 9, 30);
    modForms::CreateWordDocument(QStringLiteral("March 5, 2003\r\n\r\nAnn Lee\r\n"));
    modMSWord::CreateWordDocument(QStringLiteral("Second"));
    const QStringList files = letters();
    ASSERT_EQ(files.size(), 2);
    // Because of the name sort, index 0 is the second letter and index 1 is the first.
    EXPECT_EQ(files.at(0), QStringLiteral("Letter 2003-03-05 09.30.00 2.fodt"));
    EXPECT_EQ(files.at(1), QStringLiteral("Letter 2003-03-05 09.30.00.fodt"));
    // The desktop opens the letters in the order they were created, so the first one opened has no
    // suffix.
    ASSERT_EQ(shell.opened().size(), 2);
    EXPECT_TRUE(shell.opened().at(0).endsWith(QStringLiteral("/Letter 2003-03-05 09.30.00.fodt")))
        << shell.opened().at(0).toStdString();
    const QByteArray first = testkit::TempFolders::readFile(QDir(modMSWord::LettersFolder()).filePath(files.at(1)));
    // Each CRLF-separated line of the text becomes its own paragraph in the letter.
    EXPECT_TRUE(first.contains("<text:p>Ann Lee</text:p>")) << first.toStdString();
}

TEST_F(WordProcessorTest, ANewTemplateListsTheEventsColumnsAndTheMergeLeavesItUnchanged)
{
    // The merge data comes from a real event, so the template's fields can be compared with the
    // event's columns.
    const QString data = eventData(QStringLiteral("Gala.dat"));
    const QString templ = documents(QStringLiteral("Gala.dot"));
    modForms::CreateMergeTemplate(templ, data);
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_TRUE(shell.opened().first().endsWith(QStringLiteral("/Documents/Gala.dot")));
    const QByteArray before = testkit::TempFolders::readFile(templ);
    // A new template must contain exactly the data file's columns, in the same order.
    const QStringList fields = word::mergeFields(before);
    EXPECT_EQ(fields, word::readMergeData(data).columns);
    EXPECT_TRUE(fields.contains(QStringLiteral("Balance")));

    // The merge writes a new letter named after the template and must leave the template's bytes
    // unchanged.
    EXPECT_TRUE(modForms::PerformMailMerge(templ, data));
    EXPECT_EQ(testkit::TempFolders::readFile(templ), before);
    ASSERT_EQ(letters().size(), 1);
    EXPECT_TRUE(letters().first().startsWith(QStringLiteral("Gala ")));
    ASSERT_EQ(shell.opened().size(), 2);
    // The merged letter is read from the location the desktop was asked to open; event values
    // replace every merge field.
    const QByteArray merged = testkit::TempFolders::readFile(QUrl(shell.opened().last()).toLocalFile());
    EXPECT_TRUE(merged.contains("Harbour Gala")) << merged.toStdString();
    EXPECT_TRUE(word::mergeFields(merged).isEmpty());
}

TEST_F(WordProcessorTest, AMergeThatCannotBeReadIsFalseAfterAMessageAndOneNotShownIsTrue)
{
    const QString data = eventData(QStringLiteral("Gala.dat"));
    const QString templ = documents(QStringLiteral("Gala.dot"));
    // A valid one-field template is written directly so that the first merge reaches the point of
    // showing the document.
    testkit::TempFolders::writeFile(templ, word::newTemplate({QStringLiteral("EventName")}, QStringLiteral("Gala")));
    // When the desktop fails to open the letter, a message is shown but the result is still true,
    // because the letter was already written.
    shell.succeed = false;
    // That message is the only one: the caller adds its own only for False.
    boxes.expect(QStringLiteral("Microsoft Word could not be started.")).icon(vbInformation);
    EXPECT_TRUE(modMSWord::PerformMailMerge(templ, data));
    boxes.verify();
    shell.succeed = true;
    // A template that cannot be parsed gives a message and false.
    testkit::TempFolders::writeFile(templ, "not a document");
    boxes.expectContaining(QStringLiteral("The template is not a document that can be merged"));
    EXPECT_FALSE(modMSWord::PerformMailMerge(templ, data));
    boxes.expectContaining(QStringLiteral("Missing.dat could not be read"));
    // With unreadable data, creating a template shows a message and leaves the existing template
    // file as it was.
    modMSWord::CreateMergeTemplate(templ, documents(QStringLiteral("Missing.dat")));
    EXPECT_EQ(testkit::TempFolders::readFile(templ), "not a document");
    // Both failures are also written to the error log under their procedure names.
    const QByteArray log = testkit::TempFolders::readFile(folders.programFile(QStringLiteral("fa300Err.log")));
    EXPECT_TRUE(log.contains("\"modMSWord.PerformMailMerge\"")) << log.toStdString();
    EXPECT_TRUE(log.contains("\"modMSWord.CreateMergeTemplate\""));
    // Only the merge whose document could not be shown wrote one.
    EXPECT_EQ(letters().size(), 1);
}

}  // namespace
