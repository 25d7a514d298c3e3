/*
 * Tests modCommon's error reporting and its small dialogs. It covers the error log line, appending
 * to fa300Err.log, and how HandleError and ShowUnexpectedError choose between a short message and
 * a long one. It also covers guarded slots, the broken-rules list, yes/no questions, date-range
 * checks and the status texts. The modCommonTest fixture reads the log back as CR LF lines and
 * throws an AppError so HandleError runs inside a catch block, as a real handler would. Each
 * message box is declared with boxes.expect before the call that shows it, and clock fixes the
 * time written to log lines.
 */
#include "common/modCommon.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"
#include "tests/support/TestKit.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

using namespace vb;

namespace {

const QString kLongHead = QStringLiteral("An error has ocurred in this application.\n"
                                         "Please record the following information for technical support.\n\n");

// Builds the long message: the fixed two-line head, the description, then Error number and the
// number on its own line. Each line ends in LF.
QString longMessage(const QString &description, qint64 number)
{
    return kLongHead + description + QStringLiteral("\nError number: ") + QString::number(number) + QLatin1Char('\n');
}

class modCommonTest : public testkit::AppTest {
protected:
    QString logPath() const { return folders.programFile(QStringLiteral("fa300Err.log")); }
    // Splits the log at CR LF. A log that ends properly leaves an empty last piece, which is
    // removed, so only whole lines are returned. An empty log gives an empty list.
    QStringList logLines() const
    {
        const QString text = QString::fromUtf8(testkit::TempFolders::readFile(logPath()));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        EXPECT_TRUE(text.isEmpty() || lines.last().isEmpty()) << "log does not end in CR LF";
        lines.removeLast();
        return lines;
    }
    // Reports a thrown error the way every handler does.
    void fail(const AppError &error, const QString &procedure)
    {
        // HandleError takes only the procedure name. Throwing here and calling it from the catch
        // block lets it report the error that is being handled.
        try {
            throw error;
        } catch (...) {
            modCommon::HandleError(procedure);
        }
    }
};

// ---------------------------------------------------------------- log line

TEST(ErrorLogLine, Format)
{
    struct Case {
        QDateTime when;
        qint32 number;
        QString description;
        QString procedure;
        QString line;
    };
    const QDate day(2002, 7, 15);
    // A line is #date time#, the number, the quoted description and the quoted procedure. At
    // exactly midnight only the date is written, and 00:00:00.500 counts as midnight because
    // milliseconds are dropped; 00:00:01 gets the time. Quotes inside the texts are not doubled.
    // CR and LF each become one space, so CR LF gives two. kObjectDefinedBase prints as
    // -2147221504.
    const Case cases[] = {
        {QDateTime(day, QTime(14, 3, 22)), 91, QStringLiteral("Object variable or With block variable not set"),
         QStringLiteral("frmMain.LaunchInterface"),
         QStringLiteral("#2002-07-15 14:03:22#,91,\"Object variable or With block variable not "
                        "set\",\"frmMain.LaunchInterface\"")},
        {QDateTime(day, QTime(0, 0, 0)), 5, QStringLiteral("x"), QStringLiteral("Main"),
         QStringLiteral("#2002-07-15#,5,\"x\",\"Main\"")},
        {QDateTime(day, QTime(0, 0, 0, 500)), 5, QStringLiteral("x"), QStringLiteral("Main"),
         QStringLiteral("#2002-07-15#,5,\"x\",\"Main\"")},
        {QDateTime(day, QTime(0, 0, 1)), 5, QStringLiteral("x"), QStringLiteral("Main"),
         QStringLiteral("#2002-07-15 00:00:01#,5,\"x\",\"Main\"")},
        {QDateTime(QDate(2003, 1, 2), QTime(9, 5, 7)), AppError::kObjectDefinedBase, QStringLiteral("band start"),
         QStringLiteral("p"), QStringLiteral("#2003-01-02 09:05:07#,-2147221504,\"band start\",\"p\"")},
        {QDateTime(day, QTime(23, 59, 59)), -1, QStringLiteral("He said \"no\""), QStringLiteral("frm\"x\""),
         QStringLiteral("#2002-07-15 23:59:59#,-1,\"He said \"no\"\",\"frm\"x\"\"")},
        {QDateTime(day, QTime(12, 0, 0)), 13, QStringLiteral("line one\r\nline two\rthree\nfour"),
         QStringLiteral("modA.\nB"),
         QStringLiteral("#2002-07-15 12:00:00#,13,\"line one  line two three four\",\"modA. B\"")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modCommon::FormatErrorLogLine(c.when, c.number, c.description, c.procedure), c.line);
}

TEST_F(modCommonTest, WriteErrorLogAppendsOneLinePerFailureInOrder)
{
    // The clock is set before each write. The second write, at midnight, is logged with its date
    // alone, and its LF becomes a space. The lines stay in the order they were written.
    clock.set(2002, 7, 15, 14, 3, 22);
    modCommon::WriteErrorLog(91, QStringLiteral("first"), QStringLiteral("frmMain.LaunchInterface"));
    clock.set(2002, 7, 16);
    modCommon::WriteErrorLog(-2147155969, QStringLiteral("second\nline"), QStringLiteral("Main"));
    EXPECT_EQ(logLines(),
              (QStringList{
                  QStringLiteral("#2002-07-15 14:03:22#,91,\"first\",\"frmMain.LaunchInterface\""),
                  QStringLiteral("#2002-07-16#,-2147155969,\"second line\",\"Main\""),
              }));
}

TEST_F(modCommonTest, UnwritableLogIsIgnored)
{
    // The home variable points at a folder that does not exist. WriteErrorLog must return without
    // throwing and create nothing there.
    testkit::ScopedEnv home("FEASTORA_HOME", folders.root() + QStringLiteral("/no/such/folder"));
    modCommon::WriteErrorLog(5, QStringLiteral("lost"), QStringLiteral("Main"));
    EXPECT_FALSE(QFile::exists(folders.root() + QStringLiteral("/no/such/folder/fa300Err.log")));
}

// ---------------------------------------------------------------- HandleError

TEST_F(modCommonTest, LibraryErrorShowsItsDescriptionOnlyAndIsNotLogged)
{
    // These numbers lie strictly inside the library band: base+1, kSignInRequired and last-1. Each
    // shows only its description in an OK-only information box titled with the application name,
    // and nothing is logged.
    const qint32 numbers[] = {AppError::kObjectDefinedBase + 1, AppError::kSignInRequired,
                              AppError::kObjectDefinedLast - 1};
    for (qint32 n : numbers) {
        boxes.expect(QStringLiteral("The user name or password is not correct."))
            .title(QStringLiteral("FEASTORA"))
            .buttons(vbOKOnly)
            .icon(vbInformation);
        fail(AppError(n, QStringLiteral("The user name or password is not correct.")),
             QStringLiteral("frmLogin.cmdOK"));
    }
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(modCommonTest, BandBoundsAndRunTimeErrorsGetTheLongMessageAndALogLine)
{
    clock.set(2002, 7, 15, 14, 3, 22);
    struct Case {
        qint32 number;
        QString description;
    };
    // The band's own bounds count as outside it. kObjectDefinedBase and kObjectDefinedLast get the
    // long message and a log line, just like the run-time numbers 91 and 445. The second log line
    // shows that kObjectDefinedLast is -2147155969.
    const Case cases[] = {
        {AppError::kObjectDefinedBase, QStringLiteral("lower bound")},
        {AppError::kObjectDefinedLast, QStringLiteral("upper bound")},
        {91, QStringLiteral("Object variable or With block variable not set")},
        {445, QStringLiteral("Object doesn't support this action")},
    };
    for (const Case &c : cases) {
        boxes.expect(longMessage(c.description, c.number))
            .title(QStringLiteral("FEASTORA"))
            .buttons(vbOKOnly)
            .icon(vbInformation);
        fail(AppError(c.number, c.description), QStringLiteral("frmMain.LaunchInterface"));
    }
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0),
              QStringLiteral("#2002-07-15 14:03:22#,-2147221504,\"lower bound\",\"frmMain.LaunchInterface\""));
    EXPECT_EQ(lines.at(1).section(QLatin1Char(','), 1, 1), QStringLiteral("-2147155969"));
    EXPECT_EQ(lines.at(2).section(QLatin1Char(','), 1, 1), QStringLiteral("91"));
}

TEST_F(modCommonTest, OtherExceptionsAreReportedWithTheirRunTimeNumbers)
{
    boxes.expectContaining(QStringLiteral("\nError number: 9\n"));
    // std::vector::at throws std::out_of_range, not an AppError. HandleError shows it with number
    // 9 and still logs it under modX.Fill.
    try {
        std::vector<int> v;
        (void)v.at(3);
    } catch (...) {
        modCommon::HandleError(QStringLiteral("modX.Fill"));
    }
    ASSERT_EQ(logLines().size(), 1);
    EXPECT_TRUE(logLines().first().endsWith(QStringLiteral(",\"modX.Fill\"")));
}

TEST_F(modCommonTest, ShowUnexpectedErrorLogsLibraryErrorsToo)
{
    // For base+7, which HandleError would show briefly, ShowUnexpectedError gives the long message
    // and a log line. -2147221497 is base+7.
    const qint32 n = AppError::kObjectDefinedBase + 7;
    boxes.expect(longMessage(QStringLiteral("No venues."), n));
    try {
        throw AppError(n, QStringLiteral("No venues."));
    } catch (...) {
        modCommon::ShowUnexpectedError(n, QStringLiteral("LoadVenuesCombo"));
    }
    ASSERT_EQ(logLines().size(), 1);
    EXPECT_TRUE(logLines().first().endsWith(QStringLiteral(",-2147221497,\"No venues.\",\"LoadVenuesCombo\"")));
}

TEST_F(modCommonTest, GuardedSlotsReportThroughHandleError)
{
    // The reporter is installed before any click. Clicking the guarded button logs the name passed
    // to guard. The unguarded button's throw is logged under the window's and the button's object
    // names joined by a dot.
    modCommon::InstallErrorReporter();
    QWidget window;
    window.setObjectName(QStringLiteral("frmTest"));
    auto *button = new QPushButton(QStringLiteral("Go"), &window);
    button->setObjectName(QStringLiteral("cmdGo"));
    (new QVBoxLayout(&window))->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, &window, vb::guard(QStringLiteral("frmTest.cmdGo_Click"), [](bool) {
                         throw AppError(91, QStringLiteral("guarded"));
                     }));
    // The bare button's click throws through Qt's event delivery, which skips Qt's own clean-up
    // (Qt is built without it): the click leaves its event behind, and the guard it puts on the
    // button keeps the button's weak-reference block, made with the button, alive. Those are not
    // looked at, and nothing else.
    QPushButton *bare = nullptr;
    testkit::withoutLeakCheck([&] { bare = new QPushButton(QStringLiteral("Bare"), &window); });
    bare->setObjectName(QStringLiteral("cmdBare"));
    window.layout()->addWidget(bare);
    QObject::connect(bare, &QPushButton::clicked, &window, [] { throw AppError(91, QStringLiteral("unguarded")); });
    window.show();

    // The two boxes are expected in the same order as the clicks that raise them.
    boxes.expect(longMessage(QStringLiteral("guarded"), 91));
    boxes.expect(longMessage(QStringLiteral("unguarded"), 91));
    QTest::mouseClick(button, Qt::LeftButton);
    // Caught by the application's last net.
    testkit::withoutLeakCheck([&] { QTest::mouseClick(bare, Qt::LeftButton); });
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("\"frmTest.cmdGo_Click\"")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("\"frmTest.cmdBare\"")));
}

// ---------------------------------------------------------------- ShowBrokenRules

TEST_F(modCommonTest, BrokenRulesWithNoRulesShowTheHeadingOnly)
{
    // With no rules the box holds only the heading and its two LFs, titled Validation Failure.
    boxes.expect(QStringLiteral("The following problems have been found:\n\n"))
        .title(QStringLiteral("Validation Failure"))
        .buttons(vbOKOnly)
        .icon(vbInformation);
    modCommon::ShowBrokenRules(QStringList());
}

TEST_F(modCommonTest, BrokenRulesListedInCollectionOrder)
{
    struct Rule {
        QString text;
        QString Description() const { return text; }
    };
    // A local type with just Description() is enough for ShowBrokenRules. The descriptions follow
    // the heading in vector order, each on its own LF-ended line. The list is a validation
    // message, not an error, so nothing is logged.
    std::vector<std::shared_ptr<Rule>> rules{
        std::make_shared<Rule>(Rule{QStringLiteral("Event Name is required.")}),
        std::make_shared<Rule>(Rule{QStringLiteral("Event Date is required.")}),
        std::make_shared<Rule>(Rule{QStringLiteral("Guest count must be 0 or more.")})};
    boxes
        .expect(QStringLiteral("The following problems have been found:\n\n"
                               "Event Name is required.\nEvent Date is required.\nGuest count must be 0 or more.\n"))
        .title(QStringLiteral("Validation Failure"))
        .icon(vbInformation);
    modCommon::ShowBrokenRules(rules);
    EXPECT_FALSE(QFile::exists(logPath()));
}

// ---------------------------------------------------------------- questions

TEST_F(modCommonTest, ConfirmDeleteAndAskYesNoCancel)
{
    const QString prompt = QStringLiteral("Delete the selected item(s)?");
    // Both questions use Yes/No buttons with a question icon, and ConfirmDelete turns Yes into
    // true and No into false.
    boxes.expect(prompt).title(QStringLiteral("FEASTORA")).buttons(vbYesNo).icon(vbQuestion).answer(vbYes);
    boxes.expect(prompt).buttons(vbYesNo).icon(vbQuestion).answer(vbNo);
    EXPECT_TRUE(modCommon::ConfirmDelete(prompt));
    EXPECT_FALSE(modCommon::ConfirmDelete(prompt));

    const QString save = QStringLiteral("Save changes to this event?");
    // AskYesNoCancel adds a Cancel button and returns the pressed button's value unchanged for
    // each of the three answers.
    for (int answer : {vbYes, vbNo, vbCancel}) {
        boxes.expect(save).title(QStringLiteral("FEASTORA")).buttons(vbYesNoCancel).icon(vbQuestion).answer(answer);
        EXPECT_EQ(modCommon::AskYesNoCancel(save), answer);
    }
}

// ---------------------------------------------------------------- ValidateDateRange

class DateRangeTest : public modCommonTest {
protected:
    void SetUp() override
    {
        window.setObjectName(QStringLiteral("frmDateRange"));
        from = new QLineEdit(&window);
        from->setObjectName(QStringLiteral("adatFrom"));
        to = new QLineEdit(&window);
        to->setObjectName(QStringLiteral("adatTo"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(from);
        layout->addWidget(to);
        window.show();
        window.activateWindow();
        // The window must be active before any case runs, so that the focus checks in
        // MessagesAndFocus can see focus move to a field.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    QLineEdit *from = nullptr;
    QLineEdit *to = nullptr;
};

TEST_F(DateRangeTest, MessagesAndFocus)
{
    struct Case {
        const char *from;
        const char *to;
        const char *message;  // nullptr: the range passes
        bool focusOnFrom;
    };
    // Checks run in order: missing From, then missing To, then From after To, and only the first
    // failure is shown. Focus goes to From for a missing From date and for From after To, and to
    // To when To is missing. Blank text counts as missing and equal dates pass. ISO and long-month
    // dates are read as well.
    const Case cases[] = {
        {"", "1/1/2003", "'From Date' parameter is missing.", true},
        {"", "", "'From Date' parameter is missing.", true},  // only the first problem is reported
        {"1/1/2003", "  ", "'To Date' parameter is missing.", false},
        {"1/2/2003", "1/1/2003", "'From' date must be earlier than 'To' date.", true},
        {"12/31/2002", "1/1/2003", nullptr, false},
        {"1/1/2003", "1/1/2003", nullptr, false},
        {"2003-01-01", "January 2, 2003", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " .. " + c.to);
        from->setText(QString::fromLatin1(c.from));
        to->setText(QString::fromLatin1(c.to));
        // Focus goes back to the window before each case, so any field that has focus afterwards
        // got it from ValidateDateRange.
        window.setFocus();
        if (c.message)
            boxes.expect(QString::fromLatin1(c.message))
                .title(QStringLiteral("FEASTORA"))
                .buttons(vbOKOnly)
                .icon(vbInformation);
        EXPECT_EQ(modCommon::ValidateDateRange(from, to), c.message == nullptr);
        if (c.message) {
            EXPECT_TRUE(c.focusOnFrom ? from->hasFocus() : to->hasFocus());
        }
        // boxes.verify runs after each case, so a box that was expected but never shown is charged
        // to the case that expected it.
        boxes.verify();
    }
}

TEST_F(DateRangeTest, ControlsOfferingADateValue)
{
    QWidget a;
    QWidget b;
    // Plain widgets whose Value property holds a date are read like date fields. 5/2 after 5/1
    // fails, an empty Value counts as missing, and a QDateEdit set to 5/3 passes against 5/2.
    a.setProperty("Value", QDate(2003, 5, 2));
    b.setProperty("Value", QDate(2003, 5, 1));
    boxes.expect(QStringLiteral("'From' date must be earlier than 'To' date."));
    EXPECT_FALSE(modCommon::ValidateDateRange(&a, &b));
    b.setProperty("Value", QString());
    boxes.expect(QStringLiteral("'To Date' parameter is missing."));
    EXPECT_FALSE(modCommon::ValidateDateRange(&a, &b));
    QDateEdit c(QDate(2003, 5, 3));
    EXPECT_TRUE(modCommon::ValidateDateRange(&a, &c));
}

// ---------------------------------------------------------------- texts

TEST(StatusTexts, EventStatusAndAccountType)
{
    // Status codes 0 to 4 and account types 0 and 1 have texts. Status 5, type 2 and -1 for either
    // give an empty text.
    const std::pair<int, const char *> statuses[] = {{0, "Proposal"},
                                                     {1, "Booked - No Contract"},
                                                     {2, "Booked - With Contract"},
                                                     {3, "Canceled"},
                                                     {4, "Executed"},
                                                     {5, ""},
                                                     {-1, ""}};
    for (const auto &[status, text] : statuses)
        EXPECT_EQ(modCommon::GetEventStatusText(status), QString::fromLatin1(text)) << status;
    const std::pair<int, const char *> types[] = {{0, "Corporate"}, {1, "Social"}, {2, ""}, {-1, ""}};
    for (const auto &[type, text] : types)
        EXPECT_EQ(modCommon::GetAccountTypeText(type), QString::fromLatin1(text)) << type;
}

}  // namespace
