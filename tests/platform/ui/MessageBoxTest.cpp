/*
 * Tests the message and input boxes as the program calls them. The fixture's boxes and inputs
 * scripts check each box against an expectation and give its scripted answer. Unattended
 * answering, the answer hook and the JSON-lines journal named by FEASTORA_UI_JOURNAL are each
 * tested on their own.
 */
#include "platform/ui/MessageBox.h"
#include "platform/ui/InputBox.h"
#include "tests/support/TestKit.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

using namespace vb;

namespace {

// Reads the journal as one JSON object per line and skips blank lines, such as the one after the
// last newline; a line that fails to parse is reported but still added, as an empty object.
QList<QJsonObject> journalLines(const QString &path)
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : testkit::TempFolders::readFile(path).split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        lines.append(doc.object());
    }
    return lines;
}

class MessageBoxTest : public testkit::AppTest {};

TEST_F(MessageBoxTest, DefaultTitleIsTheApplicationTitle)
{
    // With no title given, the box takes the application title, and an OK-only box returns vbOK.
    boxes.expect(QStringLiteral("Saved.")).title(QStringLiteral("FEASTORA")).buttons(vbOKOnly).icon(vbInformation);
    EXPECT_EQ(MsgBox(QStringLiteral("Saved."), vbInformation), vbOK);
    boxes.expect(QStringLiteral("x")).title(QStringLiteral("Validation Failure"));
    MsgBox(QStringLiteral("x"), vbOKOnly, QStringLiteral("Validation Failure"));
}

TEST_F(MessageBoxTest, ButtonsIconAndDefaultAreSeparatedFromOneWord)
{
    boxes.expect(QStringLiteral("Save?")).buttons(vbYesNoCancel).icon(vbExclamation).defaultButton(3).answer(vbCancel);
    // The style argument packs buttons, icon and default button into one sum; here it splits into
    // YesNoCancel, Exclamation and the third button.
    EXPECT_EQ(MsgBox(QStringLiteral("Save?"), vbYesNoCancel + vbExclamation + vbDefaultButton3), vbCancel);
}

TEST(MessageBoxResults, EachButtonGroupGivesItsOwnResults)
{
    struct Case {
        int group;
        QList<int> results;
        const char *name;
    };
    const Case cases[] = {
        {vbOKOnly, {vbOK}, "OKOnly"},
        {vbOKCancel, {vbOK, vbCancel}, "OKCancel"},
        {vbAbortRetryIgnore, {vbAbort, vbRetry, vbIgnore}, "AbortRetryIgnore"},
        {vbYesNoCancel, {vbYes, vbNo, vbCancel}, "YesNoCancel"},
        {vbYesNo, {vbYes, vbNo}, "YesNo"},
        {vbRetryCancel, {vbRetry, vbCancel}, "RetryCancel"},
    };
    for (const Case &c : cases) {
        // Each group lists its results in button order; for example, YesNoCancel gives Yes, No,
        // Cancel.
        EXPECT_EQ(ui::possibleResults(c.group), c.results) << c.name;
        EXPECT_EQ(ui::buttonGroupName(c.group), QLatin1String(c.name));
    }
    // The seven result codes add up to 28, as 1 through 7 do.
    EXPECT_EQ(vbOK + vbCancel + vbAbort + vbRetry + vbIgnore + vbYes + vbNo, 28);
}

TEST(MessageBoxHook, AnAnswerTheBoxCannotGiveBecomesItsCancelOrFirstButton)
{
    // The hook answers Yes every time. A box without Yes gets its Cancel, or its first button when
    // it has no Cancel: OKCancel gives Cancel, OKOnly gives OK, and YesNo keeps Yes.
    ui::setMessageBoxHook([](const ui::MessageBoxRequest &) { return vbYes; });
    EXPECT_EQ(MsgBox(QStringLiteral("a"), vbOKCancel), vbCancel);
    EXPECT_EQ(MsgBox(QStringLiteral("b"), vbOKOnly), vbOK);
    EXPECT_EQ(MsgBox(QStringLiteral("c"), vbYesNo), vbYes);
    // An empty function removes the hook.
    ui::setMessageBoxHook({});
    EXPECT_FALSE(ui::hasMessageBoxHook());
}

// Unattended, a box gets its default button, or the button the setting names where it has one.
TEST(MessageBoxAutoAnswer, GivesTheNamedButtonWhereTheBoxHasItElseTheDefault)
{
    // Button names match without regard to case ("ok" acts as "OK"). A name the box lacks, and
    // "1", fall back to the default button: the one named by vbDefaultButtonN, otherwise the
    // first.
    const struct {
        const char *setting;
        int buttons;
        int answer;
    } cases[] = {
        {"1", vbOKCancel + vbDefaultButton2, vbCancel},
        {"1", vbYesNo, vbYes},
        {"OK", vbOKCancel + vbDefaultButton2, vbOK},
        {"ok", vbOKCancel + vbDefaultButton2, vbOK},
        {"OK", vbYesNo + vbDefaultButton2, vbNo},
        {"Yes", vbYesNoCancel + vbDefaultButton3, vbYes},
        {"No", vbYesNo, vbNo},
        {"Retry", vbOKOnly, vbOK},
    };
    for (const auto &c : cases) {
        // Only the buttons field is set; the rest of the request keeps its default values.
        ui::MessageBoxRequest request;
        request.buttons = c.buttons;
        EXPECT_EQ(ui::autoAnswer(QString::fromLatin1(c.setting), request), c.answer) << c.setting << " " << c.buttons;
    }
}

TEST_F(MessageBoxTest, JournalRecordsEveryBoxWithItsAnswer)
{
    const QString path = folders.root() + QStringLiteral("/journal.jsonl");
    // Setting the variable for the length of this scope turns the journal on.
    testkit::ScopedEnv journal("FEASTORA_UI_JOURNAL", path);
    boxes.expect(QStringLiteral("Delete the selected item(s)?\n\"quoted\"")).answer(vbNo);
    MsgBox(QStringLiteral("Delete the selected item(s)?\n\"quoted\""), vbYesNo + vbQuestion);
    inputs.answer(QStringLiteral("42"));
    EXPECT_EQ(InputBox(QStringLiteral("How many?"), {}, QStringLiteral("1")), QStringLiteral("42"));

    // Two lines, one for the message box and one for the input box, in the order of the calls.
    const QList<QJsonObject> lines = journalLines(path);
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject box = lines.at(0);
    EXPECT_EQ(box.value(QLatin1String("type")).toString(), QLatin1String("msgbox"));
    EXPECT_EQ(box.value(QLatin1String("title")).toString(), QLatin1String("FEASTORA"));
    // Icon and buttons are written by name, and the answer both by name and as its numeric result.
    EXPECT_EQ(box.value(QLatin1String("icon")).toString(), QLatin1String("Question"));
    EXPECT_EQ(box.value(QLatin1String("buttons")).toString(), QLatin1String("YesNo"));
    EXPECT_EQ(box.value(QLatin1String("text")).toString(), QStringLiteral("Delete the selected item(s)?\n\"quoted\""));
    EXPECT_EQ(box.value(QLatin1String("answer")).toString(), QLatin1String("No"));
    EXPECT_EQ(box.value(QLatin1String("result")).toInt(), vbNo);
    EXPECT_EQ(lines.at(1).value(QLatin1String("type")).toString(), QLatin1String("inputbox"));
    EXPECT_EQ(lines.at(1).value(QLatin1String("answer")).toString(), QLatin1String("42"));
}

TEST_F(MessageBoxTest, NoJournalWithoutTheVariable)
{
    testkit::ScopedEnv journal("FEASTORA_UI_JOURNAL", QString());
    // ScopedEnv comes first so that the earlier value is restored when the scope ends; qunsetenv
    // then removes the variable entirely instead of leaving it set to an empty string.
    qunsetenv("FEASTORA_UI_JOURNAL");
    boxes.expect(QStringLiteral("quiet"));
    MsgBox(QStringLiteral("quiet"));
    // No .jsonl file appears in the fixture's root folder.
    EXPECT_TRUE(QDir(folders.root()).entryList({QStringLiteral("*.jsonl")}).isEmpty());
}

TEST_F(MessageBoxTest, InputBoxCancelGivesEmptyText)
{
    inputs.cancel();
    // A cancel gives an empty string, and a box with no title given takes the application title.
    EXPECT_EQ(InputBox(QStringLiteral("Name?")), QString());
    ASSERT_EQ(inputs.shown().size(), 1);
    EXPECT_EQ(inputs.shown().first().title, QStringLiteral("FEASTORA"));
}

}  // namespace
