// The event editor's Room Viewer menu: its states, New, Open and Attach Diagram, the about
// box, and the same menu as the reservation list's context menu.

#include "tests/events/EventEditorFixture.h"

#include "events/frmEvent.h"
#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsReservation.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/roomviewer/RoomDiagram.h"
#include "platform/roomviewer/frmRoomDiagram.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

namespace {

using testkit::click;
using testkit::find;

// Each test has two venues (Atrium, then Barn), an account ACME named Acme Widgets, a clock fixed
// at 2002-07-15 14:03:22, and a document folder under the temporary root. Tests build events with
// storedEvent, open them in the editor, and drive the Room Viewer menu through menuStates and
// runItem. TearDown deletes diagram windows, because they are top-level windows shown without
// being modal, so closing the editor leaves them open.
class RoomDiagramsTest : public EventEditorFixture {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The event forms are registered before any of them is opened by name.
        modEvents::RegisterForms();
        modCommon::InstallErrorReporter();
        // venues[0] holds the key of Atrium and venues[1] the key of Barn, taken from
        // lastAutoNumber after each insert.
        for (const char *name : {"Atrium", "Barn"})
            venues << exec(QStringLiteral("INSERT INTO Venues (VenueName) VALUES (?)"), {QString::fromLatin1(name)});
        clsAccount a;
        a.setAccountID(QStringLiteral("ACME"));
        a.setAccountName(QStringLiteral("Acme Widgets"));
        a.ApplyEdit();
        acme = a.AccountNum();
        // New diagram files are named from this clock: its time 14:03:22 appears as 140322 in the
        // expected names, not the event's 6:00 PM start.
        clock.set(2002, 7, 15, 14, 3, 22);
        useDocumentFolder();
    }
    void TearDown() override
    {
        // Any diagram window a test leaves open is deleted here, so it cannot be seen by the next
        // test's diagramWindows.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmRoomDiagram"))
                delete w;
        EditorTest::TearDown();
    }
    // Returns the AutoNumber key of the row just inserted. For other statements the value is
    // ignored.
    qint64 exec(const QString &sql, const QVariantList &params = {})
    {
        modCommon::g_objApp->database().execute(sql, params);
        return modCommon::g_objApp->database().lastAutoNumber();
    }
    // New diagrams go into a folder that does not exist yet.
    void useDocumentFolder() { modCommon::g_objApp->Options()->setDocumentPath(documents()); }
    QString documents() const { return folders.root() + QStringLiteral("/Diagrams/Events"); }

    // A stored event of 7/15/2002 at 6:00 PM, loaded afresh as an opener does; on premise with
    // two reservations, the first with a diagram when file is given; off premise with file as
    // its diagram.
    std::shared_ptr<clsEvent> storedEvent(bool onPremise, const QString &file = {})
    {
        clsEvent e;
        e.setEventName(QStringLiteral("Summer Gala"));
        e.setEventDate(QStringLiteral("7/15/2002"));
        e.setTime1(QStringLiteral("6:00 PM"));
        // The account's name is what later shows up in a new diagram as accountName.
        EXPECT_TRUE(e.ChangeAccount(acme));
        e.setOnPremise(onPremise);
        if (onPremise) {
            e.Reservations()
                .Add(venues[0], QStringLiteral("5:00 PM"), QStringLiteral("9:00 PM"))
                ->setRoomViewerFile(file);
            e.Reservations().Add(venues[1], QStringLiteral("6:00 PM"), QStringLiteral("8:00 PM"));
        } else {
            e.setRoomViewerFile(file);
        }
        // storeAndLoad returns a copy loaded from the database, not e itself.
        return storeAndLoad(e);
    }
    static KeyedListView *list(QWidget *w) { return find<KeyedListView>(w, QStringLiteral("lvwReservations")); }
    static QMenu *menu(QWidget *w) { return find<QMenu>(w, QStringLiteral("mnuRoomViewer")); }
    static void showLocation(QWidget *w) { testkit::clickTab(w, QStringLiteral("tabDetails"), frmEvent::PageLocation); }
    // Opens the menu as the user does from the menu bar and reads which items are enabled,
    // as "New Open Attach About" with 1 for enabled.
    static QString menuStates(QWidget *w)
    {
        QMenu *m = menu(w);
        m->popup(w->mapToGlobal(QPoint(10, 10)));
        QString states;
        for (const char *name : {"mnuRoomViewerNew", "mnuRoomViewerOpen", "mnuRoomViewerAttach", "mnuRoomViewerAbout"})
            states += QLatin1String(find<QAction>(w, QString::fromLatin1(name))->isEnabled() ? "1" : "0");
        m->hide();
        return states;
    }
    static void runItem(QWidget *w, const char *name)
    {
        // The menu opens before an item can be chosen.
        menu(w)->popup(w->mapToGlobal(QPoint(10, 10)));
        click(w, QString::fromLatin1(name));
        menu(w)->hide();
    }
    // Only visible diagram windows are counted.
    static QList<frmRoomDiagram *> diagramWindows()
    {
        QList<frmRoomDiagram *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<frmRoomDiagram *>(w); d && d->isVisible())
                found << d;
        return found;
    }

    QList<qint64> venues;
    qint64 acme = 0;
};

}  // namespace

TEST_F(RoomDiagramsTest, MenuStatesFollowPremiseLevelFileAndRow)
{
    // Example: on premise with no row selected, only About is enabled. A selected row without a
    // file enables New and Attach. A row with a file enables Open and Attach instead of New. Off
    // premise, the event's own file decides.
    const struct Case {
        bool onPremise;
        int level;
        bool file;
        int row;  // 0: none selected
        const char *states;  // New Open Attach About
    } cases[] = {
        {true, 1, false, 0, "0001"},
        {true, 1, false, 2, "1011"},
        {true, 1, true, 1, "0111"},
        {true, 1, true, 2, "1011"},
        {false, 1, false, 0, "1011"},
        {false, 1, true, 0, "0111"},
        // Read only: nothing but the about box.
        {true, 2, true, 1, "0001"},
        {true, 2, false, 2, "0001"},
        {false, 2, false, 0, "0001"},
        {false, 2, true, 0, "0001"},
    };
    // The events are stored first: a read-only user could not store them.
    QList<std::shared_ptr<clsEvent>> events;
    // The files in these cases are only paths and are never read. The menu states depend only on
    // whether a path is set.
    for (const Case &c : cases)
        events << storedEvent(c.onPremise, c.file ? QStringLiteral("/srv/diagrams/hall.rv4") : QString());
    bool readOnly = false;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        // The level-2 cases come last. Signing in is done once and never undone, so any level-1
        // case placed after them would also run as a read-only user.
        if (c.level == 2 && !readOnly) {
            signInWith({{QStringLiteral("Events"), 2}});
            readOnly = true;
        }
        const QString label = QStringLiteral("%1 level %2 file %3 row %4")
                                  .arg(c.onPremise ? "on premise" : "off premise")
                                  .arg(c.level)
                                  .arg(c.file)
                                  .arg(c.row);
        // Each case loads its own fresh copy of the stored event, so opens do not share state.
        auto event = std::make_shared<clsEvent>();
        event->Load(events[i]->EventNum());
        open(event, [&](QWidget *w) {
            // The Room Viewer menu itself stays enabled in every case; only its items change.
            EXPECT_TRUE(menu(w)->menuAction()->isEnabled()) << label.toStdString();
            showLocation(w);
            if (c.row)
                testkit::clickRow(list(w), c.row);
            EXPECT_EQ(menuStates(w), QString::fromLatin1(c.states)) << label.toStdString();
            click(w, QStringLiteral("mnuFileClose"));
        });
    }
}

TEST_F(RoomDiagramsTest, NewDiagramNamesTheFileAfterTheEventDateAndTimeAndNeverReplacesOne)
{
    auto event = storedEvent(true);
    // Both New commands run in the same clock second. The second file gets "-2" added instead of
    // overwriting the first.
    const QString first = documents() + QStringLiteral("/20020715140322.rv4");
    const QString second = documents() + QStringLiteral("/20020715140322-2.rv4");
    QByteArray firstBytes;
    open(event, [&](QWidget *w) {
        showLocation(w);
        auto *l = list(w);
        testkit::clickRow(l, 1);
        runItem(w, "mnuRoomViewerNew");
        ASSERT_TRUE(QFile::exists(first));
        EXPECT_EQ(event->Reservations().Item(1)->RoomViewerFile(), first);
        // Icon 1 in the row marks a reservation that has a diagram.
        EXPECT_EQ(l->SmallIcon(1), 1);
        firstBytes = testkit::TempFolders::readFile(first);

        // The same second again, for the other reservation.
        testkit::clickRow(l, 2);
        runItem(w, "mnuRoomViewerNew");
        EXPECT_EQ(event->Reservations().Item(2)->RoomViewerFile(), second);
        EXPECT_EQ(l->SmallIcon(2), 1);
        click(w, QStringLiteral("mnuFileSave"));
        click(w, QStringLiteral("mnuFileClose"));
    });
    // The first file's bytes are unchanged after the second New and the save.
    EXPECT_EQ(testkit::TempFolders::readFile(first), firstBytes);
    const roomviewer::ReadResult made = roomviewer::readFile(first);
    ASSERT_EQ(made.problem, roomviewer::ReadProblem::None);
    EXPECT_EQ(made.diagram.eventName, QStringLiteral("Summer Gala"));
    EXPECT_EQ(made.diagram.accountName, QStringLiteral("Acme Widgets"));
    EXPECT_EQ(made.diagram.eventDate, QStringLiteral("7/15/2002"));
    EXPECT_EQ(made.diagram.startTime, QStringLiteral("6:00 PM"));
    // db returns the rows joined by newlines. Ordering by ReservationNum puts the first
    // reservation's path first.
    EXPECT_EQ(db(QStringLiteral("SELECT RoomViewerFile FROM Reservations ORDER BY ReservationNum")),
              (first + QLatin1Char('\n') + second).toStdString());
}

TEST_F(RoomDiagramsTest, NewDiagramForAnEventWithoutDateUsesTheTimeAlone)
{
    auto event = std::make_shared<clsEvent>();
    event->setEventName(QStringLiteral("Undated"));
    event->setOnPremise(false);
    open(event, [&](QWidget *w) {
        runItem(w, "mnuRoomViewerNew");
        // An event without a date gives only the clock time, 140322, with no date part.
        EXPECT_EQ(event->RoomViewerFile(), documents() + QStringLiteral("/140322.rv4"));
        EXPECT_TRUE(QFile::exists(event->RoomViewerFile()));
        // The new event was never saved, so closing asks whether to save, and the test answers No.
        boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbNo);
        click(w, QStringLiteral("mnuFileClose"));
    });
}

TEST_F(RoomDiagramsTest, ARelativeDocumentFolderIsTakenInsideTheProgramFolder)
{
    // A relative path with backslashes ends up inside the program folder, and the expected path
    // uses forward slashes.
    modCommon::g_objApp->Options()->setDocumentPath(QStringLiteral("Docs\\Diagrams"));
    auto event = storedEvent(false);
    open(event, [&](QWidget *w) {
        runItem(w, "mnuRoomViewerNew");
        EXPECT_EQ(event->RoomViewerFile(), folders.programFile(QStringLiteral("Docs/Diagrams/20020715140322.rv4")));
        EXPECT_TRUE(QFile::exists(event->RoomViewerFile()));
        boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbNo);
        click(w, QStringLiteral("mnuFileClose"));
    });
}

TEST_F(RoomDiagramsTest, ANewDiagramThatCannotBeWrittenIsReportedAndNothingIsAttached)
{
    // A plain file sits where a folder is needed, so the Docs folder below it cannot be made and
    // the diagram cannot be written.
    const QString blocker = folders.root() + QStringLiteral("/plain.txt");
    testkit::TempFolders::writeFile(blocker, "x");
    modCommon::g_objApp->Options()->setDocumentPath(blocker + QStringLiteral("/Docs"));
    auto event = storedEvent(false);
    // The box is expected before the editor opens, because it comes up while New runs inside the
    // hook.
    boxes.expectContaining(QStringLiteral("could not be written"));
    open(event, [&](QWidget *w) {
        runItem(w, "mnuRoomViewerNew");
        EXPECT_EQ(event->RoomViewerFile(), QString());
        click(w, QStringLiteral("mnuFileClose"));
    });
    // The failure is also written to fa300Err.log, tagged with the handler's name.
    EXPECT_TRUE(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("fa300Err.log")))
                    .contains("\"frmEvent.mnuRoomViewerNew\""));
}

TEST_F(RoomDiagramsTest, OffPremiseAttachStoresTheChosenPathOnTheEvent)
{
    auto event = storedEvent(false);
    const QString chosen = folders.root() + QStringLiteral("/Shared diagrams/Harbour Hall.rv4");
    testkit::TempFolders::writeFile(chosen, roomviewer::toXml({}));
    // The file chooser answers in order: first Cancel, which attaches nothing, then the chosen
    // path.
    files.cancel();
    files.choose(chosen);
    open(event, [&](QWidget *w) {
        runItem(w, "mnuRoomViewerAttach");
        EXPECT_EQ(event->RoomViewerFile(), QString());
        runItem(w, "mnuRoomViewerAttach");
        EXPECT_EQ(event->RoomViewerFile(), chosen);
        // Now there is a diagram to open and none to make.
        EXPECT_EQ(menuStates(w), QStringLiteral("0111"));
        click(w, QStringLiteral("mnuFileSave"));
        click(w, QStringLiteral("mnuFileClose"));
    });
    ASSERT_EQ(files.shown().size(), 2);
    EXPECT_EQ(files.shown()[0].title, QStringLiteral("Attach Room Viewer Diagram"));
    EXPECT_EQ(files.shown()[0].filter, QStringLiteral("Room Viewer Diagrams (*.rv4)|*.rv4|All Files (*.*)|*.*"));
    // The chooser starts with no initial folder set.
    EXPECT_EQ(files.shown()[0].initialFolder, QString());
    EXPECT_EQ(db(QStringLiteral("SELECT RoomViewerFile FROM Events")), chosen.toStdString());
}

TEST_F(RoomDiagramsTest, OnPremiseAttachMarksTheSelectedRowAtOnce)
{
    auto event = storedEvent(true);
    const QString chosen = folders.root() + QStringLiteral("/barn.rv4");
    testkit::TempFolders::writeFile(chosen, roomviewer::toXml({}));
    files.choose(chosen);
    open(event, [&](QWidget *w) {
        showLocation(w);
        auto *l = list(w);
        // Icon 0 in the row means no diagram is attached.
        EXPECT_EQ(l->SmallIcon(2), 0);
        testkit::clickRow(l, 2);
        runItem(w, "mnuRoomViewerAttach");
        EXPECT_EQ(l->SmallIcon(2), 1);
        EXPECT_EQ(l->SmallIcon(1), 0);
        EXPECT_EQ(event->Reservations().Item(2)->RoomViewerFile(), chosen);
        // Attaching to the selected row leaves the other reservation without a file.
        EXPECT_EQ(event->Reservations().Item(1)->RoomViewerFile(), QString());
        boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbNo);
        click(w, QStringLiteral("mnuFileClose"));
    });
    // Closed without saving: the path is gone with the edits.
    EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM Reservations WHERE RoomViewerFile <> ''")), "0");
}

TEST_F(RoomDiagramsTest, RightClickOnTheReservationsShowsTheMenuOnlyWhenRoomViewerIsInstalled)
{
    auto event = storedEvent(true);
    open(event, [&](QWidget *w) {
        showLocation(w);
        auto *l = list(w);
        testkit::clickRow(l, 2, Qt::RightButton);
        ASSERT_TRUE(menu(w)->isVisible());
        // The right click chose the row, and the opening handler ran for it.
        EXPECT_EQ(l->SelectedIndex(), 2);
        EXPECT_TRUE(find<QAction>(w, QStringLiteral("mnuRoomViewerNew"))->isEnabled());
        menu(w)->hide();
        click(w, QStringLiteral("mnuFileClose"));
    });

    // With the Installed value set to 0, the whole menu is disabled, and a right click on the list
    // shows no menu.
    MachineRegistry().setValue(QStringLiteral("Programs\\RoomViewer"), QStringLiteral("Installed"),
                               QStringLiteral("0"));
    open(storedEvent(true), [&](QWidget *w) {
        EXPECT_FALSE(menu(w)->menuAction()->isEnabled());
        showLocation(w);
        testkit::clickRow(list(w), 1, Qt::RightButton);
        EXPECT_FALSE(menu(w)->isVisible());
        click(w, QStringLiteral("mnuFileClose"));
    });
}

TEST_F(RoomDiagramsTest, OpenDiagramShowsTheAttachedDiagramAndAMissingOneGetsAMessage)
{
    auto event = storedEvent(true);
    open(event, [&](QWidget *w) {
        showLocation(w);
        auto *l = list(w);
        testkit::clickRow(l, 1);
        runItem(w, "mnuRoomViewerNew");
        // This opens the file that New has just made for row 1.
        runItem(w, "mnuRoomViewerOpen");
        const QList<frmRoomDiagram *> shown = diagramWindows();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0]->filePath(), event->Reservations().Item(1)->RoomViewerFile());
        // The diagram window is not modal, so the editor stays usable while it is open.
        EXPECT_FALSE(shown[0]->isModal());
        EXPECT_TRUE(testkit::text(shown[0], QStringLiteral("lblEvent")).contains(QStringLiteral("Summer Gala")));
        delete shown[0];

        // A diagram whose file went away.
        QFile::remove(event->Reservations().Item(1)->RoomViewerFile());
        // The file is gone, so Open shows a box titled Room Viewer and no window.
        boxes.expectContaining(QStringLiteral("could not be found")).title(QStringLiteral("Room Viewer"));
        runItem(w, "mnuRoomViewerOpen");
        EXPECT_TRUE(diagramWindows().isEmpty());
        boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbNo);
        click(w, QStringLiteral("mnuFileClose"));
    });
}

TEST_F(RoomDiagramsTest, AboutRoomViewerShowsItsAboutBoxAlsoForAReadOnlyUser)
{
    auto event = storedEvent(false);
    signInWith({{QStringLiteral("Events"), 2}});
    // The About box is queued before the editor opens, and is answered with OK.
    modals.expect(QStringLiteral("frmRoomViewerAbout"), [](QWidget *d) { click(d, QStringLiteral("cmdOK")); });
    open(event, [&](QWidget *w) {
        runItem(w, "mnuRoomViewerAbout");
        click(w, QStringLiteral("mnuFileClose"));
    });
    // Exactly one About box opened, even though the user is read-only.
    EXPECT_EQ(modals.opened().count(QStringLiteral("frmRoomViewerAbout")), 1);
}
