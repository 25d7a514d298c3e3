/*
 * Tests the guard functions, which run a handler, catch whatever it throws and pass the procedure
 * name to the reporter installed with vb::setErrorReporter instead of letting the error escape.
 * guarded runs a callable once, and guardedCall also tells whether it finished. guard wraps a
 * handler into a callable that forwards its arguments and can also serve as a Qt slot.
 */
#include "platform/runtime/Guard.h"

#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <QObject>

#include <stdexcept>

namespace {

// One reporter call: the procedure name, with the number and description of the error current at
// that moment.
struct Reported {
    QString procedure;
    std::int32_t number;
    QString description;
};

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reporter calls AppError::fromCurrent, so the guard must call it while the exception
        // is still in flight.
        vb::setErrorReporter([this](const QString &procedure) {
            const AppError e = AppError::fromCurrent();
            reports.push_back({procedure, e.number(), e.description()});
        });
    }
    // Clearing the reporter keeps later tests from writing into this fixture's vector after it is
    // gone.
    void TearDown() override { vb::setErrorReporter({}); }

    std::vector<Reported> reports;
};

}  // namespace

TEST_F(GuardTest, ReportsTheErrorInFlightUnderTheProcedureName)
{
    vb::guarded(QStringLiteral("cmdSave_Click"), [] { throw AppError(445, QStringLiteral("Broken rules")); });
    vb::guarded(QStringLiteral("tmrAlarm_Timer"), [] { throw std::out_of_range("index"); });
    vb::guarded(QStringLiteral("Form_Load"), [] { throw 42; });
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].procedure, QStringLiteral("cmdSave_Click"));
    EXPECT_EQ(reports[0].number, 445);
    EXPECT_EQ(reports[0].description, QStringLiteral("Broken rules"));
    EXPECT_EQ(reports[1].procedure, QStringLiteral("tmrAlarm_Timer"));
    EXPECT_EQ(reports[1].number, AppError::kSubscriptOutOfRange);
    EXPECT_EQ(reports[2].number, AppError::kInvalidProcedureCall);
}

TEST_F(GuardTest, GuardedCallTellsSuccessFromFailure)
{
    int ran = 0;
    // guardedCall returns true after a clean run and false after a throw; only the failure is
    // reported.
    EXPECT_TRUE(vb::guardedCall(QStringLiteral("A"), [&] { ++ran; }));
    EXPECT_FALSE(vb::guardedCall(QStringLiteral("B"), [&] {
        ++ran;
        throw std::runtime_error("x");
    }));
    EXPECT_EQ(ran, 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].procedure, QStringLiteral("B"));
}

TEST_F(GuardTest, WrappedHandlersPassArgumentsAndSwallowFailures)
{
    int sum = 0;
    auto handler = vb::guard(QStringLiteral("grdItems_Change"), [&](int row, int col) {
        sum += row + col;
        if (row < 0)
            throw AppError(AppError::kObjectDefinedBase + 5, QStringLiteral("bad row"));
    });
    handler(2, 3);
    // This call still adds its row and column, -1 + 0, before it throws, so the sum is 2 + 3 - 1 +
    // 0 = 4.
    handler(-1, 0);
    EXPECT_EQ(sum, 4);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].procedure, QStringLiteral("grdItems_Change"));
    EXPECT_EQ(reports[0].number, AppError::kObjectDefinedBase + 5);
}

TEST_F(GuardTest, GuardsSignalConnections)
{
    QObject sender;
    QStringList seen;
    QObject::connect(&sender, &QObject::objectNameChanged, &sender,
                     vb::guard(QStringLiteral("Sender_NameChanged"), [&](const QString &name) {
                         seen << name;
                         if (name == QLatin1String("bad"))
                             throw AppError(445, QStringLiteral("rule broken"));
                     }));
    // A handler that takes fewer arguments than the signal gives.
    int calls = 0;
    QObject::connect(&sender, &QObject::objectNameChanged, &sender,
                     vb::guard(QStringLiteral("Sender_Any"), [&] { ++calls; }));
    sender.setObjectName(QStringLiteral("good"));
    sender.setObjectName(QStringLiteral("bad"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("good"), QStringLiteral("bad")}));
    // Both slots run for both names: the error for "bad" is caught inside the first slot's guard,
    // so the second slot still runs.
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].procedure, QStringLiteral("Sender_NameChanged"));
    EXPECT_EQ(reports[0].number, 445);
}

namespace {
QStringList g_warnings;
// Collects each logged message in place of the normal output.
void collectWarning(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_warnings << message;
}
}  // namespace

TEST(Guard, AFailingOrMissingReporterDoesNotLetTheErrorOut)
{
    vb::setErrorReporter([](const QString &) { throw std::runtime_error("reporter broke"); });
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    EXPECT_FALSE(vb::guardedCall(QStringLiteral("X"), [] { throw AppError(445, QStringLiteral("first")); }));
    // The previous handler is restored before any assertion, so a failing ASSERT cannot leave the
    // collector installed.
    qInstallMessageHandler(previous);
    // The failure told is the one being reported, not the reporter's own.
    ASSERT_FALSE(g_warnings.isEmpty());
    EXPECT_EQ(g_warnings.last(), QStringLiteral("Error 445 in X: first"));
    vb::setErrorReporter({});
    // With no reporter at all, the error is still swallowed and the call is still reported as a
    // failure.
    EXPECT_FALSE(vb::guardedCall(QStringLiteral("Y"), [] { throw AppError(5, QStringLiteral("no reporter")); }));
}
