/*
 * Tests the component registry end to end: a prog id is registered with a class name, a provider
 * kind and a provider, and objects made from it are then driven late-bound by name through
 * callMethod, getProperty and setProperty. Three provider kinds are covered: built-in factories,
 * shared libraries that are only loaded from the program folder or a system folder, and programs
 * started through the test shell. Failures are checked by the error number testkit::errorNumber
 * reports for the thrown error. The fixture registers the Counter factory in SetUp and removes it
 * in TearDown before the base teardown runs. The `folders` and `shell` members the tests use come
 * from the testkit::AppTest base. The later tests check how library paths are stored in the
 * machine registry, relative to the program folder, and how they are still found after the folder
 * is copied or reached through a folder link.
 */
#include "platform/com/ComponentRegistry.h"
#include "platform/com/ProgramComponent.h"
#include "platform/runtime/AppError.h"
#include "tests/support/TestKit.h"

#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// A plain QObject that the late binding reaches only through Qt's meta-object system: a read-write
// Value property, a read-only Name property (no WRITE) and three Q_INVOKABLE methods. Value starts
// at 0.
class Counter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue)
    Q_PROPERTY(QString Name READ name)
public:
    using QObject::QObject;
    int value() const { return m_value; }
    void setValue(int v) { m_value = v; }
    QString name() const { return QStringLiteral("counter"); }
    // Adds both arguments to the running value and returns the new total, so a result depends on
    // earlier calls. After Value is set to 40, Add(1, 1) gives 42.
    Q_INVOKABLE int Add(int a, int b)
    {
        m_value += a + b;
        return m_value;
    }
    Q_INVOKABLE void Reset() { m_value = 0; }
    // Takes and returns a QVariant, so whatever argument arrives passes through without any
    // conversion.
    Q_INVOKABLE QVariant Echo(const QVariant &v) { return v; }

private:
    int m_value = 0;
};

class ComTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        // The factory is keyed by the class name "Counter", which the registration's second field
        // refers to. Each call builds a new Counter owned by the parent it is given.
        com::registerBuiltInFactory(QStringLiteral("Counter"), [](QObject *parent) { return new Counter(parent); });
    }
    void TearDown() override
    {
        // Removed before the base teardown so that no later test finds this factory.
        com::unregisterBuiltInFactory(QStringLiteral("Counter"));
        testkit::AppTest::TearDown();
    }
};

}  // namespace

TEST_F(ComTest, BuiltInClassIsCreatedAndUsedLateBound)
{
    // The prog id must be unknown beforehand, so the registration below is what makes it appear.
    // It uses the BuiltIn kind and an empty provider.
    EXPECT_FALSE(com::isRegistered(QStringLiteral("Test.Counter")));
    com::registerComponent(
        {QStringLiteral("Test.Counter"), QStringLiteral("Counter"), com::ProviderKind::BuiltIn, {}, {}});
    ASSERT_TRUE(com::isRegistered(QStringLiteral("Test.Counter")));

    // createObject returns an owning pointer; each call below is passed its raw object through
    // get().
    auto object = com::createObject(QStringLiteral("Test.Counter"));
    // Names match without regard to case; text arguments convert to the declared types.
    EXPECT_EQ(com::callMethod(object.get(), QStringLiteral("add"), {2, QStringLiteral("3")}).toInt(), 5);
    // Add(2, "3") gave 5 and left it in the running value, so the property read back by its
    // lower-case name also gives 5.
    EXPECT_EQ(com::getProperty(object.get(), QStringLiteral("value")).toInt(), 5);
    com::setProperty(object.get(), QStringLiteral("Value"), 40);
    EXPECT_EQ(com::callMethod(object.get(), QStringLiteral("Add"), {1, 1}).toInt(), 42);
    EXPECT_EQ(com::callMethod(object.get(), QStringLiteral("Echo"), {QStringLiteral("x")}).toString(),
              QStringLiteral("x"));
    // Reset returns void, so callMethod gives back an invalid QVariant, and the running value is 0
    // again.
    EXPECT_FALSE(com::callMethod(object.get(), QStringLiteral("Reset")).isValid());
    EXPECT_EQ(com::getProperty(object.get(), QStringLiteral("Value")).toInt(), 0);

    // An unknown method name and a call with too few arguments both fail with error 438.
    EXPECT_EQ(testkit::errorNumber([&] { com::callMethod(object.get(), QStringLiteral("Nothing")); }), 438);
    EXPECT_EQ(testkit::errorNumber([&] { com::callMethod(object.get(), QStringLiteral("Add"), {1}); }), 438);
    // A text argument that cannot convert to int fails with 13, unlike the "3" above, which
    // converted.
    EXPECT_EQ(testkit::errorNumber([&] {
                  com::callMethod(object.get(), QStringLiteral("Add"), {QStringLiteral("x"), 1});
              }),
              13);
    // Writing Name, which has no WRITE accessor, fails with 383.
    EXPECT_EQ(
        testkit::errorNumber([&] { com::setProperty(object.get(), QStringLiteral("Name"), QStringLiteral("y")); }),
        383);
    // A null object fails with 91 before any name is looked up.
    EXPECT_EQ(testkit::errorNumber([&] { com::callMethod(nullptr, QStringLiteral("Add")); }), 91);

    com::unregisterComponent(QStringLiteral("Test.Counter"));
    EXPECT_FALSE(com::isRegistered(QStringLiteral("Test.Counter")));
    // Once unregistered, the prog id can no longer be created and fails with 429.
    EXPECT_EQ(testkit::errorNumber([] { com::createObject(QStringLiteral("Test.Counter")); }), 429);
}

TEST_F(ComTest, LibrariesLoadOnlyFromAllowedFolders)
{
    // The environment variable names the library built from TestComponent.cpp; the test stops here
    // when the file is missing.
    const QString built = qEnvironmentVariable("FEASTORA_TEST_COMPONENT");
    ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
    // A copy inside the program folder is the location the registry accepts.
    const QString inside = folders.programFile(QStringLiteral("libGreeter.so"));
    ASSERT_TRUE(QFile::copy(built, inside));

    // The Library kind takes the library's full path as provider; the class name "Greeter" is the
    // one FeastoraCreateObject recognises.
    com::registerComponent(
        {QStringLiteral("Test.Greeter"), QStringLiteral("Greeter"), com::ProviderKind::Library, inside, {}});
    ASSERT_TRUE(com::isRegistered(QStringLiteral("Test.Greeter")));
    auto greeter = com::createObject(QStringLiteral("Test.Greeter"));
    // Greet joins the default caption "Hello", a comma and a space, and the name.
    EXPECT_EQ(com::callMethod(greeter.get(), QStringLiteral("Greet"), {QStringLiteral("Ann")}).toString(),
              QStringLiteral("Hello, Ann"));

    // The same library outside the program folder and the system folders is never loaded.
    const QString outside = folders.root() + QStringLiteral("/elsewhere/libGreeter.so");
    // A byte-for-byte copy of the same library, placed under the test root but outside the program
    // folder.
    testkit::TempFolders::writeFile(outside, testkit::TempFolders::readFile(built));
    com::registerComponent(
        {QStringLiteral("Test.Outside"), QStringLiteral("Greeter"), com::ProviderKind::Library, outside, {}});
    // The outside path does not take: the prog id is not reported as registered, and creating it
    // fails with 429.
    EXPECT_FALSE(com::isRegistered(QStringLiteral("Test.Outside")));
    EXPECT_EQ(testkit::errorNumber([] { com::createObject(QStringLiteral("Test.Outside")); }), 429);

    // A class the library does not have.
    com::registerComponent(
        {QStringLiteral("Test.Missing"), QStringLiteral("Nobody"), com::ProviderKind::Library, inside, {}});
    // The library is allowed and loads, but FeastoraCreateObject returns nullptr for "Nobody", and
    // creation fails with 429.
    EXPECT_EQ(testkit::errorNumber([] { com::createObject(QStringLiteral("Test.Missing")); }), 429);
}

// A library inside the program folder is registered by its path relative to the
// folder, so a copy of the whole folder keeps its components; the full-path form of
// earlier registrations is still read, and a relative path cannot lead out.
TEST_F(ComTest, AComponentInsideTheProgramFolderFollowsACopiedFolder)
{
    const QString built = qEnvironmentVariable("FEASTORA_TEST_COMPONENT");
    ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
    // The library goes in a lib subfolder, so the relative form stored below has a folder part.
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("lib/libGreeter.so")),
                                    testkit::TempFolders::readFile(built));
    com::registerComponent({QStringLiteral("Test.Greeter"),
                            QStringLiteral("Greeter"),
                            com::ProviderKind::Library,
                            folders.programFile(QStringLiteral("lib/libGreeter.so")),
                            {}});
    // Read straight from the machine registry: the Provider value is stored relative to the
    // program folder, not as the full path that was passed in.
    EXPECT_EQ(
        MachineRegistry().value(QStringLiteral("Components\\Test.Greeter"), QStringLiteral("Provider")).toString(),
        QStringLiteral("lib/libGreeter.so"));

    // The folder is copied elsewhere and the original goes.
    const QString copy = folders.root() + QStringLiteral("/copied");
    // Only machine.ini and the library are copied. Between them they carry the registration and
    // its target.
    for (const char *file : {"machine.ini", "lib/libGreeter.so"})
        testkit::TempFolders::writeFile(copy + QLatin1Char('/') + QLatin1String(file),
                                        testkit::TempFolders::readFile(folders.programFile(QLatin1String(file))));
    // With the original folder removed, only the copy can satisfy a lookup.
    ASSERT_TRUE(QDir(folders.programFolder()).removeRecursively());
    // For the rest of this scope the home variable points at the copy.
    testkit::ScopedEnv home("FEASTORA_HOME", copy);
    // Every working registration below must resolve to this canonical path inside the copy.
    const QString copied = QFileInfo(copy + QStringLiteral("/lib/libGreeter.so")).canonicalFilePath();
    MachineRegistry reg;
    // Writes Class, Kind and Provider directly, as an earlier registration left them, without
    // going through registerComponent.
    const auto stored = [&reg](const char *progId, const QString &provider) {
        const QString path = QStringLiteral("Components\\") + QLatin1String(progId);
        reg.setValue(path, QStringLiteral("Class"), QStringLiteral("Greeter"));
        reg.setValue(path, QStringLiteral("Kind"), QStringLiteral("Library"));
        reg.setValue(path, QStringLiteral("Provider"), provider);
    };
    // The full-path form, which older registrations stored.
    stored("Test.FullPath", copied);
    // A real library is put where the escaping path leads, so that case fails because of the path
    // rule and not because the file is missing.
    testkit::TempFolders::writeFile(folders.root() + QStringLiteral("/elsewhere/libGreeter.so"),
                                    testkit::TempFolders::readFile(built));
    // A relative provider that climbs out of the program folder.
    stored("Test.Escaping", QStringLiteral("../elsewhere/libGreeter.so"));
    // The relative form and the full-path form must both be installed; the escaping one must not.
    const struct {
        const char *progId;
        bool installed;
    } cases[] = {{"Test.Greeter", true}, {"Test.FullPath", true}, {"Test.Escaping", false}};
    for (const auto &c : cases) {
        const QString progId = QLatin1String(c.progId);
        EXPECT_EQ(com::isRegistered(progId), c.installed) << c.progId;
        if (!c.installed) {
            EXPECT_EQ(testkit::errorNumber([&] { com::createObject(progId); }), 429) << c.progId;
            continue;
        }
        // Both installed forms come back from lookup as the same canonical path in the copy.
        EXPECT_EQ(com::lookup(progId)->provider, copied) << c.progId;
        auto greeter = com::createObject(progId);
        EXPECT_EQ(com::callMethod(greeter.get(), QStringLiteral("Greet"), {QStringLiteral("Ann")}).toString(),
                  QStringLiteral("Hello, Ann"))
            << c.progId;
    }
    // A provider outside the program folder keeps its full path.
    EXPECT_EQ(com::storedProviderPath(QStringLiteral("/usr/lib/x/libY.so")), QStringLiteral("/usr/lib/x/libY.so"));

    // The copy named with ".." after a link to a folder (`deep/ptr -> ../elsewhere`, so "deep/ptr/.."
    // is the root to the system, not "deep") keeps its components too.
    ASSERT_TRUE(QDir().mkpath(folders.root() + QStringLiteral("/deep")));
    // The link target is relative to deep, so deep/ptr leads to root/elsewhere.
    ASSERT_TRUE(QFile::link(QStringLiteral("../elsewhere"), folders.root() + QStringLiteral("/deep/ptr")));
    // The system resolves the link first, so deep/ptr/.. is elsewhere/.., the root, and the home
    // is root/copied. Cleaning the text instead would give deep/copied, which does not exist.
    testkit::ScopedEnv hop("FEASTORA_HOME", folders.root() + QStringLiteral("/deep/ptr/../copied"));
    // The relative registration is found and loads through the linked name of the home.
    ASSERT_TRUE(com::isRegistered(QStringLiteral("Test.Greeter")));
    auto greeter = com::createObject(QStringLiteral("Test.Greeter"));
    EXPECT_EQ(com::callMethod(greeter.get(), QStringLiteral("Greet"), {QStringLiteral("Bo")}).toString(),
              QStringLiteral("Hello, Bo"));
}

// `pointer -> real/pointer`: "pointer/../A" is real/A to the system. feastora_regsvr registers a
// library so named, in full or from the current folder, where the system finds it, and a
// provider outside the program folder is kept by its name as written, not cleaned as text.
TEST_F(ComTest, ALibraryNamedWithDotDotAfterAFolderLinkIsTheOneTheSystemReaches)
{
    // Both the registration tool and the calendar library come from the environment; the test
    // stops when either is missing.
    const QString regsvr = qEnvironmentVariable("FEASTORA_REGSVR");
    const QString library = qEnvironmentVariable("FEASTORA_CALENDAR_LIBRARY");
    ASSERT_TRUE(QFile::exists(regsvr) && QFile::exists(library)) << regsvr.toStdString() << library.toStdString();
    // A canonical root keeps links out of the paths compared below.
    const QString root = QDir(folders.root()).canonicalPath();
    const QString real = root + QStringLiteral("/real/A");
    ASSERT_TRUE(testkit::layDotDotAfterALink(root));
    ASSERT_TRUE(QDir().mkpath(real));
    // The library sits only in real/A, which is where the system resolves pointer/../A.
    ASSERT_TRUE(QFile::copy(library, real + QStringLiteral("/libZAZIZEZE2.so")));
    const QString named = root + QStringLiteral("/pointer/../A/libZAZIZEZE2.so");
    // The name lies outside the program folder, so it is stored as written and not cleaned to
    // root/A.
    EXPECT_EQ(com::storedProviderPath(named), named);

    // One pass with the full name and one with the name relative to the working folder set below.
    for (const QString &asked : {named, QStringLiteral("pointer/../A/libZAZIZEZE2.so")}) {
        SCOPED_TRACE(asked.toStdString());
        // Removing the registry file gives each pass its own fresh registration.
        QFile::remove(real + QStringLiteral("/machine.ini"));
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FEASTORA_HOME"), real);
        run.setProcessEnvironment(env);
        // The relative form is resolved from root, the folder that holds pointer.
        run.setWorkingDirectory(root);
        run.start(regsvr, {asked});
        // The tool gets up to 60000 ms to finish. Its stderr is shown if the exit code is not 0.
        ASSERT_TRUE(run.waitForFinished(60000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        // This process now reads the same registry the tool wrote.
        testkit::ScopedEnv home("FEASTORA_HOME", real);
        const auto r = com::lookup(QStringLiteral("ZAZIZEZE2.CalendarCtrl.1"));
        ASSERT_TRUE(r.has_value());
        // The stored provider, once resolved, must be the copy in real/A.
        EXPECT_EQ(QFileInfo(r->provider).canonicalFilePath(), real + QStringLiteral("/libZAZIZEZE2.so"));
    }
    // Nothing was ever written at the text-cleaned location root/A.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/A")));
}

TEST_F(ComTest, ProgramComponentStartsTheProgramWithArguments)
{
    const QString program = folders.programFile(QStringLiteral("costing"));
    // A stub shell script with only the owner's read, write and execute permissions is enough to
    // count as an installed program.
    testkit::TempFolders::writeFile(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    com::registerComponent({QStringLiteral("bvIfaceA.clsApplication"),
                            QStringLiteral("clsApplication"),
                            com::ProviderKind::Program,
                            program,
                            {}});
    ASSERT_TRUE(com::isRegistered(QStringLiteral("bvIfaceA.clsApplication")));
    // Testing the registration starts nothing.
    EXPECT_TRUE(shell.calls.isEmpty());

    auto app = com::createObject(QStringLiteral("bvIfaceA.clsApplication"));
    // Calling a method on a Program component starts the program through the test shell.
    com::callMethod(app.get(), QStringLiteral("Execute"), {QStringLiteral("/data/ftora700.mdb; rm -rf /")});
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls[0].kind, QStringLiteral("start"));
    EXPECT_TRUE(shell.calls[0].target.endsWith(QStringLiteral("/costing")));
    // The method name becomes the flag "--Execute", and the text follows as one argument,
    // semicolon included, without being split.
    EXPECT_EQ(shell.calls[0].arguments,
              (QStringList{QStringLiteral("--Execute"), QStringLiteral("/data/ftora700.mdb; rm -rf /")}));

    // When the shell reports that the start failed, the call fails with 429.
    shell.succeed = false;
    EXPECT_EQ(
        testkit::errorNumber([&] { com::callMethod(app.get(), QStringLiteral("Execute"), {QStringLiteral("x")}); }),
        429);

    // A registration whose program is gone is not installed.
    QFile::remove(program);
    // Whether a registration is installed is checked against the file each time it is queried, so
    // removing the program is enough.
    EXPECT_FALSE(com::isRegistered(QStringLiteral("bvIfaceA.clsApplication")));
}

#include "ComTest.moc"
