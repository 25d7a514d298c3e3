#include "platform/ui/Application.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

struct Reported {
    QString procedure;
    AppError error;
};

// Collects what reaches the run time's error reporter.
class ReporterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        vb::setErrorReporter([this](const QString &procedure) {
            reports.append({procedure, AppError::fromCurrent()});
        });
    }
    void TearDown() override { vb::setErrorReporter({}); }
    QList<Reported> reports;
};

using NotifyNet = ReporterFixture;

TEST_F(NotifyNet, ApplicationIsTheProgramsOwn)
{
    ASSERT_NE(qobject_cast<ui::Application *>(QCoreApplication::instance()), nullptr);
}

TEST_F(NotifyNet, ExceptionFromAClickedButtonIsReportedUnderItsWindowAndName)
{
    // Throwing through Qt's event delivery skips Qt's own clean-up (Qt is built without it): each
    // click leaves its event behind, and the guard the click puts on the button keeps the button's
    // weak-reference block, made with the button, alive. Those are not looked at, and nothing else.
    QWidget window;
    window.setObjectName(QStringLiteral("frmTest"));
    QPushButton *button = nullptr;
    testkit::withoutLeakCheck([&] { button = new QPushButton(QStringLiteral("Go"), &window); });
    button->setObjectName(QStringLiteral("cmdGo"));
    (new QVBoxLayout(&window))->addWidget(button);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, &window, [&clicks] {
        ++clicks;
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    });
    window.show();
    testkit::withoutLeakCheck([&] {
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);  // the program goes on: the second click arrives too
    });

    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.at(0).procedure, QStringLiteral("frmTest.cmdGo"));
    EXPECT_EQ(reports.at(0).error.number(), 91);
    EXPECT_EQ(reports.at(0).error.description(), QStringLiteral("Object variable or With block variable not set"));
}

TEST_F(NotifyNet, ExceptionFromATimerHandlerIsReportedAndTheLoopGoesOn)
{
    QObject owner;
    owner.setObjectName(QStringLiteral("timAlarms"));
    bool after = false;
    QTimer::singleShot(0, &owner, [] { throw std::out_of_range("index 3"); });
    QTimer::singleShot(0, &owner, [&after] { after = true; });
    QTest::qWait(20);
    EXPECT_TRUE(after);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.at(0).procedure, QStringLiteral("timAlarms"));
    EXPECT_EQ(reports.at(0).error.number(), AppError::kSubscriptOutOfRange);
}

TEST(NotifyNetNames, ProcedureNames)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmMain"));
    auto *unnamed = new QPushButton(&window);
    EXPECT_EQ(ui::Application::procedureNameFor(&window), QStringLiteral("frmMain"));
    EXPECT_EQ(ui::Application::procedureNameFor(unnamed), QStringLiteral("frmMain.QPushButton"));
    EXPECT_EQ(ui::Application::procedureNameFor(nullptr), QStringLiteral("Application.notify"));
}

}  // namespace
