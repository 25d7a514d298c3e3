// A desk on a disk that fails (tests/support/FailingWrites.h): an event saved with its lines,
// and the first start that makes the database, each write of the program folder failing in
// turn, as a full disk (ENOSPC, and every write after it) and as a failing medium (EIO, that
// write alone). The database keeps the old rows or takes the new, whole; the desk says what
// happened in one plain sentence; and the next save works.

#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/TestKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>
#include <iostream>

using testkit::WriteFault;
using testkit::WriteOperation;

namespace {

const QString kTechnicalSupport = QStringLiteral("An error has ocurred in this application.");

QString saveEventProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/feastora_saveevent");
}

QString vintra()
{
    return qEnvironmentVariable("FEASTORA_BIN_DIR") + QStringLiteral("/vintra");
}

// The rows of an event the save writes: its name and stored totals, and its lines.
QString eventRows(const QString &database, const QString &event)
{
    return testkit::sqlite(database,
                           QStringLiteral("SELECT EventName, FoodTotal, BeverageTotal, RentalTotal, SubTotal FROM "
                                          "Events WHERE EventNum = %1;"
                                          "SELECT CategoryCode, Description, Qty, Price, LineNum FROM EventItems "
                                          "WHERE EventNum = %1 ORDER BY EventItemNum;")
                               .arg(event));
}

// Files a desk may leave in its program folder: the database, its lock file and session markers,
// and what the folder held before.
bool leftByADesk(const QString &name, const QStringList &before)
{
    static const QRegularExpression own(QStringLiteral("^ftora700\\.mdb(\\.lck|\\.s-.*)?$"));
    return before.contains(name) || own.match(name).hasMatch();
}

class DeskFailingWriteTest : public testkit::AppTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(saveEventProgram())) << "the desk's save program is not built";
        ASSERT_TRUE(QFile::exists(vintra())) << "the program is not built";
        ASSERT_TRUE(QFile::exists(testkit::failWriteLibrary())) << "the failing-disk library is not built";
    }

    QString program() const { return folders.root() + QStringLiteral("/desk/program"); }
    QString database() const { return program() + QStringLiteral("/ftora700.mdb"); }
    QString journal() const { return folders.root() + QStringLiteral("/desk/boxes.jsonl"); }
    QString trace() const { return folders.root() + QStringLiteral("/desk/trace.txt"); }

    QProcessEnvironment environment(const std::optional<WriteFault> &fault) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FEASTORA_HOME"), program());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FEASTORA_UI_AUTOANSWER"), QStringLiteral("1"));
        env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), journal());
        env.remove(QStringLiteral("FEASTORA_OPEN_EVENT"));
        if (fault)
            testkit::preloadWriteFault(env, *fault);
        return env;
    }

    WriteFault faultAt(int at, int error) const
    {
        WriteFault fault;
        fault.folders = {program()};
        fault.at = at;
        fault.error = error;
        // A full disk refuses every write after the first it refused, until room is made; an
        // input/output error may pass.
        if (error == ENOSPC)
            fault.onward = {QStringLiteral("write")};
        fault.trace = trace();
        return fault;
    }

    // The save program on the program folder; its exit status (-1: it did not end) and what it
    // printed.
    int saveEvent(const QStringList &arguments, const std::optional<WriteFault> &fault, QString *output = nullptr)
    {
        QFile::remove(journal());
        if (fault)
            QFile::remove(fault->trace);
        QProcess p;
        p.setProcessEnvironment(environment(fault));
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(saveEventProgram(), arguments);
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (output)
            *output = QString::fromLocal8Bit(p.readAllStandardOutput());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }

    // The main program on the program folder until it is up (its today page written), has shown a
    // box or has ended, a minute at the most; then it is ended. True when it was up without a box.
    bool start(const std::optional<WriteFault> &fault)
    {
        QFile::remove(journal());
        if (fault)
            QFile::remove(fault->trace);
        const QString page = folders.dataHome() + QStringLiteral("/FEASTORA/today.xml");
        QFile::remove(page);
        QProcess p;
        p.setProcessEnvironment(environment(fault));
        p.start(vintra(), {});
        if (!p.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000 && p.state() == QProcess::Running && !QFile::exists(page)
               && testkit::boxesInJournal(journal()).isEmpty())
            QThread::msleep(25);
        const bool up = QFile::exists(page) && testkit::boxesInJournal(journal()).isEmpty();

        // A box shown is answered and the program ends by itself.
        if (!up)
            p.waitForFinished(20000);
        p.kill();
        p.waitForFinished(10000);
        return up;
    }

    void layProgramFolder()
    {
        QDir(folders.root() + QStringLiteral("/desk")).removeRecursively();
        QDir().mkpath(program());
        const QString data = qEnvironmentVariable("FEASTORA_SOURCE_DIR") + QStringLiteral("/data/");
        for (const char *name : {"today.xsl", "Default Today.css", "falogo.JPG"})
            QFile::copy(data + QLatin1String(name), program() + QLatin1Char('/') + QLatin1String(name));
    }

    // What is wrong with the boxes of a run that met the fault: one box, which names the cause.
    static QStringList faultsOfBoxes(const QStringList &boxes, int error)
    {
        if (boxes.size() != 1)
            return {QStringLiteral("%1 boxes: %2").arg(boxes.size()).arg(boxes.join(QStringLiteral(" | ")))};
        if (boxes.first().contains(kTechnicalSupport) || !testkit::namesTheDiskFault(boxes.first(), error))
            return {QStringLiteral("the box does not name the cause: ") + boxes.first()};
        return {};
    }

    // Files the run left that no desk leaves.
    QStringList strayFiles(const QStringList &before) const
    {
        QStringList stray;
        for (const QString &name : QDir(program()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!leftByADesk(name, before))
                stray << name;
        return stray;
    }

    static void report(const QStringList &found, qsizetype tried, int error)
    {
        EXPECT_TRUE(found.isEmpty()) << found.size() << " of " << tried << " failing "
                                     << testkit::errorName(error).toStdString() << " operations:\n"
                                     << found.join(QLatin1Char('\n')).toStdString();
    }
};

}  // namespace

// An event with lines is saved again with a new name and two more lines; each write of the save
// fails in turn. Right after the failure the database holds the old rows or the new, whole; the
// desk shows one sentence that names the cause; the save pressed again once room is made stores
// the new rows.
TEST_P(DeskFailingWriteTest, AnEventSavedWithItsLines)
{
    const int error = GetParam();
    layProgramFolder();
    ASSERT_EQ(saveEvent({QStringLiteral("new")}, {}), 0);
    const QString event = testkit::sqlite(database(), QStringLiteral("SELECT max(EventNum) FROM Events;"));
    const QByteArray laid = testkit::TempFolders::readFile(database());
    const QString oldRows = eventRows(database(), event);
    const QStringList before = QDir(program()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QString snapshot = folders.root() + QStringLiteral("/snapshot");
    const auto lay = [&] {
        for (const QString &name : QDir(program()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (name.startsWith(QStringLiteral("ftora700.mdb")))
                QFile::remove(program() + QLatin1Char('/') + name);
        testkit::TempFolders::writeFile(database(), laid);
        QDir(snapshot).removeRecursively();
    };

    // The save's operations, on a disk that does not fail.
    lay();
    QString printed;
    ASSERT_EQ(saveEvent({event, snapshot}, faultAt(0, error), &printed), 0);
    const QString newRows = eventRows(database(), event);
    ASSERT_NE(newRows, oldRows);
    const QRegularExpressionMatch mark =
        QRegularExpression(QStringLiteral("operations before the save: (\\d+)")).match(printed);
    ASSERT_TRUE(mark.hasMatch()) << printed.toStdString();
    const int first = mark.captured(1).toInt() + 1;
    const QList<WriteOperation> operations = testkit::readWriteTrace(trace());
    ASSERT_GE(operations.size(), first);
    std::cout << "[          ] " << operations.size() - first + 1 << " operations of the save, each tried with "
              << testkit::errorName(error).toStdString() << "\n";

    QStringList found;
    for (int at = first; at <= operations.size(); ++at) {
        lay();
        const int status = saveEvent({event, snapshot}, faultAt(at, error));
        QStringList faults;
        const QList<WriteOperation> traced = testkit::readWriteTrace(trace());
        if (traced.size() < at || !traced[at - 1].failed)
            faults << QStringLiteral("the operation was not reached");
        const QStringList boxes = testkit::boxesInJournal(journal());
        if (status == 0) {
            if (!boxes.isEmpty())
                faults << QStringLiteral("a stored event showed: ") + boxes.join(QStringLiteral(" | "));
        } else if (status == 1) {
            faults << faultsOfBoxes(boxes.mid(0, 1), error);
            // As another desk would have found the database right after the failure.
            const testkit::SettledFile then =
                testkit::settledCopy(snapshot + QStringLiteral("/ftora700.mdb"), folders.root() + QStringLiteral("/s"));
            if (then.integrity != QLatin1String("ok"))
                faults << QStringLiteral("after the failure the database is damaged: ") + then.integrity.left(200);
            else if (const QString rows = eventRows(folders.root() + QStringLiteral("/s/settled.mdb"), event);
                     rows != oldRows && rows != newRows)
                faults << QStringLiteral("after the failure the event holds neither the old rows nor the new: ") + rows;
            if (boxes.size() > 1)
                faults << QStringLiteral("the save pressed again showed: ") + boxes.mid(1).join(QStringLiteral(" | "));
        } else {
            faults << QStringLiteral("the save ended %1 (2: the save pressed again failed too): %2")
                          .arg(status)
                          .arg(boxes.join(QStringLiteral(" | ")));
        }
        const testkit::SettledFile now = testkit::settledCopy(database(), folders.root() + QStringLiteral("/s"));
        if (now.integrity != QLatin1String("ok"))
            faults << QStringLiteral("the database is damaged: ") + now.integrity.left(200);
        else if (eventRows(folders.root() + QStringLiteral("/s/settled.mdb"), event) != newRows)
            faults << QStringLiteral("the event does not hold the new rows");
        if (const QStringList stray = strayFiles(before); !stray.isEmpty())
            faults << QStringLiteral("files left: ") + stray.join(QStringLiteral(", "));
        if (!faults.isEmpty())
            found << QStringLiteral("%1 %2 (%3) %4: %5")
                         .arg(at)
                         .arg(operations[at - 1].kind, operations[at - 1].call,
                              QFileInfo(operations[at - 1].path).fileName(), faults.join(QStringLiteral("; ")));
    }
    report(found, operations.size() - first + 1, error);
}

// The first start on a program folder without a database makes it; each write of the program
// folder fails in turn (the first and the last of each run of writes to one file). The start
// either comes up on a whole new database without a box, or shows one sentence that names the
// cause and leaves no database or a whole one, and nothing of its making; the next start comes
// up, and a save works.
TEST_P(DeskFailingWriteTest, AFirstStartMakingTheDatabase)
{
    const int error = GetParam();
    const QString made = folders.root() + QStringLiteral("/made.mdb");
    dao::schema::createNewDatabase(made);
    // Every table and row of a new database, as it is made and as the start leaves it.
    const QString dump = QStringLiteral(".dump");
    const QStringList whole = {testkit::sqlite(made, dump)};

    layProgramFolder();
    const QStringList before = QDir(program()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    ASSERT_TRUE(start(faultAt(0, error)))
        << testkit::boxesInJournal(journal()).join(QStringLiteral(" | ")).toStdString();
    const QStringList wholeNew = whole + QStringList{testkit::sqlite(database(), dump)};
    const QList<WriteOperation> operations = testkit::readWriteTrace(trace());
    ASSERT_FALSE(operations.isEmpty());
    const QList<int> points = testkit::firstAndLastOfEachRun(operations);
    std::cout << "[          ] " << operations.size() << " operations of the first start, " << points.size()
              << " tried with " << testkit::errorName(error).toStdString() << "\n";

    QStringList found;
    for (const int at : points) {
        layProgramFolder();
        const bool up = start(faultAt(at, error));
        QStringList faults;
        const QList<WriteOperation> traced = testkit::readWriteTrace(trace());
        if (traced.size() < at || !traced[at - 1].failed)
            faults << QStringLiteral("the operation was not reached");
        if (!up)
            faults << faultsOfBoxes(testkit::boxesInJournal(journal()), error);
        if (QFileInfo::exists(database())) {
            const testkit::SettledFile now = testkit::settledCopy(database(), folders.root() + QStringLiteral("/s"));
            if (now.integrity != QLatin1String("ok"))
                faults << QStringLiteral("the database is damaged: ") + now.integrity.left(200);
            else if (!wholeNew.contains(testkit::sqlite(folders.root() + QStringLiteral("/s/settled.mdb"), dump)))
                faults << QStringLiteral("the database is not a whole new one");
        } else if (up) {
            faults << QStringLiteral("the program came up without a database");
        }
        if (const QStringList stray = strayFiles(before); !stray.isEmpty())
            faults << QStringLiteral("files left: ") + stray.join(QStringLiteral(", "));
        // Room made: the next start comes up, and a save works.
        if (!start({}))
            faults << QStringLiteral("the next start did not come up: ")
                    + testkit::boxesInJournal(journal()).join(QStringLiteral(" | "));
        else if (const int saved = saveEvent({QStringLiteral("new")}, {}); saved != 0)
            faults << QStringLiteral("the next save ended %1: %2")
                          .arg(saved)
                          .arg(testkit::boxesInJournal(journal()).join(QStringLiteral(" | ")));
        if (!faults.isEmpty())
            found << QStringLiteral("%1 %2 (%3) %4: %5")
                         .arg(at)
                         .arg(operations[at - 1].kind, operations[at - 1].call,
                              QFileInfo(operations[at - 1].path).fileName(), faults.join(QStringLiteral("; ")));
    }
    report(found, points.size(), error);
}

INSTANTIATE_TEST_SUITE_P(Errors, DeskFailingWriteTest, ::testing::Values(ENOSPC, EIO),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return testkit::errorName(info.param).toStdString();
                         });
