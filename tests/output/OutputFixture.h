/*
 * Prepares each output test on top of MainShellTest. Before the base setup it copies the shipped
 * document list and report files from the source tree into the program folder. After it, it
 * installs that list into the database and registers the output forms. It then replaces the
 * printers with two fakes that write into one jobs folder, records each previewed report's title
 * in previews, and adds one account with two events, their lines and a payment. TearDown undoes
 * the printers, the preview handler, the forms and the registered hooks before the base teardown,
 * so no test leaves them to the next.
 */
#pragma once

#include "tests/shell/MainShellFixture.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "ftora700/clsDocuments.h"
#include "output/OutputForms.h"
#include "platform/report/Printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>

// A program folder holding the shipped document list and report files, so the new database
// knows the documents; two events of one account with lines and a payment; two fake printers.
class OutputTest : public MainShellTest {
protected:
    void SetUp() override
    {
        // The source tree is taken from FEASTORA_SOURCE_DIR when it is set, otherwise from the
        // path fixed at build time.
        const QString source = qEnvironmentVariable("FEASTORA_SOURCE_DIR", QStringLiteral(FEASTORA_TEST_SOURCE_DIR));
        QDir().mkpath(folders.programFile(QStringLiteral("Documents")));
        QFile::copy(source + QStringLiteral("/data/Docs500.txt"), folders.programFile(QStringLiteral("Docs500.txt")));
        const QDir documents(source + QStringLiteral("/data/Documents"));
        // Only plain files are copied, not subfolders; QFile::copy does not overwrite a file that
        // already exists.
        for (const QString &name : documents.entryList(QDir::Files))
            QFile::copy(documents.filePath(name), folders.programFile(QStringLiteral("Documents/") + name));
        // The base setup runs only after the copies, so the program folder already holds the list
        // and the report files when the shell starts.
        MainShellTest::SetUp();
        // The test database is a copy made without the shipped document list: install it.
        ASSERT_TRUE(clsDocuments().Install(folders.programFile(QStringLiteral("Docs500.txt"))));
        OutputForms::Register();
        // Clearing first drops any fake printer an earlier test left; both fakes then write their
        // jobs under the same folder.
        report::clearFakePrinters();
        report::addFakePrinter(QStringLiteral("Front Desk"), folders.root() + QStringLiteral("/jobs"));
        report::addFakePrinter(QStringLiteral("Kitchen"), folders.root() + QStringLiteral("/jobs"));
        // A current printer must be set for kPrinter output; PrintingWithoutAPrinterSaysSo
        // replaces the fakes and sets none.
        report::setCurrentPrinter(QStringLiteral("Front Desk"));
        // Only the title is kept, so a preview creates no fake job and tests compare titles alone.
        report::setPreviewHandler([this](const report::Rendered &r) { previews.append(r.title); });
        addEvents();
    }
    void TearDown() override
    {
        report::clearFakePrinters();
        report::setPreviewHandler({});
        // Each output form registered in SetUp is removed, and each hook is reset to an empty
        // function.
        for (const char *form : {"frmPackets", "frmPrint", "frmReports", "frmSearch"})
            modForms::UnregisterForm(QString::fromLatin1(form));
        modForms::RegisterPrintSetup({});
        modForms::RegisterSendMail({});
        modForms::RegisterSendDocument({});
        modForms::RegisterWordDocument({});
        modForms::RegisterMailMerge({});
        MainShellTest::TearDown();
    }

    // Valid only after MainShellTest::SetUp has created the global application object.
    dao::Database &db() { return modCommon::g_objApp->database(); }

    void addEvents()
    {
        db().execute(QStringLiteral(
            "INSERT INTO Accounts (AccountID, AccountName, BillToStreet, BillToCity, BillToState, BillToZip) "
            "VALUES ('ACME', 'Acme Shipping', '1 Dock Road', 'Portsmouth', 'NH', '03801')"));
        // Each row gives name, ISO date, subtotal, guaranteed count and contact first and last
        // name; the subtotal is bound twice, as SubTotal and FoodTotal, with SalesTax 0.
        const char *events[][6] = {
            {"Harbour Gala", "2003-03-07 00:00:00", "2400", "180", "Ann", "Lee"},
            {"Board Breakfast", "2003-03-09 00:00:00", "300", "20", "Bob", "Ray"},
        };
        for (const auto &e : events) {
            db().execute(
                QStringLiteral("INSERT INTO Events (AccountID, EventName, EventDate, SubTotal, SalesTax, FoodTotal, "
                               "GtyCount, ContactFirstName, ContactLastName, UseDefaultPricing) VALUES ('ACME', ?, ?, "
                               "?, 0, ?, ?, ?, ?, 1)"),
                {QString::fromLatin1(e[0]), QDateTime::fromString(QString::fromLatin1(e[1]), Qt::ISODate),
                 QString::fromLatin1(e[2]).toDouble(), QString::fromLatin1(e[2]).toDouble(),
                 QString::fromLatin1(e[3]).toInt(), QString::fromLatin1(e[4]), QString::fromLatin1(e[5])});
            // Read straight after each insert, so eventNums.at(0) is the gala and eventNums.at(1)
            // the breakfast.
            eventNums << db().lastAutoNumber();
        }
        const QVariant gala = eventNums.at(0);
        // The gala's lines add up to its subtotal: 120 × 15 = 1800 plus 50 × 12 = 600 gives 2400.
        db().execute(QStringLiteral("INSERT INTO EventItems (EventNum, CategoryCode, Description, Qty, UOM, Price) "
                                    "VALUES (?, 'a01', 'Grilled salmon', 120, 'plate', 15)"),
                     {gala});
        db().execute(QStringLiteral("INSERT INTO EventItems (EventNum, CategoryCode, Description, Qty, UOM, Price) "
                                    "VALUES (?, 'b01', 'House wine', 50, 'bottle', 12)"),
                     {gala});
        // The breakfast's one line, 20 × 15 = 300, equals its subtotal.
        db().execute(QStringLiteral("INSERT INTO EventItems (EventNum, CategoryCode, Description, Qty, UOM, Price) "
                                    "VALUES (?, 'a02', 'Oatmeal bar', 20, 'bowl', 15)"),
                     {eventNums.at(1)});
        // With this payment of 1000 the gala's balance is 2400 − 1000 = 1400, the figure the
        // invoice test expects.
        db().execute(QStringLiteral("INSERT INTO Payments (EventNum, Method, ReferenceNum, Amount, [Date]) "
                                    "VALUES (?, 'Check', '4471', 1000, #3/1/2003#)"),
                     {gala});
    }

    qint64 documentId(const char *fileName)
    {
        auto rs = db().openRecordset(QStringLiteral("SELECT DocumentId FROM Documents WHERE FileName = ?"),
                                     {QString::fromLatin1(fileName)});
        // Returns 0 when no document has that file name.
        return rs->eof() ? 0 : rs->value(0).toLongLong();
    }

    // Runs pdftotext with layout kept, writing to standard output, and waits up to 30 seconds; a
    // failure is a non-fatal expectation and whatever was read is still returned.
    static QString pdfText(const QString &path)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << path.toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Filled in insertion order by addEvents.
    QList<qint64> eventNums;
    // Titles of previewed reports, in the order they were shown.
    QStringList previews;
};
