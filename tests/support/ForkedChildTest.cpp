// The kit's forked children: a throw ends the child, a hang is bounded, and a status says what
// ended the child.
#include "tests/support/TestKit.h"

#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Blocks until the child ends and returns the raw wait status; a waitpid that does not report this
// child fails the expectation.
int waitFor(pid_t child)
{
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return status;
}

}  // namespace

TEST(ForkedChild, AThrowEndsTheChildWithItsOwnStatus)
{
    // The body throws instead of returning; the child must still end with kChildThrewStatus rather
    // than letting the exception reach the parent's test code.
    const pid_t child = testkit::forkChild([]() -> int { throw AppError(3024, QStringLiteral("no such file")); });
    ASSERT_GT(child, 0);
    const int status = waitFor(child);
    EXPECT_TRUE(testkit::childExitedWith(status, testkit::kChildThrewStatus));
    // Checking the same status against 0 must fail, and its message must say that the child threw.
    const ::testing::AssertionResult read = testkit::childExitedWith(status, 0);
    EXPECT_FALSE(read);
    EXPECT_NE(std::string(read.message()).find("threw"), std::string::npos) << read.message();
}

TEST(ForkedChild, TheBodysCodeIsTheExitStatus)
{
    const pid_t child = testkit::forkChild([] { return 7; });
    ASSERT_GT(child, 0);
    EXPECT_TRUE(testkit::childExitedWith(waitFor(child), 7));
}

TEST(ForkedChild, AChildThatHangsIsKilledAndReaped)
{
    // pause returns only on a signal, so just reapChild's 100 ms limit can end this child.
    const pid_t child = testkit::forkChild([] {
        ::pause();
        return 0;
    });
    ASSERT_GT(child, 0);
    // No value means the child did not end by itself in time and was killed.
    EXPECT_FALSE(testkit::reapChild(child, 100).has_value());
    // Reaped: the id is no longer a child of the test.
    int status = 0;
    // A second waitpid failing with ECHILD shows that reapChild already collected the killed
    // child, leaving no zombie behind.
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ForkedChild, AChildMeantToBeKilledThatEndsByItselfIsNamed)
{
    // A normal exit with the sanitizer's status, where SIGKILL was expected, must be reported as
    // the sanitizer's.
    const pid_t ends = testkit::forkChild([] { return testkit::kSanitizerExitStatus; });
    ASSERT_GT(ends, 0);
    const std::optional<int> status = testkit::reapChild(ends, 60000);
    ASSERT_TRUE(status.has_value());
    const ::testing::AssertionResult read = testkit::childKilledBy(*status, SIGKILL);
    EXPECT_FALSE(read);
    EXPECT_NE(std::string(read.message()).find("sanitizer"), std::string::npos) << read.message();

    const pid_t killed = testkit::forkChild([] {
        ::raise(SIGKILL);
        return 0;
    });
    ASSERT_GT(killed, 0);
    EXPECT_TRUE(testkit::childKilledBy(waitFor(killed), SIGKILL));
}
