// The system codes dialogs driven by control names, and what the main window saves.
#include "MainShellFixture.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "ftora700/clsSystemCodes.h"
#include "platform/controls/KeyedListView.h"
#include "shell/frmSystemCode.h"
#include "shell/frmSystemCodes.h"
#include "tests/support/UserActions.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace vb;

namespace {

// Fixture for the TaskType code list. Each test gets a freshly loaded clsSystemCodes. The list
// dialog edits that same shared object, so a test can check the in-memory codes and, after Save,
// the database rows.
class SystemCodesDialogTest : public MainShellTest {
protected:
    void SetUp() override
    {
        // The shell fixture is set up first. The ASSERT stops the test if the TaskType codes
        // cannot be loaded, since every test counts or looks up those codes.
        MainShellTest::SetUp();
        codes = std::make_shared<clsSystemCodes>();
        ASSERT_TRUE(codes->Load(QStringLiteral("TaskType")));
    }

    // Runs the list dialog with the hook; returns its result.
    int run(testkit::ModalScript::Hook hook)
    {
        // The dialog is built fresh on each call and given the fixture's shared collection, so
        // whatever it adds, edits or deletes lands in `codes`.
        frmSystemCodes dialog;
        dialog.SetObject(codes);
        // The hook is queued before DoModal because DoModal blocks until the dialog closes; the
        // hook is what drives it while it is open.
        modals.expect(QStringLiteral("frmSystemCodes"), std::move(hook));
        return dialog.DoModal();
    }

    static KeyedListView *list(QWidget *w) { return testkit::find<KeyedListView>(w, QStringLiteral("lvwSystemCodes")); }
    static QStringList rows(QWidget *w)
    {
        // Rows are read 1-based, from 1 to ListItemCount. Each becomes
        // "key|text|value|description"; for example "*Meeting|Meeting|Meeting|" is the row keyed
        // "*Meeting" whose description column is empty.
        QStringList out;
        KeyedListView *lvw = list(w);
        for (int i = 1; i <= lvw->ListItemCount(); ++i)
            out << lvw->ItemKey(i) + QLatin1Char('|') + lvw->ItemText(i) + QLatin1Char('|') + lvw->SubItem(i, 1)
                    + QLatin1Char('|') + lvw->SubItem(i, 2);
        return out;
    }
    static bool enabled(QWidget *w, const char *name)
    {
        return testkit::find<QPushButton>(w, QString::fromLatin1(name))->isEnabled();
    }
    // The code dialog: types into the boxes that are given and presses OK or Cancel.
    void codeDialog(const QString &code, const QString &value, const QString &description, const char *button)
    {
        // The lambda captures by value because it runs later, when the dialog opens, after this
        // call has returned. A null QString() leaves that box as the dialog filled it; the edit
        // test relies on this to leave the locked code alone.
        modals.expect(QStringLiteral("frmSystemCode"), [=](QWidget *w) {
            if (!code.isNull())
                testkit::setText(w, QStringLiteral("txtCode"), code);
            if (!value.isNull())
                testkit::setText(w, QStringLiteral("txtValue"), value);
            if (!description.isNull())
                testkit::setText(w, QStringLiteral("txtDescription"), description);
            // The button is given by its control name, for example "cmdOK" or "cmdCancel".
            testkit::click(w, QString::fromLatin1(button));
        });
    }
    QStringList storedCodes()
    {
        QStringList out;
        // Reads the table directly rather than through `codes`, so it shows only what Save has
        // written. Each row becomes "Code=Value", in Code order, so whole lists can be compared.
        auto rs = modCommon::g_objApp->database().openRecordset(
            QStringLiteral("SELECT [Code], [Value] FROM [SystemCodes] WHERE [Type] = 'TaskType' ORDER BY [Code]"));
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(0).toString() + QLatin1Char('=') + rs->value(1).toString();
        return out;
    }

    // Shared with the dialog through SetObject.
    std::shared_ptr<clsSystemCodes> codes;
};

TEST_F(SystemCodesDialogTest, OpensWithTheTypeInTheCaptionAndNoRowSelected)
{
    run([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("System Parameters - Task Type"));
        // The list has one row per loaded code.
        EXPECT_EQ(rows(w).size(), codes->Count());
        EXPECT_TRUE(rows(w).contains(QStringLiteral("*Meeting|Meeting|Meeting|")));
        // A SelectedIndex of 0 means no row is selected, so Edit and Delete start disabled.
        EXPECT_EQ(list(w)->SelectedIndex(), 0);
        EXPECT_FALSE(enabled(w, "cmdEdit"));
        EXPECT_FALSE(enabled(w, "cmdDelete"));
        // A double click on no row does nothing (no code dialog is expected).
        QWidget *vp = list(w)->treeWidget()->viewport();
        // The point is 3 pixels above the viewport's bottom edge, below the rows. No frmSystemCode
        // hook is queued, so a code dialog opening here would not be expected.
        QTest::mouseDClick(vp, Qt::LeftButton, {}, QPoint(5, vp->height() - 3));
        // Selecting row 1 is what enables Edit and Delete.
        testkit::clickRow(list(w), 1);
        EXPECT_TRUE(enabled(w, "cmdEdit"));
        EXPECT_TRUE(enabled(w, "cmdDelete"));
    });
}

TEST_F(SystemCodesDialogTest, AddKeepsTheNewCodeOnlyAfterOkAndOkSavesIt)
{
    const int before = codes->Count();
    // Two code dialogs are queued and are taken in order: the first Add is cancelled, the second
    // is confirmed with all three boxes filled.
    codeDialog(QStringLiteral("Lunch"), QStringLiteral("Lunch meeting"), QString(), "cmdCancel");
    codeDialog(QStringLiteral("Visit"), QStringLiteral("Site visit"), QStringLiteral("At the venue"), "cmdOK");
    const int result = run([&](QWidget *w) {
        testkit::click(w, QStringLiteral("cmdAdd"));
        // The cancelled Add leaves the row count unchanged.
        EXPECT_EQ(rows(w).size(), before);
        testkit::click(w, QStringLiteral("cmdAdd"));
        EXPECT_TRUE(rows(w).contains(QStringLiteral("*Visit|Visit|Site visit|At the venue")));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    // OK on the list dialog returns 1.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(codes->Count(), before + 1);
    // The cancelled code never reached the collection. The kept one reaches the database only once
    // Save runs.
    EXPECT_FALSE(codes->Exists(QStringLiteral("Lunch")));
    codes->Save();
    EXPECT_TRUE(storedCodes().contains(QStringLiteral("Visit=Site visit")));
}

TEST_F(SystemCodesDialogTest, RefusedCodesAreListedAndTheDialogOpensAgainWithWhatWasTyped)
{
    struct Case {
        const char *code;
        const char *value;
        const char *rule;
    };
    // One case per refusal. "meeting" differs only in case from the existing Meeting code and is
    // still refused as a duplicate.
    const Case cases[] = {
        {"meeting", "Another", "The code \"meeting\" is in the list already."},
        {"", "No code", "Please enter a code."},
        {"Empty", "", "Please enter a value."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Snapshots are taken per case, because each case must leave both the collection and the
        // database as they were.
        const QStringList before = storedCodes();
        const int count = codes->Count();
        codeDialog(QString::fromLatin1(c.code), QString::fromLatin1(c.value), QString(), "cmdOK");
        // OK with bad input shows a Validation Failure box naming the rule. The code dialog then
        // opens again, and the second hook checks that it still holds what was typed.
        boxes.expectContaining(QString::fromLatin1(c.rule)).title(QStringLiteral("Validation Failure"));
        modals.expect(QStringLiteral("frmSystemCode"), [&](QWidget *w) {
            EXPECT_EQ(testkit::text(w, QStringLiteral("txtCode")), QString::fromLatin1(c.code));
            EXPECT_EQ(testkit::text(w, QStringLiteral("txtValue")), QString::fromLatin1(c.value));
            testkit::click(w, QStringLiteral("cmdCancel"));
        });
        run([&](QWidget *w) {
            testkit::click(w, QStringLiteral("cmdAdd"));
            EXPECT_EQ(rows(w).size(), count);
            testkit::click(w, QStringLiteral("cmdOK"));
        });
        // Verifying inside the loop makes each case use up its own box and dialogs before the next
        // case queues more.
        boxes.verify();
        modals.verify();
        EXPECT_EQ(codes->Count(), count);
        codes->Save();
        EXPECT_EQ(storedCodes(), before);
    }
}

TEST_F(SystemCodesDialogTest, EditLocksTheCodeAndCancelRestoresTheValues)
{
    // Row 1 and its code and value are noted so the cancelled edit can be checked against them.
    const int row = 1;
    const QString code = codes->Item(row)->Code();
    const QString value = codes->Item(row)->Value();
    modals.expect(QStringLiteral("frmSystemCode"), [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit System Parameter"));
        auto *txtCode = testkit::find<QLineEdit>(w, QStringLiteral("txtCode"));
        EXPECT_TRUE(txtCode->isReadOnly());
        // The locked code box is drawn with a Base colour other than the application's own.
        EXPECT_NE(txtCode->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
        EXPECT_EQ(txtCode->text(), code);
        testkit::setText(w, QStringLiteral("txtValue"), QStringLiteral("Changed"));
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    // The second edit passes a null code, so the read-only box is left untouched and only value
    // and description are typed.
    codeDialog(QString(), QStringLiteral("Call back"), QStringLiteral("Ring the client"), "cmdOK");
    run([&](QWidget *w) {
        testkit::clickRow(list(w), row);
        testkit::click(w, QStringLiteral("cmdEdit"));
        // After Cancel, neither the collection nor the list row keeps "Changed".
        EXPECT_EQ(codes->Item(code)->Value(), value);
        EXPECT_EQ(list(w)->SubItem(row, 1), value);
        // The row is clicked again before the second Edit, so Edit acts on that row.
        testkit::clickRow(list(w), row);
        testkit::click(w, QStringLiteral("cmdEdit"));
        EXPECT_EQ(list(w)->SubItem(row, 1), QStringLiteral("Call back"));
        EXPECT_EQ(list(w)->SubItem(row, 2), QStringLiteral("Ring the client"));
    });
    EXPECT_EQ(codes->Item(code)->Value(), QStringLiteral("Call back"));
}

TEST_F(SystemCodesDialogTest, DeleteAsksAndLeavesNoRowSelected)
{
    const int count = codes->Count();
    const QString first = codes->Item(1)->Code();
    // Boxes are answered in order. The first expects Yes/No buttons and answers No; the second
    // checks only the text and answers Yes.
    boxes.expect(QStringLiteral("Delete the selected System Code?")).buttons(vbYesNo).answer(vbNo);
    boxes.expect(QStringLiteral("Delete the selected System Code?")).answer(vbYes);
    run([&](QWidget *w) {
        testkit::clickRow(list(w), 1);
        testkit::click(w, QStringLiteral("cmdDelete"));
        // Answering No leaves the row in place.
        EXPECT_EQ(rows(w).size(), count);
        testkit::click(w, QStringLiteral("cmdDelete"));
        EXPECT_EQ(rows(w).size(), count - 1);
        // After a delete no row is selected, so Edit and Delete are disabled again.
        EXPECT_EQ(list(w)->SelectedIndex(), 0);
        EXPECT_FALSE(enabled(w, "cmdEdit"));
        EXPECT_FALSE(enabled(w, "cmdDelete"));
    });
    // The deleted code is gone from the collection itself, not only from the list.
    EXPECT_FALSE(codes->Exists(first));
}

TEST_F(SystemCodesDialogTest, TheMainWindowSavesAfterOkOnlyAndCancelKeepsTheDatabase)
{
    loadMainWindow();
    const QStringList before = storedCodes();
    // Cancel runs first and OK second. Each pass queues its own code dialog and list hook, because
    // ToolClick opens both afresh.
    for (const char *button : {"cmdCancel", "cmdOK"}) {
        codeDialog(QStringLiteral("Tasting"), QStringLiteral("Menu tasting"), QString(), "cmdOK");
        modals.expect(QStringLiteral("frmSystemCodes"), [&](QWidget *w) {
            testkit::click(w, QStringLiteral("cmdAdd"));
            testkit::click(w, QString::fromLatin1(button));
        });
        // The menu entry is found by its TaskType tag in the mnuSystemConfig band, and clicking it
        // opens the list dialog through the main window.
        for (BarTool *entry : bar()->band(QStringLiteral("mnuSystemConfig"))->tools()) {
            if (entry->tag() == QLatin1String("TaskType"))
                window->ToolClick(entry);
        }
        // Only after Cancel can the database be compared with the snapshot. After OK the main
        // window has saved.
        if (QLatin1String(button) == QLatin1String("cmdCancel")) {
            EXPECT_EQ(storedCodes(), before);
        }
    }
    EXPECT_TRUE(storedCodes().contains(QStringLiteral("Tasting=Menu tasting")));
    // Exactly one row more: the cancelled pass wrote nothing.
    EXPECT_EQ(storedCodes().size(), before.size() + 1);
}

}  // namespace
