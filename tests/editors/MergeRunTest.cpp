/*
 * Drives the mail-merge and new-merge-template entry points with a recording data writer and
 * checks which data files get written and which calls reach the output fake. Each case first
 * clears both written and output.calls, then primes the fakes. For mail merge, the file picker
 * fake is told to choose or cancel. For a new template, output.chooseTemplate decides whether a
 * template is picked.
 */
#include "EditorFixture.h"

#include "editors/EditorFrame.h"

class MergeRunTest : public EditorTest {
protected:
    QStringList written;
    std::function<void(const QString &)> writer()
    {
        // The callback only appends each data-file name it is handed to written. It captures this,
        // so it is only valid while the fixture lives.
        return [this](const QString &dataFile) { written << dataFile; };
    }
};

TEST_F(MergeRunTest, MailMergeWritesTheDataOfTheChosenDocumentAndMergesIt)
{
    struct Case {
        bool choose;
        bool mergeSucceeds;
        QStringList written;
        QStringList calls;
        const char *message;  // nullptr: no message
    };
    // The chosen template is created on disk first, so the picker returns the path of a real file.
    const QString dot = folders.programFile(QStringLiteral("Letters.dot"));
    testkit::TempFolders::writeFile(dot, "x");
    // The expected call text joins the chosen path and the data-file name with a bar. The
    // data-file name is the template's file name with .dat added.
    const QString merged = QStringLiteral("PerformMailMerge(%1|Letters.dot.dat)").arg(dot);
    const Case cases[] = {
        {false, true, {}, {}, nullptr},
        {true, true, {QStringLiteral("Letters.dot.dat")}, {merged}, nullptr},
        {true, false, {QStringLiteral("Letters.dot.dat")}, {merged}, "Could not perform mail merge."},
    };
    for (const Case &c : cases) {
        // The trace label is the expected message, or merged or cancelled when no message is
        // expected.
        SCOPED_TRACE(c.message ? c.message : (c.choose ? "merged" : "cancelled"));
        written.clear();
        output.calls.clear();
        output.mergeSucceeds = c.mergeSucceeds;
        if (c.choose)
            files.choose(dot);
        else
            files.cancel();
        if (c.message)
            boxes.expect(QString::fromLatin1(c.message));
        EditorFrame::RunMailMerge(writer());
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(output.calls, c.calls);
    }
}

TEST_F(MergeRunTest, NewMergeTemplateWritesTheDataOnlyForChosenFiles)
{
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose);
        written.clear();
        output.calls.clear();
        output.chooseTemplate = choose;
        EditorFrame::RunNewMergeTemplate(writer());
        // The data file is written only when a template was chosen. Its name must be the one the
        // output fake reports.
        EXPECT_EQ(written, choose ? QStringList{output.dataFile} : QStringList{});
        QStringList calls{QStringLiteral("GetTemplateFileNames")};
        if (choose)
            calls << QStringLiteral("CreateMergeTemplate(%1|%2)").arg(output.templateFile, output.dataFile);
        EXPECT_EQ(output.calls, calls);
    }
}
