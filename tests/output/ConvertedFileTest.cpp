// What an office finds in the main program after `schemora /S` brought a file of an older
// version forward: its old tasks in the Tasks view, the payment methods in System
// Configuration, the lines, payments and reservations of an event deleted long ago kept (and
// said so), and its two-line streets printed as two lines. The files hold only the tables of
// their own version.
#include "OutputFixture.h"

#include "tests/support/OldVersions.h"

#include "ftora700/clsDeleter.h"
#include "output/modPrint.h"
#include "platform/controls/KeyedListView.h"
#include "views/RegisterViews.h"
#include "views/frmTasks.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

using namespace testkit::oldversions;

namespace {

class ConvertedFileTest : public OutputTest, public ::testing::WithParamInterface<Version> {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        modCommon::g_objApp.reset();
        ASSERT_TRUE(QFile::remove(live()));
        Options options;
        options.chainOnly = true;
        build(live(), GetParam(), options);
        ASSERT_TRUE(testkit::exitedWith(runSchemora(), 0));
        startApp();
    }

    QString live() const { return folders.programFile(QStringLiteral("ftora700.mdb")); }
    QString journal() const { return folders.root() + QStringLiteral("/schemora.journal"); }

    int runSchemora()
    {
        return testkit::oldversions::runSchemora({QStringLiteral("/S"), live()}, folders.programFolder(),
                                                 {{QStringLiteral("FEASTORA_UI_AUTOANSWER"), QStringLiteral("1")},
                                                  {QStringLiteral("FEASTORA_UI_JOURNAL"), journal()}});
    }

    // The texts of the message boxes the update program showed.
    QStringList boxesShown() const
    {
        QStringList texts;
        for (const QByteArray &line : testkit::TempFolders::readFile(journal()).split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (entry.value(QStringLiteral("type")).toString() == QLatin1String("msgbox"))
                texts << entry.value(QStringLiteral("text")).toString();
        }
        return texts;
    }

    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        auto rs = db().openRecordset(sql, params);
        return rs->value(0).toLongLong();
    }
};

}  // namespace

// The tasks of the old file had no type and no priority; the Tasks view lists a task by
// them, with every box ticked.
TEST_P(ConvertedFileTest, TheOldTasksAreListedInTheTasksView)
{
    views::RegisterForms();
    loadMainWindow();
    window->ShowChild(QStringLiteral("frmTasks"));
    auto *view = qobject_cast<frmTasks *>(window->ActiveChild());
    ASSERT_TRUE(view);
    QStringList listed;
    for (int r = 0; r < view->Pane()->RecordCount(); ++r)
        listed << view->Pane()->recordValue(r, 0).toString();
    EXPECT_EQ(listed, QStringList{QStringLiteral("Call the client")});
}

TEST_P(ConvertedFileTest, SystemConfigurationOffersThePaymentMethods)
{
    loadMainWindow();
    BarTool *methods = nullptr;
    for (BarTool *entry : bar()->band(QStringLiteral("mnuSystemConfig"))->tools())
        if (entry->caption() == QLatin1String("Payment Methods..."))
            methods = entry;
    ASSERT_TRUE(methods) << captionsOf(QStringLiteral("mnuSystemConfig")).join(QLatin1Char('|')).toStdString();
    QStringList codes;
    modals.expect(QStringLiteral("frmSystemCodes"), [&codes](QWidget *w) {
        auto *list = testkit::find<KeyedListView>(w, QStringLiteral("lvwSystemCodes"));
        for (int i = 1; i <= list->ListItemCount(); ++i)
            codes << list->ItemText(i);
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    window->ToolClick(methods);
    codes.sort();
    EXPECT_EQ(codes.join(QLatin1Char(',')).toStdString(), "Amex,Cash,Check,Diners Club,Master Card,Other,Visa");
}

// The old file kept a line, a payment and a reservation of an event it had deleted. The update
// leaves out the three relations they break, says so, and keeps them; deleting an event in the
// program still removes its own rows.
TEST_P(ConvertedFileTest, RowsOfADeletedEventAreKeptAndSaidSo)
{
    EXPECT_EQ(boxesShown(),
              QStringList{QStringLiteral(
                  "The relation EventsEventItems was left out: 1 row of EventItems belongs to no row of Events and is"
                  " kept.\nThe relation EventsPayments was left out: 1 row of Payments belongs to no row of Events"
                  " and is kept.\nThe relation EventsReservations was left out: 1 row of Reservations belongs to no"
                  " row of Events and is kept.")});
    const struct {
        const char *table;
        int ofEventOne;
    } tables[] = {{"EventItems", 1}, {"Payments", 2}, {"Reservations", 1}};
    const QString orphans =
        QStringLiteral("SELECT Count(*) FROM %1 WHERE EventNum NOT IN (SELECT EventNum FROM Events)");
    const QString ofEvent = QStringLiteral("SELECT Count(*) FROM %1 WHERE EventNum = 1");
    for (const auto &t : tables) {
        EXPECT_EQ(count(orphans.arg(QLatin1String(t.table))), 1) << t.table;
        EXPECT_EQ(count(ofEvent.arg(QLatin1String(t.table))), t.ofEventOne) << t.table;
    }
    clsDeleter().Delete(clsDeleter::Event, 1LL);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Events WHERE EventNum = 1")), 0);
    for (const auto &t : tables) {
        EXPECT_EQ(count(ofEvent.arg(QLatin1String(t.table))), 0) << t.table;
        EXPECT_EQ(count(orphans.arg(QLatin1String(t.table))), 1) << t.table;
    }
}

// The update joined the company's and the account's two address lines with a line feed and a
// carriage return; the invoice prints them as two lines, not with an empty line between.
TEST_P(ConvertedFileTest, TwoLineStreetsPrintOnTwoLines)
{
    QString path;
    ASSERT_TRUE(modPrint::ExportReportPDF(QStringLiteral("invoice.fad"), modPrint::EventSelectionFormula(7),
                                          QStringLiteral("invoice.pdf"), &path));
    const QStringList lines = pdfText(path).split(QLatin1Char('\n'));
    int streets = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).contains(QLatin1String("12 Main St")))
            continue;
        ++streets;
        ASSERT_LT(i + 1, lines.size());
        EXPECT_TRUE(lines.at(i + 1).contains(QLatin1String("Suite 4"))) << lines.join(QLatin1Char('\n')).toStdString();
    }
    // The company's street in the heading, the account's under "Bill to".
    EXPECT_EQ(streets, 2) << lines.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ChainOnly, ConvertedFileTest, ::testing::Values(Version::V300, Version::V330, Version::V520),
                         [](const ::testing::TestParamInfo<Version> &info) {
                             return versionText(info.param).remove(QLatin1Char('.')).toStdString();
                         });
