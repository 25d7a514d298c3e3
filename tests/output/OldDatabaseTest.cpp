// An older database brought to "7.00" by the update program is one the main program starts on:
// it reads the options, loads an event, saves a change and prints the event's invoice with
// the right money. Both kinds of old file are tried: those made of the update chain's tables
// alone and those that already carry the main program's own tables and fields.
#include "OutputFixture.h"

#include "tests/support/OldVersions.h"

#include "ftora700/clsEvent.h"
#include "output/modPrint.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

using namespace testkit::oldversions;

namespace {

struct OldFile {
    Version version;
    bool chainOnly;
};

QString schemora()
{
    const QByteArray bin = qgetenv("FEASTORA_BIN_DIR");
    return (bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")
                          : QString::fromLocal8Bit(bin))
        + QStringLiteral("/schemora");
}

class OldDatabaseTest : public OutputTest, public ::testing::WithParamInterface<OldFile> {
protected:
    // The program folder's database becomes the old file, updated by the program itself.
    void SetUp() override
    {
        OutputTest::SetUp();
        modCommon::g_objApp.reset();
        ASSERT_TRUE(QFile::remove(live()));
        Options options;
        options.chainOnly = GetParam().chainOnly;
        build(live(), GetParam().version, options);
    }

    QString live() const { return folders.programFile(QStringLiteral("ftora700.mdb")); }

    int runSchemora()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FEASTORA_HOME"), folders.programFolder());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FEASTORA_UI_AUTOANSWER"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(schemora(), {QStringLiteral("/S"), live()});
        if (!p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }
};

// A figure on the same line as its caption.
bool onLine(const QString &text, const QString &caption, const QString &figure)
{
    return QRegularExpression(QStringLiteral("(^|\\n)[^\\n]*%1[^\\n]* %2 *($|\\n)")
                                  .arg(QRegularExpression::escape(caption), QRegularExpression::escape(figure)))
        .match(text)
        .hasMatch();
}

}  // namespace

TEST_P(OldDatabaseTest, TheUpdatedFileServesTheMainProgram)
{
    ASSERT_EQ(runSchemora(), 0);
    // A file without options gets those of a new database: sign-in off (no sign-in is
    // asked), tips on.
    modCommon::g_objApp = std::make_shared<clsApplication>();
    ASSERT_TRUE(modCommon::g_objApp->Initialize(QString()));
    EXPECT_EQ(modCommon::g_objApp->Options()->ShowTips(), 1);
    modCommon::g_objApp->Options()->setShowTips(0);
    loadMainWindow();

    // "Itemised food": food 2 x 30 + 1 x 15, miscellaneous 20, labour 2.5 hours at 30.
    clsEvent ev;
    ev.Load(7);
    EXPECT_EQ(ev.EventName(), QStringLiteral("Itemised food"));
    ev.setEventName(QStringLiteral("Itemised food, taxed"));
    ev.setDiscountRate(Currency::fromDouble(10));
    ev.setTaxOnFood(1);
    ev.setSalesTaxRate(Currency::fromDouble(5));
    ev.ApplyEdit();

    clsEvent saved;
    saved.Load(7);
    EXPECT_EQ(saved.EventName(), QStringLiteral("Itemised food, taxed"));
    // 170.00 less 10% is 153.00, plus 5% tax on the food's 75.00.
    EXPECT_EQ(saved.TotalCharges(), Currency::fromDouble(156.75));

    QString path;
    ASSERT_TRUE(modPrint::ExportReportPDF(QStringLiteral("invoice.fad"), modPrint::EventSelectionFormula(7),
                                          QStringLiteral("invoice.pdf"), &path));
    QStringList lines;
    for (const QString &line : pdfText(path).split(QLatin1Char('\n')))
        lines << line.simplified();
    const QString text = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(onLine(text, QStringLiteral("Subtotal"), QStringLiteral("$170.00"))) << text.toStdString();
    EXPECT_TRUE(onLine(text, QStringLiteral("Less discount"), QStringLiteral("$17.00"))) << text.toStdString();
    EXPECT_TRUE(onLine(text, QStringLiteral("Sales tax"), QStringLiteral("$3.75"))) << text.toStdString();
    EXPECT_TRUE(onLine(text, QStringLiteral("Balance due:"), QStringLiteral("$156.75"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Versions, OldDatabaseTest,
                         ::testing::Values(OldFile{Version::V300, true}, OldFile{Version::V330, true},
                                           OldFile{Version::V500, true}, OldFile{Version::V300, false},
                                           OldFile{Version::V330, false}, OldFile{Version::V500, false}),
                         [](const ::testing::TestParamInfo<OldFile> &info) {
                             return versionText(info.param.version).remove(QLatin1Char('.')).toStdString()
                                 + (info.param.chainOnly ? "_chain_only" : "_with_main_program_parts");
                         });
