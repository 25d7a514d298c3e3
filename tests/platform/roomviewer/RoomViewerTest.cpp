// The Room Viewer stand-in: ".rv4" files (checked by xmllint and read back), making new
// diagrams without replacing any, whether it counts as installed, its about box, and the
// diagram window driven by keys and buttons.
#include "platform/roomviewer/RoomViewer.h"
#include "platform/roomviewer/RoomDiagram.h"
#include "platform/roomviewer/frmRoomDiagram.h"
#include "platform/runtime/AppError.h"
#include "platform/settings/Settings.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace roomviewer;

namespace {

// Builds the diagram most tests share. The event name carries XML special characters, the account
// and label carry non-ASCII text, and two items use fractional coordinates, so a round trip checks
// escaping, UTF-8 and number precision together. A fresh value is returned on each call, so
// comparing against sample() compares against an untouched diagram.
RoomDiagram sample()
{
    RoomDiagram d;
    d.eventName = QStringLiteral("Spring Gala & \"Dance\" <Night>");
    d.accountName = QStringLiteral("Café Müller");
    d.eventDate = QStringLiteral("3/14/2027");
    d.startTime = QStringLiteral("6:00 PM");
    d.roomWidth = 42.5;
    d.roomDepth = 28;
    // Four items of four kinds, so the item count seen by xmllint below is 4 and a read-back
    // comparison covers each kind. The chair is the only one given no text.
    d.items = {newItem(ItemKind::RoundTable, 10, 8, QStringLiteral("1")),
               newItem(ItemKind::RectTable, 20.25, 12.5, QStringLiteral("Head table")),
               newItem(ItemKind::Chair, 7.5, 8), newItem(ItemKind::Label, 21, 2, QStringLiteral("Bühne – Stage"))};
    // A rotation on the rectangular table lets the round trip cover that field too.
    d.items[1].rotation = 90;
    return d;
}

// xmllint's answer to an XPath expression over the file (namespace bound to "r").
QString xpath(const QString &file, const QString &expression)
{
    // The expressions below match elements with local-name() and namespace-uri(), so no prefix has
    // to be bound. Output is trimmed because xmllint ends its answer with a newline. If xmllint
    // cannot be run, the output is empty and the comparisons using it fail.
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Fixture on top of testkit::AppTest, whose folders, modals, boxes and inputs members the tests
// use for temporary files and scripted dialogs. It keeps every window it opened so that none
// outlives its test.
class RoomViewerTest : public testkit::AppTest {
protected:
    // Parent folder for most diagram files below. Paths under it are passed to writeFile, Create
    // and Open, which the tests expect to succeed there.
    QString docs() const { return folders.root() + QStringLiteral("/Docs"); }

    // Open returns nullptr when it refuses a file, and it returns the same window when a path is
    // opened twice. Only non-null windows are recorded. A window recorded twice is harmless,
    // because its QPointer is null once the first delete has run.
    frmRoomDiagram *openWindow(const QString &path)
    {
        frmRoomDiagram *w = RoomViewerDiagram().Open(path);
        if (w)
            m_windows << w;
        return w;
    }
    // Windows a test already destroyed, for example by closing them, are null in their QPointer,
    // so deleting them does nothing. The windows go before the base fixture tears down.
    void TearDown() override
    {
        // Windows a test left open go without questions.
        for (const QPointer<frmRoomDiagram> &w : std::as_const(m_windows))
            delete w.data();
        testkit::AppTest::TearDown();
    }
    QList<QPointer<frmRoomDiagram>> m_windows;
};

}  // namespace

// Checks the written file three ways: xmllint must accept it, its raw bytes must start with the
// UTF-8 declaration, and XPath must find version 4, the decoded account text and four item
// elements. The file read back must then equal the diagram that was written.
TEST_F(RoomViewerTest, FileKeepsEveryPartAndIsWellFormedUtf8Xml)
{
    const QString path = folders.root() + QStringLiteral("/a.rv4");
    QString error;
    ASSERT_TRUE(writeFile(path, sample(), &error)) << error.toStdString();

    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    lint.waitForFinished();
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    // This compares raw bytes, so the declaration must come first with exactly this spelling and
    // quoting.
    EXPECT_TRUE(testkit::TempFolders::readFile(path).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The root is matched by name and namespace URI together, so a file declaring the namespace as
    // its default namespace satisfies it.
    const QString root = QStringLiteral("/*[local-name()='roomDiagram' and namespace-uri()='urn:feastora:roomviewer']");
    EXPECT_EQ(xpath(path, QStringLiteral("string(%1/@version)").arg(root)), QStringLiteral("4"));
    EXPECT_EQ(xpath(path, QStringLiteral("string(%1/*[local-name()='event']/@account)").arg(root)),
              QStringLiteral("Café Müller"));
    EXPECT_EQ(xpath(path, QStringLiteral("count(%1/*[local-name()='item'])").arg(root)), QStringLiteral("4"));

    // The equality check compares whole RoomDiagram values, so every field, including rotation and
    // the escaped strings, must survive the round trip.
    const ReadResult back = readFile(path);
    ASSERT_EQ(back.problem, ReadProblem::None) << back.detail.toStdString();
    EXPECT_EQ(back.diagram, sample());
}

TEST_F(RoomViewerTest, ReadingTellsForeignAndDamagedFilesApart)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        ReadProblem problem;
    };
    // good is the serialized sample. Cutting its last 30 bytes leaves a file that starts like a
    // diagram but is unclosed, which must count as Damaged rather than Foreign.
    const QByteArray good = toXml(sample());
    const Case cases[] = {
        {"empty", "", ReadProblem::Foreign},
        {"plain text", "Room Viewer 4 diagram\r\n", ReadProblem::Foreign},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), ReadProblem::Foreign},
        {"other XML", "<?xml version=\"1.0\"?><html><body/></html>", ReadProblem::Foreign},
        {"right name, no namespace", "<roomDiagram version=\"4\"/>", ReadProblem::Foreign},
        {"cut short", good.left(good.size() - 30), ReadProblem::Damaged},
        {"well formed", good, ReadProblem::None},
    };
    // Each row runs through fromXml directly. The "right name, no namespace" row shows the element
    // name alone is not enough: without the namespace the file is Foreign.
    for (const Case &c : cases)
        EXPECT_EQ(fromXml(c.bytes).problem, c.problem) << c.name;

    // Both a file that does not exist and a path that is a folder are reported as Missing.
    EXPECT_EQ(readFile(folders.root() + QStringLiteral("/none.rv4")).problem, ReadProblem::Missing);
    EXPECT_EQ(readFile(folders.root()).problem, ReadProblem::Missing);
}

// Reading is lenient. Version 5 is still accepted. The depth of 1e9 is capped at kMaxRoomSide. The
// chair's x of -4 and y of nan both become 0. The unknown "stage" kind is dropped, leaving 2
// items. The table's x of 55 stops at the room width of 20, and its width of -1 becomes 0.5. The
// unknown <extra/> and <future/> elements are ignored.
TEST_F(RoomViewerTest, ReadingKeepsItemsInsideTheRoomAndSkipsWhatItDoesNotKnow)
{
    const QByteArray xml = "<roomDiagram xmlns=\"urn:feastora:roomviewer\" version=\"5\">"
                           "<room width=\"20\" depth=\"1e9\"/>"
                           "<item kind=\"chair\" x=\"-4\" y=\"nan\"/>"
                           "<item kind=\"stage\" x=\"3\" y=\"3\"/>"
                           "<item kind=\"roundTable\" x=\"55\" y=\"7\" width=\"-1\" text=\"7\"><extra/></item>"
                           "<future/>"
                           "</roomDiagram>";
    const ReadResult r = fromXml(xml);
    ASSERT_EQ(r.problem, ReadProblem::None) << r.detail.toStdString();
    EXPECT_EQ(r.diagram.roomWidth, 20);
    EXPECT_EQ(r.diagram.roomDepth, kMaxRoomSide);
    ASSERT_EQ(r.diagram.items.size(), 2);
    EXPECT_EQ(r.diagram.items[0].kind, ItemKind::Chair);
    EXPECT_EQ(r.diagram.items[0].x, 0);
    EXPECT_EQ(r.diagram.items[0].y, 0);
    // The clamp bound is the room width itself, 20, not 20 minus the table's width.
    EXPECT_EQ(r.diagram.items[1].x, 20);
    EXPECT_EQ(r.diagram.items[1].width, 0.5);
    EXPECT_EQ(r.diagram.items[1].text, QStringLiteral("7"));
}

// Create adds ".rv4" to the base name and makes the missing "sub" folder. Later calls with the
// same base get "-2" and "-3" suffixes, and the first file's bytes stay unchanged.
TEST_F(RoomViewerTest, CreateMakesTheFolderAndNeverReplacesAFile)
{
    const QString base = docs() + QStringLiteral("/sub/20020715140322");
    RoomViewerDiagram diagram;
    const QString first = diagram.Create(base, QStringLiteral("Gala"), QStringLiteral("Acme"),
                                         QStringLiteral("7/15/2002"), QStringLiteral("2:00 PM"));
    EXPECT_EQ(first, base + QStringLiteral(".rv4"));
    const QByteArray firstBytes = testkit::TempFolders::readFile(first);
    const ReadResult made = fromXml(firstBytes);
    ASSERT_EQ(made.problem, ReadProblem::None);
    EXPECT_EQ(made.diagram.eventName, QStringLiteral("Gala"));
    EXPECT_EQ(made.diagram.accountName, QStringLiteral("Acme"));
    EXPECT_EQ(made.diagram.eventDate, QStringLiteral("7/15/2002"));
    EXPECT_EQ(made.diagram.startTime, QStringLiteral("2:00 PM"));
    EXPECT_TRUE(made.diagram.items.isEmpty());

    // Empty account, date and time strings are accepted.
    const QString second = diagram.Create(base, QStringLiteral("Other"), QString(), QString(), QString());
    const QString third = diagram.Create(base, QStringLiteral("Third"), QString(), QString(), QString());
    EXPECT_EQ(second, base + QStringLiteral("-2.rv4"));
    EXPECT_EQ(third, base + QStringLiteral("-3.rv4"));
    EXPECT_EQ(testkit::TempFolders::readFile(first), firstBytes);
    EXPECT_EQ(readFile(second).diagram.eventName, QStringLiteral("Other"));
    // Nothing half written is left beside them.
    EXPECT_EQ(QDir(docs() + QStringLiteral("/sub")).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// The folder path runs through a regular file, so no folder can be made there. Create must throw
// AppError with number 75 and a description containing "could not be written". If Create returns
// instead, ADD_FAILURE reports it.
TEST_F(RoomViewerTest, CreateWhereNoFolderCanBeMadeFailsWithTheReason)
{
    const QString file = folders.root() + QStringLiteral("/plain.txt");
    testkit::TempFolders::writeFile(file, "x");
    AppError caught;
    try {
        RoomViewerDiagram().Create(file + QStringLiteral("/Docs/20020715140322"), {}, {}, {}, {});
        ADD_FAILURE() << "no failure";
    } catch (const AppError &e) {
        caught = e;
    }
    EXPECT_EQ(caught.number(), 75);
    EXPECT_TRUE(caught.description().contains(QStringLiteral("could not be written")))
        << caught.description().toStdString();
}

// Installed unless the registration says otherwise. With no registration path at all it counts as
// installed. "0", "No" and " false " with its surrounding spaces count as not installed, while "1"
// and "Yes" count as installed. Each case sets the value, or removes the path, before asking.
TEST_F(RoomViewerTest, InstalledUnlessTheMachineRegistrationsSayNo)
{
    const struct {
        const char *value;
        bool installed;
    } cases[] = {{nullptr, true}, {"1", true}, {"Yes", true}, {"0", false}, {"No", false}, {" false ", false}};
    for (const auto &c : cases) {
        MachineRegistry machine;
        if (c.value)
            machine.setValue(QString::fromLatin1(kRegistrationPath), QString::fromLatin1(kInstalledValue),
                             QString::fromLatin1(c.value));
        else
            machine.removePath(QString::fromLatin1(kRegistrationPath));
        EXPECT_EQ(RoomViewerApp().Installed(), c.installed) << (c.value ? c.value : "(none)");
    }
}

TEST_F(RoomViewerTest, AboutBoxNamesTheProgramAndItsVersion)
{
    // The handler runs when the named dialog appears. Clicking cmdOK closes the dialog so that
    // ShowAbout can return.
    modals.expect(QStringLiteral("frmRoomViewerAbout"), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("About Room Viewer®"));
        EXPECT_EQ(testkit::find<QLabel>(w, QStringLiteral("lblProgram"))->text(), QStringLiteral("Room Viewer®"));
        EXPECT_EQ(testkit::find<QLabel>(w, QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 4.0"));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    RoomViewerApp().ShowAbout();
}

TEST_F(RoomViewerTest, OpeningAMissingOrForeignFileShowsAMessageAndNoWindow)
{
    const QString missing = docs() + QStringLiteral("/gone.rv4");
    const QString foreign = docs() + QStringLiteral("/letter.rv4");
    testkit::TempFolders::writeFile(foreign, "<html><body>not a diagram</body></html>");
    // The boxes are expected in the order the two opens happen. Title and buttons are checked only
    // on the first box, and the icon on both.
    boxes.expect(QStringLiteral("The room diagram \"%1\" could not be found.").arg(missing))
        .title(QStringLiteral("Room Viewer"))
        .buttons(vb::vbOKOnly)
        .icon(vb::vbExclamation);
    boxes.expect(QStringLiteral("\"%1\" is not a Room Viewer diagram.").arg(foreign)).icon(vb::vbExclamation);
    EXPECT_EQ(openWindow(missing), nullptr);
    EXPECT_EQ(openWindow(foreign), nullptr);
    // A refused foreign file is left exactly as it was.
    EXPECT_EQ(testkit::TempFolders::readFile(foreign), "<html><body>not a diagram</body></html>");
}

// A diagram past the size limit is refused with its size, however sound its content.
TEST_F(RoomViewerTest, OpeningAFileAboveTheSizeLimitSaysSo)
{
    const QString big = docs() + QStringLiteral("/big.rv4");
    // A comment of kMaxFileSize 'x' bytes keeps the file well formed, but pushes it past the limit
    // by the XML length plus the seven comment-marker bytes. readFile must report TooLarge, and
    // the message shows the size rounded to one decimal place.
    testkit::TempFolders::writeFile(big, toXml(sample()) + "<!--" + QByteArray(kMaxFileSize, 'x') + "-->");
    EXPECT_EQ(readFile(big).problem, ReadProblem::TooLarge);
    boxes
        .expect(QStringLiteral("The room diagram \"%1\" is too large to be opened.\n"
                               "It is 8.0 MB; a room diagram may have at most 8 MB.")
                    .arg(big))
        .icon(vb::vbExclamation);
    EXPECT_EQ(openWindow(big), nullptr);
}

// Opening shows a visible, non-modal, clean window holding the file's diagram, and opening the
// same path again returns that same window. Adding a chair makes the window dirty but leaves the
// file untouched until cmdSave writes it. After that the file has 4 + 1 = 5 items.
TEST_F(RoomViewerTest, OpenShowsTheDiagramOnceAndKeepsTheFileUntilSaved)
{
    const QString path = docs() + QStringLiteral("/a.rv4");
    ASSERT_TRUE(writeFile(path, sample()));
    frmRoomDiagram *w = openWindow(path);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->diagram(), sample());
    EXPECT_FALSE(w->isDirty());
    EXPECT_TRUE(testkit::text(w, QStringLiteral("lblEvent")).contains(QStringLiteral("Café Müller")));
    EXPECT_EQ(openWindow(path), w);

    const QByteArray before = testkit::TempFolders::readFile(path);
    testkit::click(w, QStringLiteral("cmdChair"));
    EXPECT_TRUE(w->isDirty());
    EXPECT_EQ(testkit::TempFolders::readFile(path), before);
    testkit::click(w, QStringLiteral("cmdSave"));
    EXPECT_FALSE(w->isDirty());
    EXPECT_EQ(readFile(path).diagram.items.size(), 5);
}

// `pointer -> real/pointer`: "pointer/../A" is real/A to the system. A diagram made or opened by a
// name so written is made, read and saved there, never in an A beside the link (which the text
// would reach), where a decoy stays as it was.
TEST_F(RoomViewerTest, ANameWithDotDotAfterAFolderLinkIsWhereTheSystemGoes)
{
    // The root is resolved to its canonical form, so the expected real/A paths contain no links of
    // their own.
    const QString root = QDir(folders.root()).canonicalPath();
    ASSERT_TRUE(testkit::layDotDotAfterALink(root));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/real/A")));
    const QString named = root + QStringLiteral("/pointer/../A");
    const QString made =
        RoomViewerDiagram().Create(named + QStringLiteral("/20020715140322"), QStringLiteral("Gala"), {}, {}, {});
    // Create returns the name as it was given, ".." included, not the resolved path.
    EXPECT_EQ(made, named + QStringLiteral("/20020715140322.rv4"));
    EXPECT_EQ(readFile(root + QStringLiteral("/real/A/20020715140322.rv4")).diagram.eventName, QStringLiteral("Gala"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/A")));

    ASSERT_TRUE(writeFile(root + QStringLiteral("/real/A/a.rv4"), sample()));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/A")));
    testkit::TempFolders::writeFile(root + QStringLiteral("/A/a.rv4"), "a decoy, not the diagram");
    // Opening through the same name must read real/A/a.rv4, not the decoy. The later save must
    // write there too, leaving the decoy, and no other file, in root/A.
    frmRoomDiagram *w = openWindow(named + QStringLiteral("/a.rv4"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->diagram(), sample());
    testkit::click(w, QStringLiteral("cmdChair"));
    testkit::click(w, QStringLiteral("cmdSave"));
    EXPECT_FALSE(w->isDirty());
    EXPECT_EQ(readFile(root + QStringLiteral("/real/A/a.rv4")).diagram.items.size(), 5);
    EXPECT_EQ(testkit::TempFolders::readFile(root + QStringLiteral("/A/a.rv4")),
              QByteArray("a decoy, not the diagram"));
    EXPECT_EQ(QDir(root + QStringLiteral("/A")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("a.rv4")});
}

// Starts from an empty 30 by 20 room. Tables are numbered in the order they are added, so the
// round table gets "1" and the rectangular table "2". The label takes its text from the scripted
// input answer.
TEST_F(RoomViewerTest, KeysMoveAndDeleteTheSelectedItem)
{
    const QString path = docs() + QStringLiteral("/keys.rv4");
    RoomDiagram d;
    d.roomWidth = 30;
    d.roomDepth = 20;
    ASSERT_TRUE(writeFile(path, d));
    frmRoomDiagram *w = openWindow(path);
    ASSERT_TRUE(w);
    testkit::click(w, QStringLiteral("cmdRoundTable"));
    testkit::click(w, QStringLiteral("cmdRectTable"));
    inputs.answer(QStringLiteral("Dance Floor"));
    testkit::click(w, QStringLiteral("cmdLabel"));
    testkit::click(w, QStringLiteral("cmdChair"));
    ASSERT_EQ(w->diagram().items.size(), 4);
    EXPECT_EQ(w->diagram().items[0].text, QStringLiteral("1"));
    EXPECT_EQ(w->diagram().items[1].text, QStringLiteral("2"));
    EXPECT_EQ(w->diagram().items[2].text, QStringLiteral("Dance Floor"));
    EXPECT_EQ(w->diagram().items[2].kind, ItemKind::Label);

    // The chair added last is selected; the keys go to the drawing.
    QWidget *view = testkit::find(w, QStringLiteral("picDiagram"));
    const DiagramItem chair = w->diagram().items[3];
    // A plain arrow moves the selected item 0.5, and Shift with an arrow moves it 2, so the chair
    // ends at x + 0.5 and y + 2.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(w->diagram().items[3].x, chair.x + 0.5);
    EXPECT_EQ(w->diagram().items[3].y, chair.y + 2);
    // Page Up selects the label before it; Delete removes it and nothing else.
    QTest::keyClick(view, Qt::Key_PageUp);
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(w->diagram().items.size(), 3);
    EXPECT_EQ(w->diagram().items[2].kind, ItemKind::Chair);
    // After a delete nothing is selected, so the delete button is disabled.
    EXPECT_FALSE(testkit::find<QPushButton>(w, QStringLiteral("cmdDelete"))->isEnabled());

    // An item pushed against the wall stops at it.
    QTest::keyClick(view, Qt::Key_PageDown);
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(w->diagram().items[0].x, 0);
}

TEST_F(RoomViewerTest, ClosingWithChangesAsksAndCancelKeepsTheWindow)
{
    const QString path = docs() + QStringLiteral("/close.rv4");
    ASSERT_TRUE(writeFile(path, sample()));
    const QByteArray before = testkit::TempFolders::readFile(path);
    QPointer<frmRoomDiagram> w = openWindow(path);
    ASSERT_TRUE(w);
    testkit::click(w, QStringLiteral("cmdChair"));

    // Cancel on the save question keeps the window open, both for cmdClose and for Esc in the
    // drawing.
    boxes.expect(QStringLiteral("Save changes to this diagram?"))
        .title(QStringLiteral("Room Viewer"))
        .buttons(vb::vbYesNoCancel)
        .icon(vb::vbQuestion)
        .answer(vb::vbCancel);
    testkit::click(w, QStringLiteral("cmdClose"));
    EXPECT_TRUE(w && w->isVisible());
    // Esc in the drawing asks the same.
    boxes.expect(QStringLiteral("Save changes to this diagram?")).answer(vb::vbCancel);
    QTest::keyClick(testkit::find(w, QStringLiteral("picDiagram")), Qt::Key_Escape);
    EXPECT_TRUE(w && w->isVisible());

    boxes.expect(QStringLiteral("Save changes to this diagram?")).answer(vb::vbNo);
    w->close();
    // Closing schedules the window's deletion. Processing deferred deletes here lets the QPointer
    // become null, so the check below can see that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_EQ(testkit::TempFolders::readFile(path), before);

    // Yes saves on the way out.
    w = openWindow(path);
    ASSERT_TRUE(w);
    testkit::click(w, QStringLiteral("cmdChair"));
    boxes.expect(QStringLiteral("Save changes to this diagram?")).answer(vb::vbYes);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    // Answering Yes saves on close, so the file holds the sample's items plus the one added chair.
    EXPECT_EQ(readFile(path).diagram.items.size(), sample().items.size() + 1);
}

TEST_F(RoomViewerTest, AFailedSaveSaysSoAndKeepsTheChanges)
{
    const QString dir = docs() + QStringLiteral("/gone");
    const QString path = dir + QStringLiteral("/a.rv4");
    ASSERT_TRUE(writeFile(path, sample()));
    frmRoomDiagram *w = openWindow(path);
    ASSERT_TRUE(w);
    testkit::click(w, QStringLiteral("cmdChair"));
    // The folder becomes a file: nothing can be written there any more.
    ASSERT_TRUE(QDir(dir).removeRecursively());
    testkit::TempFolders::writeFile(dir, "x");
    boxes.expectContaining(QStringLiteral("could not be saved")).icon(vb::vbExclamation);
    EXPECT_FALSE(w->save());
    EXPECT_TRUE(w->isDirty());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(RoomViewerTest, TheWindowOutlivesTheWindowThatOpenedIt)
{
    auto *owner = new QWidget;
    owner->show();
    const QString path = docs() + QStringLiteral("/own.rv4");
    ASSERT_TRUE(writeFile(path, sample()));
    // This window is built directly rather than through openWindow, so it is recorded here to be
    // deleted in TearDown.
    QPointer<frmRoomDiagram> w = new frmRoomDiagram(owner);
    m_windows << w;
    w->setDiagram(path, sample());
    w->show();
    // Hiding the owner comes before deleting it. As with second below, hiding alone is enough to
    // clear the window's parent, so deleting the owner does not take the window with it.
    owner->hide();
    delete owner;
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), nullptr);

    // A later window the user works in takes it over, and lets it go again.
    QWidget second;
    second.show();
    // comeToFront makes second the window's parent while both stay visible. Hiding second lets the
    // window go again, with no parent and still shown.
    w->comeToFront(&second);
    EXPECT_EQ(w->parentWidget(), &second);
    EXPECT_TRUE(w->isVisible());
    second.hide();
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(RoomViewerTest, RoomSizeKeepsItemsInside)
{
    const QString path = docs() + QStringLiteral("/size.rv4");
    ASSERT_TRUE(writeFile(path, sample()));
    frmRoomDiagram *w = openWindow(path);
    ASSERT_TRUE(w);
    // Typed into the width box and taken with Enter.
    auto *width = testkit::find<QDoubleSpinBox>(w, QStringLiteral("dblRoomWidth"));
    ASSERT_TRUE(width);
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("15"));
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_TRUE(w->isDirty());
    const RoomDiagram d = w->diagram();
    EXPECT_EQ(d.roomWidth, 15);
    for (const DiagramItem &i : d.items)
        EXPECT_LE(i.x, 15);
}
