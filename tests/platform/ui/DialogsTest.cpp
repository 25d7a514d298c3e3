/*
 * Tests the file dialog helpers and the wait cursor. Filter strings written as label|pattern pairs
 * become Qt name filters. getOpenFileName takes its answers, in order, from a script that the
 * fixture provides. WaitCursor guards nest through a shared depth, which restoreDefaultCursor can
 * reset.
 */
#include "platform/ui/FileDialog.h"
#include "platform/ui/WaitCursor.h"
#include "tests/support/TestKit.h"

#include <QApplication>
#include <QCursor>

namespace {

TEST(VbFilter, FiltersAsCallersWriteThem)
{
    struct Case {
        QString vb;
        QStringList qt;
    };
    // Covers spaces around the bars, several pairs, a label with no patterns in parentheses (they
    // are appended, with ; turned into a space), a label whose parentheses disagree with the
    // pattern (the pattern is still appended), and an empty filter, which falls back to All Files
    // (*).
    const Case cases[] = {
        {QStringLiteral("Document Information Files (*.dif) | *.dif"),
         {QStringLiteral("Document Information Files (*.dif)")}},
        {QStringLiteral("Word Templates (*.dot)| *.dot|All Files (*.*)| *.*"),
         {QStringLiteral("Word Templates (*.dot)"), QStringLiteral("All Files (*.*)")}},
        {QStringLiteral("Pictures|*.bmp;*.jpg"), {QStringLiteral("Pictures (*.bmp *.jpg)")}},
        {QStringLiteral("Text (*.txt)|*.csv"), {QStringLiteral("Text (*.txt) (*.csv)")}},
        {QString(), {QStringLiteral("All Files (*)")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ui::qtNameFilters(c.vb), c.qt) << c.vb.toStdString();

    const QList<ui::FileFilter> parsed =
        ui::parseVbFilter(QStringLiteral("Word Templates (*.dot)| *.dot|All Files (*.*)| *.*"));
    ASSERT_EQ(parsed.size(), 2);
    EXPECT_EQ(parsed.at(0).label, QStringLiteral("Word Templates (*.dot)"));
    // The space after each bar is trimmed off the pattern.
    EXPECT_EQ(parsed.at(0).patterns, QStringList{QStringLiteral("*.dot")});
    EXPECT_EQ(parsed.at(1).patterns, QStringList{QStringLiteral("*.*")});
}

class OpenFileTest : public testkit::AppTest {};

TEST_F(OpenFileTest, ScriptedChoiceAndCancel)
{
    const QString file = folders.programFile(QStringLiteral("docs.dif"));
    testkit::TempFolders::writeFile(file, "x");
    // Scripted answers are used in order: the first call gets the file and the second a cancel.
    files.choose(file);
    files.cancel();
    const ui::OpenFileRequest request{QStringLiteral("Document Installation"),
                                      QStringLiteral("Document Information Files (*.dif) | *.dif"), QString(), true};
    // A chosen file comes back inside an optional; a cancel gives nullopt.
    EXPECT_EQ(ui::getOpenFileName(request), std::optional<QString>(file));
    EXPECT_EQ(ui::getOpenFileName(request), std::nullopt);
    ASSERT_EQ(files.shown().size(), 2);
    EXPECT_EQ(files.shown().first().title, QStringLiteral("Document Installation"));
}

TEST_F(OpenFileTest, MissingFileIsNoChoiceWhenTheFileMustExist)
{
    const QString missing = folders.programFile(QStringLiteral("gone.dif"));
    files.choose(missing);
    files.choose(missing);
    // When the last field is true, a file that does not exist counts as no choice; when it is
    // false, the same path is returned.
    EXPECT_EQ(ui::getOpenFileName({QStringLiteral("t"), QStringLiteral("All|*.*"), QString(), true}), std::nullopt);
    EXPECT_EQ(ui::getOpenFileName({QStringLiteral("t"), QStringLiteral("All|*.*"), QString(), false}),
              std::optional<QString>(missing));
}

TEST(WaitCursor, NestsAndRestores)
{
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        ui::WaitCursor outer;
        {
            ui::WaitCursor inner;
            // Each guard adds one to the depth.
            EXPECT_EQ(ui::waitCursorDepth(), 2);
        }
        // After the inner guard ends, the outer one still holds the wait cursor.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(WaitCursor, RestoreDefaultEndsEveryWaitAndLaterGuardsStillWork)
{
    ui::WaitCursor a;
    ui::WaitCursor b;
    // Resets the depth and removes the override while a and b are still alive, so guard c then
    // counts from zero.
    ui::restoreDefaultCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        ui::WaitCursor c;
        EXPECT_EQ(ui::waitCursorDepth(), 1);
    }
    // After c ends the depth is back to zero and no override remains, even though a and b are
    // still in scope.
    EXPECT_EQ(ui::waitCursorDepth(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
