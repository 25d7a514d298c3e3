// The test kit must catch what it promises to catch.
#include "tests/support/TestKit.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/ModalRunner.h"

#include <gtest/gtest-spi.h>

#include <QDir>
#include <QUrl>
#include <QWidget>

#include <new>

using namespace vb;

namespace {

// Each helper below causes one kind of surprise inside its own script or report scope, so that the
// one failure it causes falls inside EXPECT_NONFATAL_FAILURE.
void unexpectedBox()
{
    testkit::MessageBoxScript script;
    EXPECT_EQ(MsgBox(QStringLiteral("Surprise"), vbYesNo), vbNo);  // the harmless answer
}

void wrongText()
{
    testkit::MessageBoxScript script;
    script.expect(QStringLiteral("Expected text"));
    MsgBox(QStringLiteral("Other text"));
}

void wrongIcon()
{
    testkit::MessageBoxScript script;
    script.expect(QStringLiteral("t")).icon(vbQuestion);
    MsgBox(QStringLiteral("t"), vbInformation);
}

void leftoverBox()
{
    testkit::MessageBoxScript script;
    script.expect(QStringLiteral("Never shown"));
    // verify reports expectations that were never met; here one box was expected and none was
    // shown.
    script.verify();
}

void unexpectedModal()
{
    testkit::ModalScript script;
    QWidget w;
    w.setObjectName(QStringLiteral("frmNobodyExpects"));
    // An unexpected modal window is reported as a failure and still gives the cancel result 2.
    EXPECT_EQ(ui::runModal(&w), 2);
}

void leftoverModal()
{
    testkit::ModalScript script;
    script.expect(QStringLiteral("frmLogin"), [](QWidget *) {});
    script.verify();
}

void missingControl()
{
    QWidget w;
    w.setObjectName(QStringLiteral("frmEmpty"));
    // Clicking a name the window does not have fails the test instead of crashing it.
    testkit::click(&w, QStringLiteral("cmdOK"));
}

void unreportedFailure()
{
    testkit::FailureReports reports;
    // guarded catches the AppError and reports it; with a FailureReports in scope that expects no
    // failures, the report becomes a test failure.
    vb::guarded(QStringLiteral("frmX.cmdY_Click"), [] { throw AppError(91, QStringLiteral("not set")); });
}

TEST(TestKit, ScriptsFailTheTestOnSurprises)
{
    // Each pattern must occur in the message, and EXPECT_NONFATAL_FAILURE also requires exactly
    // one nonfatal failure.
    EXPECT_NONFATAL_FAILURE(unexpectedBox(), "unexpected message box \"Surprise\"");
    EXPECT_NONFATAL_FAILURE(wrongText(), "message text differs");
    EXPECT_NONFATAL_FAILURE(wrongIcon(), "icon Question expected");
    EXPECT_NONFATAL_FAILURE(leftoverBox(), "never shown: \"Never shown\"");
    EXPECT_NONFATAL_FAILURE(unexpectedModal(), "unexpected modal window \"frmNobodyExpects\"");
    EXPECT_NONFATAL_FAILURE(leftoverModal(), "\"frmLogin\" never opened");
    EXPECT_NONFATAL_FAILURE(missingControl(), "frmEmpty has no button or action named cmdOK");
    EXPECT_NONFATAL_FAILURE(unreportedFailure(), "unhandled failure in frmX.cmdY_Click: 91 not set");
}

TEST(TestKit, ScriptsUninstallThemselves)
{
    {
        testkit::MessageBoxScript script;
        // The hook exists only while the script object lives; it is gone once the script leaves
        // scope.
        EXPECT_TRUE(ui::hasMessageBoxHook());
    }
    EXPECT_FALSE(ui::hasMessageBoxHook());
}

class TestKitFixture : public testkit::AppTest {};

TEST_F(TestKitFixture, FoldersAreFreshAndPrivate)
{
    // The fixture points the program, config and data folders at fresh folders of its own, with
    // FEASTORA added under the config and data homes.
    EXPECT_EQ(Paths::programFolder(), folders.programFolder());
    EXPECT_EQ(Paths::userConfigDir(), folders.configHome() + QStringLiteral("/FEASTORA"));
    EXPECT_EQ(Paths::userDataDir(), folders.dataHome() + QStringLiteral("/FEASTORA"));
    EXPECT_TRUE(QDir(folders.programFolder()).isEmpty());
}

TEST_F(TestKitFixture, ClockIsSettable)
{
    // While a time is set, Clock::now returns it; release lets the clock run free again.
    clock.set(2002, 7, 15, 14, 3, 22);
    EXPECT_EQ(Clock::now(), QDateTime(QDate(2002, 7, 15), QTime(14, 3, 22)));
    clock.release();
    EXPECT_FALSE(Clock::isFixed());
}

TEST_F(TestKitFixture, ExpectedFailuresAreRecorded)
{
    // After expectFailures, reports are collected for checking instead of failing the test.
    failures.expectFailures();
    // std::bad_alloc is reported under the out-of-memory error number.
    vb::guarded(QStringLiteral("timAlarms_Timer"), [] { throw std::bad_alloc(); });
    ASSERT_EQ(failures.reports().size(), 1);
    EXPECT_EQ(failures.reports().first().procedure, QStringLiteral("timAlarms_Timer"));
    EXPECT_EQ(failures.reports().first().number, AppError::kOutOfMemory);
}

TEST_F(TestKitFixture, FakeShellRecordsCalls)
{
    EXPECT_TRUE(desktop::openUrl(QUrl(QStringLiteral("https://example.org/"))));
    EXPECT_TRUE(
        desktop::startProgram(QStringLiteral("soffice"), {QStringLiteral("--writer"), QStringLiteral("a b.odt")}));
    // From here on the fake shell reports failure but still records each call.
    shell.succeed = false;
    EXPECT_FALSE(desktop::openUrl(QUrl(QStringLiteral("mailto:x@example.org"))));
    // Three calls in order; opened lists only the open calls and skips the start call at index 1.
    ASSERT_EQ(shell.calls.size(), 3);
    EXPECT_EQ(shell.calls.at(1).kind, QStringLiteral("start"));
    EXPECT_EQ(shell.calls.at(1).arguments, (QStringList{QStringLiteral("--writer"), QStringLiteral("a b.odt")}));
    EXPECT_EQ(shell.opened(),
              (QStringList{QStringLiteral("https://example.org/"), QStringLiteral("mailto:x@example.org")}));
}

}  // namespace
