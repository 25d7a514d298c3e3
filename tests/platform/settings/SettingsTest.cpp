/*
 * Exercises the per-user settings store, the INI file beneath it and the machine registry. Each
 * test points the configuration and machine folders into a fresh temporary folder through
 * environment variables. The store keeps backslash section names as written and matches names
 * without regard to case. An existing store object sees what another process wrote after it. The
 * settings probe runs as a child process to show that writes cross processes and that concurrent
 * writers lose no keys. A failed write must raise AppError and leave the file untouched.
 */
#include "platform/settings/Settings.h"
#include "platform/settings/IniFile.h"

#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Each test gets its own configuration and program folders.
class SettingsTest : public ::testing::Test {
protected:
    // Saves both environment variables before pointing them into the temporary folder, so TearDown
    // can put them back; m_dir must be valid first because both paths sit inside it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        m_savedMachine = qgetenv("FEASTORA_MACHINE_DIR");
        // The store places its file below XDG_CONFIG_HOME, which is why
        // RootAndFileFollowTheMajorVersion expects it under config in the temporary folder.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        // The machine registry keeps machine.ini in this folder, as the MachineRegistry test
        // expects.
        qputenv("FEASTORA_MACHINE_DIR", m_dir.filePath(QStringLiteral("machine")).toUtf8());
    }
    void TearDown() override
    {
        restore("XDG_CONFIG_HOME", m_savedConfig);
        restore("FEASTORA_MACHINE_DIR", m_savedMachine);
    }
    // An empty saved value is read as never set, so the variable is removed rather than set to an
    // empty string.
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    // Runs the probe program; returns its standard output, fails the test on a bad exit.
    QString probe(const QStringList &args)
    {
        // SETTINGS_PROBE names the probe executable; the child inherits this process's
        // environment, so it reads and writes the same temporary settings files.
        QProcess p;
        p.start(QStringLiteral(SETTINGS_PROBE), args);
        // A child that runs past sixty seconds fails the test, but whatever output it wrote is
        // still returned.
        EXPECT_TRUE(p.waitForFinished(60000)) << qPrintable(args.join(QLatin1Char(' ')));
        // The probe writes its message to standard error and exits with 2 on bad arguments or an
        // AppError, so that message is attached to the failure.
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(QString::fromUtf8(p.readAllStandardError()));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QString fileText(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty text, so checks against it fail rather than
        // throw.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Removed with its contents when the fixture is destroyed after each test.
    QTemporaryDir m_dir;
    QByteArray m_savedConfig;
    QByteArray m_savedMachine;
};

}  // namespace

// The root path and file name carry the major version given to the constructor, 7 when none is
// given, so stores for different majors use different files.
TEST_F(SettingsTest, RootAndFileFollowTheMajorVersion)
{
    EXPECT_EQ(SettingsStore::rootPath(), QStringLiteral("FEASTORA\\7"));
    EXPECT_EQ(SettingsStore().root(), QStringLiteral("FEASTORA\\7"));
    EXPECT_EQ(SettingsStore().filePath(), m_dir.filePath(QStringLiteral("config/FEASTORA/FEASTORA7.ini")));
    EXPECT_EQ(SettingsStore(8).root(), QStringLiteral("FEASTORA\\8"));
}

TEST_F(SettingsTest, KeepsBackslashSectionsAsTheyAre)
{
    SettingsStore store;
    store.setValue(QStringLiteral("Options\\Today"), QStringLiteral("StyleSheet"), QStringLiteral("today.xsl"));
    store.setValue(QStringLiteral("Options\\Events"), QStringLiteral("DefaultStatus"), QStringLiteral("Tentative"));
    store.setValue(QStringLiteral("Options"), QStringLiteral("Top"), QStringLiteral("1"));
    // Forward slashes in section and key names are plain characters too and must not be taken as
    // path separators.
    store.setValue(QStringLiteral("Options/Slash"), QStringLiteral("Key/With/Slash"), QStringLiteral("s"));

    EXPECT_EQ(store.value(QStringLiteral("Options\\Today"), QStringLiteral("StyleSheet")).toString(),
              QStringLiteral("today.xsl"));
    EXPECT_EQ(store.value(QStringLiteral("Options\\Events"), QStringLiteral("DefaultStatus")).toString(),
              QStringLiteral("Tentative"));
    EXPECT_EQ(store.value(QStringLiteral("Options"), QStringLiteral("Top")).toString(), QStringLiteral("1"));
    EXPECT_EQ(store.value(QStringLiteral("Options/Slash"), QStringLiteral("Key/With/Slash")).toString(),
              QStringLiteral("s"));
    // "Options\Today" and "Options/Today" are different sections; the parent does not see the child's keys.
    EXPECT_FALSE(store.contains(QStringLiteral("Options/Today"), QStringLiteral("StyleSheet")));
    // Sections are flat: a backslash makes no hierarchy, so Options sees none of the keys of
    // Options\Today.
    EXPECT_FALSE(store.contains(QStringLiteral("Options"), QStringLiteral("StyleSheet")));
    // Names match without regard to case, like the registry.
    EXPECT_EQ(store.value(QStringLiteral("options\\TODAY"), QStringLiteral("stylesheet")).toString(),
              QStringLiteral("today.xsl"));

    // The file stores section names verbatim in brackets, backslash unescaped, followed by one
    // key=value line per key.
    const QString text = fileText(store.filePath());
    EXPECT_TRUE(text.contains(QStringLiteral("[Options\\Today]\nStyleSheet=today.xsl\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("[Options\\Events]\nDefaultStatus=Tentative\n"))) << qPrintable(text);
    // sections() lists names in the order they were first written, not sorted, since Options comes
    // after Options\Today here.
    EXPECT_EQ(store.sections(),
              (QStringList{QStringLiteral("Options\\Today"), QStringLiteral("Options\\Events"),
                           QStringLiteral("Options"), QStringLiteral("Options/Slash")}));
}

TEST_F(SettingsTest, DefaultsAndRemoval)
{
    SettingsStore store;
    EXPECT_EQ(store.value(QStringLiteral("Options"), QStringLiteral("Missing"), QStringLiteral("dflt")).toString(),
              QStringLiteral("dflt"));
    // With no default a missing key gives an invalid QVariant, which a caller can tell apart from
    // an empty string.
    EXPECT_FALSE(store.value(QStringLiteral("Options"), QStringLiteral("Missing")).isValid());
    EXPECT_FALSE(QFile::exists(store.filePath()));  // reading creates nothing

    // An empty value still counts as present, and it wins over the default.
    store.setValue(QStringLiteral("Options"), QStringLiteral("Empty"), QString());
    EXPECT_TRUE(store.contains(QStringLiteral("Options"), QStringLiteral("Empty")));
    EXPECT_EQ(store.value(QStringLiteral("Options"), QStringLiteral("Empty"), QStringLiteral("dflt")).toString(),
              QString());

    store.setValue(QStringLiteral("Options"), QStringLiteral("Key"), QStringLiteral("one"));
    // A write with differently cased names replaces the existing key, and the key keeps its first
    // spelling, as keys() shows.
    store.setValue(QStringLiteral("OPTIONS"), QStringLiteral("KEY"), QStringLiteral("two"));
    EXPECT_EQ(store.keys(QStringLiteral("Options")), (QStringList{QStringLiteral("Empty"), QStringLiteral("Key")}));
    EXPECT_EQ(store.value(QStringLiteral("Options"), QStringLiteral("Key")).toString(), QStringLiteral("two"));
    // Removal matches by case too; removing a key from a section that does not exist must not
    // throw.
    store.remove(QStringLiteral("Options"), QStringLiteral("key"));
    EXPECT_FALSE(store.contains(QStringLiteral("Options"), QStringLiteral("Key")));
    store.remove(QStringLiteral("Nowhere"), QStringLiteral("Nothing"));

    store.setValue(QStringLiteral("Grid\\Events"), QStringLiteral("A"), QStringLiteral("1"));
    store.setValue(QStringLiteral("Grid\\Events\\Sub"), QStringLiteral("B"), QStringLiteral("2"));
    store.setValue(QStringLiteral("GridOther"), QStringLiteral("C"), QStringLiteral("3"));
    // removeSection also drops sections below it, those whose names continue with a backslash, but
    // not GridOther, which only shares the prefix.
    store.removeSection(QStringLiteral("Grid\\Events"));
    EXPECT_FALSE(store.contains(QStringLiteral("Grid\\Events"), QStringLiteral("A")));
    EXPECT_FALSE(store.contains(QStringLiteral("Grid\\Events\\Sub"), QStringLiteral("B")));
    EXPECT_TRUE(store.contains(QStringLiteral("GridOther"), QStringLiteral("C")));
}

TEST_F(SettingsTest, ValuesComeBackExactly)
{
    SettingsStore store;
    // Each value holds something an INI file could alter: outer spaces, line breaks, backslashes,
    // the characters = ; # [, quotes, a literal backslash-n, a tab, non-ASCII text, percent signs
    // and a lone space.
    const QStringList values = {
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("line one\nline two\r\nthree"),
        QStringLiteral("C:\\Program Files\\FEASTORA\\Documents\\"),
        QStringLiteral("a=b; c # d [e]"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("\\n is not a line break"),
        QStringLiteral("tab\there"),
        QStringLiteral("Zoë – 日本"),
        QStringLiteral("%41 %%"),
        QStringLiteral(" "),
    };
    for (int i = 0; i < values.size(); ++i)
        store.setValue(QStringLiteral("Values"), QStringLiteral("v%1").arg(i), values[i]);
    // Keys and the section name contain characters that carry meaning in INI syntax, so they must
    // be escaped on write and unescaped on read to match again.
    const QStringList oddKeys = {QStringLiteral("key=with=equals"), QStringLiteral("[bracket"),
                                 QStringLiteral(";semicolon"), QStringLiteral(" spaced "), QStringLiteral("100%")};
    for (const QString &key : oddKeys)
        store.setValue(QStringLiteral("Odd [section]; x=y"), key, key);

    // A new store object reads the file afresh.
    SettingsStore again;
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(again.value(QStringLiteral("Values"), QStringLiteral("v%1").arg(i)).toString(), values[i]) << i;
    for (const QString &key : oddKeys)
        EXPECT_EQ(again.value(QStringLiteral("Odd [section]; x=y"), key).toString(), key) << qPrintable(key);
}

TEST_F(SettingsTest, ReadsAHandEditedFile)
{
    SettingsStore store;
    // The folder is made here because the store has written nothing yet and so has not created it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store.filePath()).absolutePath()));
    QFile f(store.filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text has a UTF-8 byte order mark, CRLF line ends, a comment, spaces around a name and
    // value, a quoted value, a line without an equals sign, a blank line and the same section
    // header twice.
    f.write("\xEF\xBB\xBF[Options\\Today]\r\n"
            "; a comment\r\n"
            "  StyleSheet = today.xsl  \r\n"
            "Quoted=\" kept \"\r\n"
            "no equals sign here\r\n"
            "\r\n"
            "[Options\\Today]\r\n"
            "Later=2\r\n");
    f.close();
    // Unquoted names and values are trimmed, while quotes keep the spaces inside them.
    EXPECT_EQ(store.value(QStringLiteral("Options\\Today"), QStringLiteral("StyleSheet")).toString(),
              QStringLiteral("today.xsl"));
    EXPECT_EQ(store.value(QStringLiteral("Options\\Today"), QStringLiteral("Quoted")).toString(),
              QStringLiteral(" kept "));
    // The line without an equals sign is skipped, and the repeated header merges into the first
    // section in file order.
    EXPECT_EQ(store.keys(QStringLiteral("Options\\Today")),
              (QStringList{QStringLiteral("StyleSheet"), QStringLiteral("Quoted"), QStringLiteral("Later")}));
    // Rewriting keeps what was there.
    store.setValue(QStringLiteral("Options\\Today"), QStringLiteral("New"), QStringLiteral("3"));
    // After the store rewrites the file, the key from the second header and the quoted spaces are
    // still read back.
    EXPECT_EQ(store.value(QStringLiteral("Options\\Today"), QStringLiteral("Later")).toString(), QStringLiteral("2"));
    EXPECT_EQ(store.value(QStringLiteral("Options\\Today"), QStringLiteral("Quoted")).toString(),
              QStringLiteral(" kept "));
}

// Keys and sections are found by name however many there are, and stay found
// after others are removed.
TEST(IniFileTest, LooksUpByNameAfterRepeatsAndRemovals)
{
    // An IniFile with an empty path, filled by parse() from bytes built in memory.
    IniFile ini(QString{});
    QByteArray bytes = "[A]\nk0=first\n";
    // Two thousand keys in one section, enough that lookup goes through the index rather than a
    // scan, as the next test describes.
    for (int i = 1; i < 2000; ++i)
        bytes += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    // K0 repeats k0 in another case, and [b] and [B] are one section, so y joins x.
    bytes += "K0=last\n[b]\nx=1\n[B]\ny=2\n[C]\nz=3\n";
    ini.parse(bytes);
    EXPECT_EQ(ini.value(QStringLiteral("a"), QStringLiteral("k0")), QStringLiteral("last"));  // the last one wins
    // k0 and K0 count as one key, so A holds 2000 keys, not 2001.
    EXPECT_EQ(ini.keys(QStringLiteral("A")).size(), 2000);
    EXPECT_EQ(ini.keys(QStringLiteral("b")), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    for (int i = 0; i < 2000; i += 2)
        EXPECT_TRUE(ini.remove(QStringLiteral("A"), QStringLiteral("K%1").arg(i)));
    // k0 was already removed as K0 in the loop above, so this removal finds nothing and returns
    // false.
    EXPECT_FALSE(ini.remove(QStringLiteral("A"), QStringLiteral("k0")));
    EXPECT_EQ(ini.keys(QStringLiteral("A")).size(), 1000);
    // An odd key that lies behind many removed ones is still found, so removals do not disturb
    // lookup of the keys that remain.
    EXPECT_EQ(ini.value(QStringLiteral("A"), QStringLiteral("k1999")), QStringLiteral("1999"));
    ini.setValue(QStringLiteral("A"), QStringLiteral("K1999"), QStringLiteral("changed"));
    EXPECT_EQ(ini.value(QStringLiteral("a"), QStringLiteral("k1999")), QStringLiteral("changed"));
    // removeSections takes a predicate over stored section names; it is expected to report true
    // because A was removed.
    EXPECT_TRUE(ini.removeSections([](const QString &name) { return name == QLatin1String("A"); }));
    EXPECT_FALSE(ini.value(QStringLiteral("A"), QStringLiteral("k1")).has_value());
    EXPECT_EQ(ini.value(QStringLiteral("c"), QStringLiteral("Z")), QStringLiteral("3"));
    ini.setValue(QStringLiteral("b"), QStringLiteral("w"), QStringLiteral("4"));
    // The merged section keeps the spelling of its first header, b, and its place before C.
    EXPECT_EQ(ini.sectionNames(), (QStringList{QStringLiteral("b"), QStringLiteral("C")}));
    EXPECT_EQ(ini.value(QStringLiteral("B"), QStringLiteral("W")), QStringLiteral("4"));
}

// A few keys are searched in turn, many through an index: both find a key by any case of
// its letters (beyond ASCII too) and read escaped names and values the same.
TEST(IniFileTest, FindsKeysByAnyCaseInSmallAndLargeSections)
{
    // stored is the name as written in the file, asked the spelling looked up, value what should
    // come back, and written the escaped form put in the file text.
    const struct {
        QString stored, asked, value, written;
    } cases[] = {
        {QStringLiteral("Gr\u00f6\u00dfe"), QStringLiteral("GR\u00d6\u00dfE"), QStringLiteral("xl"),
         QStringLiteral("xl")},
        {QStringLiteral("\u00c4pfel"), QStringLiteral("\u00e4PFEL"), QStringLiteral("a\\b"), QStringLiteral("a\\\\b")},
        {QStringLiteral("\U00010400x"), QStringLiteral("\U00010428X"), QStringLiteral(" edge "),
         QStringLiteral("\" edge \"")},
        {QStringLiteral("100%"), QStringLiteral("100%"), QStringLiteral("line\nbreak"), QStringLiteral("line\\nbreak")},
    };
    // Runs once with no filler and once with 2000 filler keys, so the small-section search and the
    // indexed lookup both see the same cases.
    for (const int filler : {0, 2000}) {
        QString text = QStringLiteral("[S]\n");
        for (int i = 0; i < filler; ++i)
            text += QStringLiteral("f%1=%1\n").arg(i);
        // A percent sign in a name is written as %25, so the name is escaped before it goes into
        // the file text.
        for (const auto &c : cases)
            text += QString(c.stored).replace(QLatin1Char('%'), QLatin1String("%25")) + QLatin1Char('=') + c.written
                + QLatin1Char('\n');
        IniFile ini(QString{});
        ini.parse(text.toUtf8());
        for (const auto &c : cases) {
            EXPECT_EQ(ini.value(QStringLiteral("s"), c.asked), c.value) << filler << " " << c.asked.toStdString();
            // Writing through the asked spelling must overwrite the stored key rather than add
            // one, which the key count below checks.
            ini.setValue(QStringLiteral("S"), c.asked, QStringLiteral("new"));
        }
        EXPECT_EQ(ini.keys(QStringLiteral("S")).size(), filler + qsizetype(std::size(cases))) << filler;
        for (const auto &c : cases)
            EXPECT_EQ(ini.value(QStringLiteral("S"), c.stored), QStringLiteral("new")) << filler;
        // The name with a plain o in place of ö must not match, so case-insensitive matching does
        // not also ignore accents.
        EXPECT_FALSE(ini.value(QStringLiteral("S"), QStringLiteral("Gro\u00dfe")).has_value());
    }
}

TEST_F(SettingsTest, ANewMajorVersionStartsEmpty)
{
    SettingsStore seven;
    seven.setValue(QStringLiteral("Options"), QStringLiteral("DatabasePath"), QStringLiteral("/data/ftora700.mdb"));
    // Major 8 uses its own file, so it starts with no sections even though 7 has one.
    SettingsStore eight(8);
    EXPECT_FALSE(eight.contains(QStringLiteral("Options"), QStringLiteral("DatabasePath")));
    EXPECT_TRUE(eight.sections().isEmpty());
    eight.setValue(QStringLiteral("Options"), QStringLiteral("DatabasePath"), QStringLiteral("/other.mdb"));
    EXPECT_EQ(seven.value(QStringLiteral("Options"), QStringLiteral("DatabasePath")).toString(),
              QStringLiteral("/data/ftora700.mdb"));
    EXPECT_NE(seven.filePath(), eight.filePath());
}

TEST_F(SettingsTest, SurvivesANewProcess)
{
    SettingsStore store;
    store.setValue(QStringLiteral("Options\\Today"), QStringLiteral("Written"),
                   QStringLiteral("by the test\nwith two lines"));
    // The probe reads, in its own process, the file this store wrote; the default "-" goes unused
    // because the key exists.
    EXPECT_EQ(probe({QStringLiteral("get"), QStringLiteral("Options\\Today"), QStringLiteral("Written"),
                     QStringLiteral("-")}),
              QStringLiteral("by the test\nwith two lines"));

    probe({QStringLiteral("set"), QStringLiteral("Options\\Events"), QStringLiteral("FromChild"),
           QStringLiteral(" child value ")});
    // The long-lived store sees the child's write without being recreated, and its own earlier
    // value survives the child's rewrite of the file.
    EXPECT_EQ(store.value(QStringLiteral("Options\\Events"), QStringLiteral("FromChild")).toString(),
              QStringLiteral(" child value "));
    EXPECT_EQ(store.value(QStringLiteral("Options\\Today"), QStringLiteral("Written")).toString(),
              QStringLiteral("by the test\nwith two lines"));
    EXPECT_EQ(probe({QStringLiteral("get"), QStringLiteral("Options"), QStringLiteral("Missing"),
                     QStringLiteral("fallback")}),
              QStringLiteral("fallback"));
}

TEST_F(SettingsTest, ConcurrentWritersLoseNothing)
{
    // Each of three writers sets its own keys, such as w0_0 to w0_39, one write each, so no key is
    // contested and a lost update would show as a missing key.
    constexpr int kPerWriter = 40;
    QList<QProcess *> writers;
    // All three writers start before any is awaited, so their writes overlap.
    for (int w = 0; w < 3; ++w) {
        auto *p = new QProcess;
        p->start(QStringLiteral(SETTINGS_PROBE),
                 {QStringLiteral("fill"), QStringLiteral("Load"), QStringLiteral("w%1_").arg(w),
                  QString::number(kPerWriter)});
        writers << p;
    }
    for (QProcess *p : writers) {
        EXPECT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << qPrintable(QString::fromUtf8(p->readAllStandardError()));
        delete p;
    }
    // 3 * 40 = 120 keys must be present; w2_39 is the last key of the last writer.
    EXPECT_EQ(SettingsStore().keys(QStringLiteral("Load")).size(), 3 * kPerWriter);
    EXPECT_EQ(SettingsStore().value(QStringLiteral("Load"), QStringLiteral("w2_39")).toString(), QStringLiteral("39"));
}

TEST_F(SettingsTest, AFailedWriteIsAnErrorAndLosesNothing)
{
    SettingsStore store;
    store.setValue(QStringLiteral("Options"), QStringLiteral("Kept"), QStringLiteral("yes"));
    // The settings file's place is taken by a folder: the write cannot succeed.
    const QString file = store.filePath();
    // Keeps the file's bytes to compare against after both failed writes.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The file is moved aside and a folder of the same name is made in its place, so the store
    // cannot write there.
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".bak")));
    ASSERT_TRUE(QDir().mkpath(file));
    try {
        // Expected to throw AppError; reaching the next line means no error was raised.
        store.setValue(QStringLiteral("Options"), QStringLiteral("New"), QStringLiteral("x"));
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        // The test expects error number 75 and a description that names the settings file.
        EXPECT_EQ(e.number(), 75);
        EXPECT_TRUE(e.description().contains(QStringLiteral("FEASTORA7.ini"))) << qPrintable(e.description());
    }
    ASSERT_TRUE(QDir(file).removeRecursively());
    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".bak"), file));

    // A folder that cannot be created (a plain file is in the way) is reported the same way.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("blocked")).toUtf8());
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(SettingsStore().setValue(QStringLiteral("Options"), QStringLiteral("New"), QStringLiteral("x")),
                 AppError);
    // Back to the real folder: the first store still reads its kept value and the file bytes are
    // unchanged, so neither failed write touched them.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    EXPECT_EQ(store.value(QStringLiteral("Options"), QStringLiteral("Kept")).toString(), QStringLiteral("yes"));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

TEST_F(SettingsTest, MachineRegistry)
{
    MachineRegistry machine;
    // With FEASTORA_MACHINE_DIR set, the registry file is machine.ini in that folder.
    EXPECT_EQ(machine.filePath(), m_dir.filePath(QStringLiteral("machine/machine.ini")));
    const QString calendar = QStringLiteral("Components\\ZAZIZEZE2.Calendar");
    machine.setValue(calendar, QStringLiteral("Library"), QStringLiteral("libZAZIZEZE2.so"));
    machine.setValue(calendar, QStringLiteral("Class"), QStringLiteral("Calendar"));
    machine.setValue(QStringLiteral("Components\\Other.Thing"), QStringLiteral("Library"),
                     QStringLiteral("libOther.so"));
    machine.setValue(QStringLiteral("Licences"), QStringLiteral("Seat"), QStringLiteral("1"));

    EXPECT_EQ(machine.value(calendar, QStringLiteral("Library")).toString(), QStringLiteral("libZAZIZEZE2.so"));
    // Paths match without regard to case and with a leading or trailing backslash ignored.
    EXPECT_EQ(machine.value(QStringLiteral("\\components\\zazizeze2.calendar\\"), QStringLiteral("library")).toString(),
              QStringLiteral("libZAZIZEZE2.so"));
    // names() lists a path's values in the order they were set.
    EXPECT_EQ(machine.names(calendar), (QStringList{QStringLiteral("Library"), QStringLiteral("Class")}));
    // childPaths() gives the direct child names below a path in insertion order; an empty path
    // lists the top level.
    EXPECT_EQ(machine.childPaths(QStringLiteral("Components")),
              (QStringList{QStringLiteral("ZAZIZEZE2.Calendar"), QStringLiteral("Other.Thing")}));
    EXPECT_EQ(machine.childPaths(QString()), (QStringList{QStringLiteral("Components"), QStringLiteral("Licences")}));
    // The probe reads machine.ini in its own process, so the values set above must already be in
    // the file.
    EXPECT_EQ(probe({QStringLiteral("machine-get"), calendar, QStringLiteral("Class")}), QStringLiteral("Calendar"));

    machine.remove(calendar, QStringLiteral("Class"));
    EXPECT_FALSE(machine.contains(calendar, QStringLiteral("Class")));
    // removePath drops the path and everything below it, leaving Licences alone.
    machine.removePath(QStringLiteral("Components"));
    EXPECT_TRUE(machine.childPaths(QStringLiteral("Components")).isEmpty());
    EXPECT_EQ(machine.value(QStringLiteral("Licences"), QStringLiteral("Seat")).toString(), QStringLiteral("1"));
    EXPECT_EQ(probe({QStringLiteral("machine-get"), calendar, QStringLiteral("Library")}), QStringLiteral("<missing>"));

    // Without the override the registrations live in the program folder.
    qunsetenv("FEASTORA_MACHINE_DIR");
    // With no machine folder override, the default path is machine.ini under FEASTORA_HOME;
    // TearDown restores FEASTORA_MACHINE_DIR, unset just above.
    const QByteArray savedHome = qgetenv("FEASTORA_HOME");
    qputenv("FEASTORA_HOME", m_dir.filePath(QStringLiteral("prog")).toUtf8());
    EXPECT_EQ(MachineRegistry::defaultFilePath(), m_dir.filePath(QStringLiteral("prog/machine.ini")));
    restore("FEASTORA_HOME", savedHome);
}
