// The update program with each of its writes failing: the real program, run on a disk that
// fails (tests/support/FailingWrites.h). Its writes, truncations, syncs and renames in the
// program folder are recorded first; then the first and the last of each stretch of one kind on
// one file (the undo, the backup, the copy, each step's commit, the compaction, each rename) fail
// in turn, as a full disk (ENOSPC, and every write after it) and as a failing medium (EIO, that
// operation alone). After each failure the files are as they were, or as
// a run that stopped between two steps leaves them, or updated; the run says what happened in
// one box; and one run with the fault lifted finishes the update.

#include "tests/dbconvert/DbFixture.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/OldVersions.h"
#include "tests/support/TestKit.h"

#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "dbconvert/SchemaToolkit.h"
#include "dbconvert/UpdateSteps.h"
#include "dbconvert/modUpdate.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace testkit::oldversions;
using testkit::WriteFault;
using testkit::WriteOperation;

namespace {

const QString kTechnicalSupport = QStringLiteral("An error has ocurred in this application.");
const QString kQuestion = QStringLiteral("An existing FEASTORA version 7.00 database was found.\n"
                                         "Running update will replace this database.\n\n"
                                         "ALL DATA IN THE EXISITNG DATABASE WILL BE LOST!\n\nPress OK to continue.");
const QString kUpToDate = QStringLiteral("The database is up to date.");
const QString kNotCompacted =
    QStringLiteral("The database has been updated and can be used, but it could not be compacted");

QByteArray bytesOf(const QString &path)
{
    return testkit::TempFolders::readFile(path);
}

// Each scenario's files, laid anew in a folder of its own for every run.
struct Scenario {
    const char *what;
    bool copyOver;
    Version version;
    // In place: an earlier backup `ftora700.bak` that holds a save a killed writer left unfinished.
    bool earlierBackupUnfinished;
    // The live database holds a save a killed writer left unfinished (a copy-over replaces it).
    bool liveUnfinished;
};

// A file and the journal of its unfinished save, as laid.
struct Laid {
    QByteArray bytes;
    QByteArray journal;  // empty: none
};

Laid withUnfinishedSave(const QString &path)
{
    EXPECT_GT(testkit::leaveUnfinishedSave(path), 0);
    return {bytesOf(path), bytesOf(path + QStringLiteral("-journal"))};
}

void lay(const QString &path, const Laid &laid)
{
    testkit::TempFolders::writeFile(path, laid.bytes);
    if (!laid.journal.isEmpty())
        testkit::TempFolders::writeFile(path + QStringLiteral("-journal"), laid.journal);
}

// How one run of the program ended.
struct Ended {
    int status = -1;  // -1: it did not end in time; -2: it crashed
    QStringList boxes;
    QString errors;
    QList<WriteOperation> trace;
};

// The error a table fails its operations with, and which share of them one test case tries:
// every kParts-th, from the part'th on (a case each, to keep each within its time also where the
// programs run slower, as under the sanitizers).
constexpr int kParts = 2;
using Table = std::tuple<int, int>;

class FailingWriteTest : public testkit::AppTest, public ::testing::WithParamInterface<Table> {
protected:
    void SetUp() override
    {
        // The program's clock is the system's: the steps date what they make by it.
        clock.release();
        ASSERT_TRUE(QFile::exists(schemora())) << "the update program is not built";
        ASSERT_TRUE(QFile::exists(testkit::failWriteLibrary())) << "the failing-disk library is not built";
    }

    QString root() const { return folders.root(); }
    QString program(int slot) const { return root() + QStringLiteral("/run%1/program").arg(slot); }
    QString live(int slot) const { return program(slot) + QStringLiteral("/ftora700.mdb"); }
    QString backup(int slot) const { return program(slot) + QStringLiteral("/ftora700.bak"); }
    QString other(int slot) const { return root() + QStringLiteral("/run%1/other.mdb").arg(slot); }
    QString chosen(int slot) const { return m_scenario.copyOver ? other(slot) : live(slot); }

    // Makes the files of the scenario once; each run lays copies of them.
    void prepare(const Scenario &scenario)
    {
        m_scenario = scenario;
        const QString made = root() + QStringLiteral("/made");
        QDir().mkpath(made);
        testkit::TempFolders::writeFile(made + QStringLiteral("/Docs500.txt"), sampleDocumentList());
        build(made + QStringLiteral("/old.mdb"), scenario.version, {});
        const QByteArray old = bytesOf(made + QStringLiteral("/old.mdb"));
        if (scenario.copyOver) {
            m_chosen = old;
            dao::schema::createNewDatabase(made + QStringLiteral("/live.mdb"));
            m_live = scenario.liveUnfinished ? withUnfinishedSave(made + QStringLiteral("/live.mdb"))
                                             : Laid{bytesOf(made + QStringLiteral("/live.mdb")), {}};
        } else {
            m_live = scenario.liveUnfinished ? withUnfinishedSave(made + QStringLiteral("/old.mdb")) : Laid{old, {}};
        }
        if (scenario.earlierBackupUnfinished) {
            build(made + QStringLiteral("/earlier.mdb"), Version::V520, {});
            m_earlier = withUnfinishedSave(made + QStringLiteral("/earlier.mdb"));
            lay(made + QStringLiteral("/earlier-copy.mdb"), m_earlier);
            m_earlierSettled =
                testkit::settledCopy(made + QStringLiteral("/earlier-copy.mdb"), made + QStringLiteral("/s")).bytes;
        }
        lay(made + QStringLiteral("/live-copy.mdb"), m_live);
        m_liveSettled =
            testkit::settledCopy(made + QStringLiteral("/live-copy.mdb"), made + QStringLiteral("/s")).bytes;
        m_origin = scenario.copyOver ? m_chosen : m_liveSettled;
        testkit::TempFolders::writeFile(made + QStringLiteral("/origin.mdb"), m_origin);
    }

    // The rows one run leaves, dated today as the program dates them.
    QString finalRows()
    {
        if (m_finalOn != QDate::currentDate()) {
            m_finalOn = QDate::currentDate();
            m_partly.clear();
            QDir(root() + QStringLiteral("/alone")).removeRecursively();
            m_final =
                dbtest::updatedAlone(root() + QStringLiteral("/made/origin.mdb"), root() + QStringLiteral("/alone"));
        }
        return m_final;
    }

    void layRun(int slot)
    {
        QDir(root() + QStringLiteral("/run%1").arg(slot)).removeRecursively();
        QDir().mkpath(program(slot));
        testkit::TempFolders::writeFile(program(slot) + QStringLiteral("/Docs500.txt"), sampleDocumentList());
        lay(live(slot), m_live);
        if (m_scenario.earlierBackupUnfinished)
            lay(backup(slot), m_earlier);
        if (m_scenario.copyOver)
            testkit::TempFolders::writeFile(other(slot), m_chosen);
    }

    // Starts the update program of run `slot`, on a failing disk when a fault is given.
    std::unique_ptr<QProcess> start(int slot, const std::optional<WriteFault> &fault, const QString &journal)
    {
        QFile::remove(journal);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FEASTORA_HOME"), program(slot));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The replace question of a copy-over is answered OK, every other box with its one button.
        env.insert(QStringLiteral("FEASTORA_UI_AUTOANSWER"), QStringLiteral("OK"));
        env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), journal);
        if (fault)
            testkit::preloadWriteFault(env, *fault);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(schemora(), {QStringLiteral("/S"), chosen(slot)});
        return p;
    }

    static Ended finish(QProcess &p, const QString &journal, const QString &trace)
    {
        Ended ended;
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
        } else {
            ended.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        }
        ended.errors = QString::fromLocal8Bit(p.readAllStandardError());
        ended.boxes = testkit::boxesInJournal(journal);
        if (!trace.isEmpty())
            ended.trace = testkit::readWriteTrace(trace);
        return ended;
    }

    // The rows a run that stopped after the step that reached `version` leaves: the origin
    // brought that far by the program's own steps, in a transaction each.
    QString partlyUpdated(const QString &version)
    {
        finalRows();
        if (m_partly.contains(version))
            return m_partly.value(version);
        const QString path = root() + QStringLiteral("/partly/%1.mdb").arg(version);
        testkit::TempFolders::writeFile(path, m_origin);
        QString dump;
        {
            auto db = dao::Database::open(path, dao::OpenMode::Exclusive);
            modUpdate::DropNotes();
            for (int steps = 0; steps < 10; ++steps) {
                const QString now = dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString();
                if (now == version) {
                    dump = dbtest::dump(*db);
                    break;
                }
                if (modUpdate::NextVersion(now).isEmpty())
                    break;
                dao::SchemaBatch step(*db);
                modUpdate::RunStep(*db, now, root() + QStringLiteral("/made/Docs500.txt"));
                modUpdate::CheckRelations(*db);
                step.commit();
            }
            modUpdate::DropNotes();
        }
        m_partly.insert(version, dump);
        return dump;
    }

    // What is wrong with the files of run `slot` after a run that ended as `ended` (`failed`: a
    // fault was set and met), each in a line.
    QStringList faultsOfFiles(int slot, const Ended &ended)
    {
        QStringList faults;
        const QString scratch = root() + QStringLiteral("/scratch");
        const bool updated = ended.status == 0;
        // The live database: as it was, as a run that stopped between steps leaves it, or updated.
        if (!QFileInfo::exists(live(slot)))
            return {QStringLiteral("the live database is gone")};
        const testkit::SettledFile now = testkit::settledCopy(live(slot), scratch);
        QString version;
        if (now.bytes != m_liveSettled) {
            if (now.integrity != QLatin1String("ok")) {
                faults << QStringLiteral("the live database is damaged: %1").arg(now.integrity.left(200));
            } else {
                auto db = dao::Database::open(scratch + QStringLiteral("/settled.mdb"));
                version = dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString();
                const QString rows = dbtest::dump(*db);
                db.reset();
                if (updated && version != QLatin1String("7.00"))
                    faults << QStringLiteral("the run said it updated the database, which is at %1").arg(version);
                else if (rows != (version == QLatin1String("7.00") ? finalRows() : partlyUpdated(version)))
                    faults
                        << QStringLiteral("the live database at %1 holds other rows than one run leaves").arg(version);
                // In place the untouched file is kept as the backup once the live one changed.
                if (!m_scenario.copyOver && !version.isEmpty()) {
                    bool kept = false;
                    for (const QString &name : backups(slot))
                        kept = kept || bytesOf(program(slot) + QLatin1Char('/') + name) == m_liveSettled;
                    if (!kept)
                        faults << QStringLiteral("the live database changed and no backup holds it as it was");
                }
            }
        } else if (updated) {
            faults << QStringLiteral("the run said it updated the database, which is as it was");
        }
        // A step that could not be undone in the file leaves its journal, which the next open
        // plays back; a run that says it updated leaves none.
        if (updated && QFileInfo::exists(live(slot) + QStringLiteral("-journal")))
            faults << QStringLiteral("a journal is left beside the updated live database");
        // Every backup whole, or as it was with its journal beside it; the earlier backup kept.
        bool earlierKept = !m_scenario.earlierBackupUnfinished;
        for (const QString &name : backups(slot)) {
            const testkit::SettledFile b = testkit::settledCopy(program(slot) + QLatin1Char('/') + name, scratch);
            if (b.integrity != QLatin1String("ok"))
                faults << QStringLiteral("the backup %1 is damaged (%2 journal beside it): %3")
                              .arg(name,
                                   QFileInfo::exists(program(slot) + QLatin1Char('/') + name
                                                     + QStringLiteral("-journal"))
                                       ? QStringLiteral("its")
                                       : QStringLiteral("no"),
                                   b.integrity.left(200));
            earlierKept = earlierKept || b.bytes == m_earlierSettled;
        }
        if (!earlierKept)
            faults << QStringLiteral("the earlier backup is lost");
        if (m_scenario.copyOver && bytesOf(other(slot)) != m_chosen)
            faults << QStringLiteral("the chosen file changed");
        // No file the run made for itself.
        static const QRegularExpression allowed(QStringLiteral(
            "^(Docs500\\.txt|ftora700\\.mdb|ftora700\\.mdb-journal|ftora700(-[0-9-]+)?\\.bak(-journal)?|.*\\.lck|"
            "ftora700\\.mdb\\.s-.*)$"));
        for (const QString &name : QDir(program(slot)).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!allowed.match(name).hasMatch())
                faults << QStringLiteral("the file %1 is left").arg(name);
        return faults;
    }

    QStringList backups(int slot) const
    {
        QStringList names = QDir(program(slot)).entryList({QStringLiteral("ftora700*.bak")}, QDir::Files);
        return names;
    }

    // What is wrong with the boxes of a run that met the fault.
    QStringList faultsOfBoxes(const Ended &ended, int error) const
    {
        QStringList faults;
        QStringList boxes = ended.boxes;
        if (m_scenario.copyOver && !boxes.isEmpty() && boxes.first() == kQuestion)
            boxes.removeFirst();
        if (ended.status < 0)
            return {ended.status == -1 ? QStringLiteral("the run did not end") : QStringLiteral("the run crashed")};
        if (ended.status == testkit::kSanitizerExitStatus)
            faults << QStringLiteral("a sanitizer finding: ") + ended.errors.right(2000);
        if (ended.status == 0) {
            // Updated: at most a warning that it could not compact, in plain words.
            for (const QString &box : boxes)
                if (!box.startsWith(kNotCompacted) || !testkit::namesTheDiskFault(box, error)
                    || box.contains(kTechnicalSupport))
                    faults << QStringLiteral("an updated run showed: ") + box;
            return faults;
        }
        if (boxes.size() != 1) {
            faults << QStringLiteral("%1 boxes: %2").arg(boxes.size()).arg(boxes.join(QStringLiteral(" | ")));
            return faults;
        }
        if (boxes.first().contains(kTechnicalSupport) || !testkit::namesTheDiskFault(boxes.first(), error))
            faults << QStringLiteral("the box does not name the cause: ") + boxes.first();
        return faults;
    }

    // The update with each chosen operation of a run failing in turn, then once more without the
    // fault: every fault found, one line per run that showed it.
    void tryEachWrite()
    {
        const auto [error, part] = GetParam();
        // A full disk refuses every write after the first it refused, until room is made; an
        // input/output error may pass.
        const QStringList onward = error == ENOSPC ? QStringList{QStringLiteral("write")} : QStringList{};
        // The run's operations, recorded on a disk that does not fail.
        layRun(0);
        const QString traceFile = root() + QStringLiteral("/trace.txt");
        WriteFault record;
        record.folders = {program(0)};
        record.trace = traceFile;
        const QString journal0 = root() + QStringLiteral("/journal0.jsonl");
        auto recording = start(0, record, journal0);
        const Ended clean = finish(*recording, journal0, traceFile);
        ASSERT_EQ(clean.status, 0) << clean.boxes.join(QStringLiteral(" | ")).toStdString();
        ASSERT_FALSE(clean.trace.isEmpty());
        QList<int> points;
        const QList<int> all = testkit::firstAndLastOfEachRun(clean.trace);
        for (qsizetype i = part; i < all.size(); i += kParts)
            points << all[i];
        std::cout << "[          ] " << clean.trace.size() << " operations, " << all.size() << " to try, "
                  << points.size() << " of them here with " << testkit::errorName(error).toStdString() << "\n";

        QStringList found;
        QElapsedTimer timer;
        timer.start();
        const int parallel = kSlots;
        for (qsizetype first = 0; first < points.size(); first += parallel) {
            const qsizetype count = std::min<qsizetype>(parallel, points.size() - first);
            std::vector<std::unique_ptr<QProcess>> runs;
            for (int s = 0; s < count; ++s) {
                layRun(s + 1);
                WriteFault fault;
                fault.folders = {program(s + 1)};
                fault.at = points[first + s];
                fault.error = error;
                fault.onward = onward;
                fault.trace = root() + QStringLiteral("/trace%1.txt").arg(s + 1);
                QFile::remove(fault.trace);
                runs.push_back(start(s + 1, fault, root() + QStringLiteral("/journal%1.jsonl").arg(s + 1)));
            }
            std::vector<Ended> failed;
            for (int s = 0; s < count; ++s)
                failed.push_back(finish(*runs[s], root() + QStringLiteral("/journal%1.jsonl").arg(s + 1),
                                        root() + QStringLiteral("/trace%1.txt").arg(s + 1)));
            // With the fault lifted, one run more.
            runs.clear();
            std::vector<QStringList> faults(count);
            for (int s = 0; s < count; ++s) {
                const int at = points[first + s];
                const Ended &f = failed[s];
                const bool met = std::any_of(f.trace.begin(), f.trace.end(),
                                             [at](const WriteOperation &op) { return op.n == at && op.failed; });
                if (!met)
                    faults[s] << QStringLiteral("the operation was not reached");
                faults[s] << faultsOfBoxes(f, error) << faultsOfFiles(s + 1, f);
                runs.push_back(start(s + 1, {}, root() + QStringLiteral("/journal%1.jsonl").arg(s + 1)));
            }
            for (int s = 0; s < count; ++s) {
                const Ended again = finish(*runs[s], root() + QStringLiteral("/journal%1.jsonl").arg(s + 1), {});
                QStringList boxes = again.boxes;
                boxes.removeAll(kQuestion);
                boxes.removeAll(kUpToDate);
                if (again.status != 0 || !boxes.isEmpty())
                    faults[s] << QStringLiteral("the run after it ended %1: %2")
                                     .arg(again.status)
                                     .arg(boxes.join(QStringLiteral(" | ")));
                for (const QString &fault : faultsOfFiles(s + 1, again))
                    faults[s] << QStringLiteral("after the run after it: ") + fault;
                if (!faults[s].isEmpty()) {
                    const int at = points[first + s];
                    const WriteOperation &op = *std::find_if(clean.trace.begin(), clean.trace.end(),
                                                             [at](const WriteOperation &o) { return o.n == at; });
                    found << QStringLiteral("%1 %2 (%3) %4: %5")
                                 .arg(at)
                                 .arg(op.kind, op.call, QFileInfo(op.path).fileName(),
                                      faults[s].join(QStringLiteral("; ")));
                }
            }
        }
        std::cout << "[          ] " << points.size() << " runs and reruns in " << timer.elapsed() / 1000 << " s\n";
        EXPECT_TRUE(found.isEmpty()) << found.size() << " of " << points.size() << " failing "
                                     << testkit::errorName(error).toStdString() << " operations:\n"
                                     << found.join(QLatin1Char('\n')).toStdString();
    }

    static constexpr int kSlots = 2;
    Scenario m_scenario{};
    Laid m_live;
    Laid m_earlier;
    QByteArray m_chosen;
    QByteArray m_liveSettled;
    QByteArray m_earlierSettled;
    QByteArray m_origin;
    QString m_final;
    QDate m_finalOn;
    QMap<QString, QString> m_partly;
};

}  // namespace

// In place, with an earlier backup that a killed writer left in the middle of a save.
TEST_P(FailingWriteTest, InPlaceWithAnEarlierBackupThatHoldsAnUnfinishedSave)
{
    prepare({"in place, earlier backup unfinished", false, Version::V500, true, false});
    tryEachWrite();
}

// A copy-over onto a live database that a killed desk left in the middle of a save.
TEST_P(FailingWriteTest, CopyOverOntoALiveDatabaseThatHoldsAnUnfinishedSave)
{
    prepare({"copy-over, live unfinished", true, Version::V500, false, true});
    tryEachWrite();
}

// In place, nothing left unfinished anywhere.
TEST_P(FailingWriteTest, InPlace)
{
    prepare({"in place", false, Version::V300, false, false});
    tryEachWrite();
}

INSTANTIATE_TEST_SUITE_P(Errors, FailingWriteTest,
                         ::testing::Combine(::testing::Values(ENOSPC, EIO), ::testing::Range(0, kParts)),
                         [](const ::testing::TestParamInfo<Table> &info) {
                             return testkit::errorName(std::get<0>(info.param)).toStdString() + "_part"
                                 + std::to_string(std::get<1>(info.param) + 1);
                         });
