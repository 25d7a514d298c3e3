/*
 * Tests runModal, which shows a window modally and returns the result set through endModal or
 * setModalResult. Under the fixture, each run is given to a scripted hook registered by object
 * name instead of a real event loop; the hooks are used in order, and a nested run takes its own.
 * Without the fixture, a real loop runs until the window is hidden or destroyed. A run that ends
 * with no result set gives 2, and the journal records each opening and closing.
 */
#include "platform/ui/ModalRunner.h"
#include "tests/support/TestKit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A small dialog in the system's manner: OK stores the text and gives 1, Cancel gives 2.
class frmAsk : public QWidget {
public:
    // Gives the controls the names that the tests use to look them up; the line edit keeps at most
    // five characters.
    frmAsk()
    {
        setObjectName(QStringLiteral("frmAsk"));
        txtName = new QLineEdit(this);
        txtName->setObjectName(QStringLiteral("txtName"));
        txtName->setMaxLength(5);
        cmdOK = new QPushButton(QStringLiteral("&OK"), this);
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
        cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(txtName);
        layout->addWidget(cmdOK);
        layout->addWidget(cmdCancel);
        // OK stores the text before it ends the run with 1, so name() is already set when runModal
        // returns.
        QObject::connect(cmdOK, &QPushButton::clicked, this, [this] {
            m_name = txtName->text();
            ui::endModal(this, 1);
        });
        QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { ui::endModal(this, 2); });
    }
    // What OK took from the box.
    QString name() const { return m_name; }

private:
    QLineEdit *txtName;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QString m_name;
};

class ModalRunnerTest : public testkit::AppTest {};

TEST_F(ModalRunnerTest, HookFillsControlsByNameAndPressesOK)
{
    frmAsk form;
    // The hook receives the form already visible and acts as the user, finding controls by name.
    modals.expect(QStringLiteral("frmAsk"), [](QWidget *w) {
        EXPECT_TRUE(w->isVisible());
        testkit::setText(w, QStringLiteral("txtName"), QStringLiteral("Catering"));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(ui::runModal(&form), 1);
    EXPECT_EQ(form.name(), QStringLiteral("Cater"));  // typed into a 5-character box
    // The run hides the form again when it ends.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(modals.opened(), QStringList{QStringLiteral("frmAsk")});
}

TEST_F(ModalRunnerTest, WindowLeftOpenByTheHookCountsAsCancelled)
{
    frmAsk form;
    // A hook that does nothing leaves the window open; the run then gives 2 and hides the window.
    modals.expect(QStringLiteral("frmAsk"), [](QWidget *) {});
    EXPECT_EQ(ui::runModal(&form), 2);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ModalRunnerTest, EachRunStartsCancelled)
{
    frmAsk form;
    modals.expect(QStringLiteral("frmAsk"), [](QWidget *w) { testkit::click(w, QStringLiteral("cmdOK")); });
    modals.expect(QStringLiteral("frmAsk"), [](QWidget *w) { w->close(); });
    // The first run's 1 does not carry into the second: closing the window without a result gives
    // 2.
    EXPECT_EQ(ui::runModal(&form), 1);
    EXPECT_EQ(ui::runModal(&form), 2);
}

TEST_F(ModalRunnerTest, DialogAcceptGivesOneAndRejectTwo)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgPlain"));
    // A QDialog needs no endModal: accept maps to 1 and reject to 2.
    modals.expect(QStringLiteral("dlgPlain"), [](QWidget *w) { static_cast<QDialog *>(w)->accept(); });
    modals.expect(QStringLiteral("dlgPlain"), [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    EXPECT_EQ(ui::runModal(&dialog), 1);
    EXPECT_EQ(ui::runModal(&dialog), 2);
}

TEST_F(ModalRunnerTest, NestedModalWindowsRunTheirOwnHooks)
{
    frmAsk outer;
    frmAsk inner;
    inner.setObjectName(QStringLiteral("frmInner"));
    // The outer hook runs the inner form modally before it clicks OK, so frmInner's hook is used
    // inside frmAsk's run and both names are recorded in the order they opened.
    modals.expect(QStringLiteral("frmAsk"), [&inner](QWidget *w) {
        EXPECT_EQ(ui::runModal(&inner), 1);
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    modals.expect(QStringLiteral("frmInner"), [](QWidget *w) { testkit::click(w, QStringLiteral("cmdOK")); });
    EXPECT_EQ(ui::runModal(&outer), 1);
    EXPECT_EQ(modals.opened(), (QStringList{QStringLiteral("frmAsk"), QStringLiteral("frmInner")}));
}

TEST_F(ModalRunnerTest, JournalRecordsOpeningAndClosing)
{
    const QString path = folders.root() + QStringLiteral("/journal.jsonl");
    testkit::ScopedEnv journal("FEASTORA_UI_JOURNAL", path);
    frmAsk form;
    modals.expect(QStringLiteral("frmAsk"), [](QWidget *w) { testkit::click(w, QStringLiteral("cmdOK")); });
    ui::runModal(&form);
    // trimmed drops the final newline, so the split gives exactly the opened and closed lines.
    const QList<QByteArray> lines = testkit::TempFolders::readFile(path).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject opened = QJsonDocument::fromJson(lines.at(0)).object();
    const QJsonObject closed = QJsonDocument::fromJson(lines.at(1)).object();
    EXPECT_EQ(opened.value(QLatin1String("type")).toString(), QLatin1String("modal"));
    EXPECT_EQ(opened.value(QLatin1String("event")).toString(), QLatin1String("opened"));
    EXPECT_EQ(opened.value(QLatin1String("window")).toString(), QLatin1String("frmAsk"));
    EXPECT_EQ(closed.value(QLatin1String("event")).toString(), QLatin1String("closed"));
    EXPECT_EQ(closed.value(QLatin1String("result")).toInt(), 1);
}

// Without hooks the window runs in a real event loop until it is hidden.
TEST(ModalRunnerLoop, RealLoopEndsWhenTheWindowIsHidden)
{
    frmAsk form;
    // Queued for the loop that runModal enters; it finds the form visible and application-modal,
    // then ends the run by clicking OK.
    QTimer::singleShot(0, &form, [&form] {
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.windowModality(), Qt::ApplicationModal);
        testkit::setText(&form, QStringLiteral("txtName"), QStringLiteral("ok"));
        testkit::click(&form, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(ui::runModal(&form), 1);
    EXPECT_EQ(form.name(), QStringLiteral("ok"));
    // The run sets the modality back to non-modal afterwards.
    EXPECT_EQ(form.windowModality(), Qt::NonModal);
}

TEST(ModalRunnerLoop, RealLoopEndsWhenTheWindowIsDestroyed)
{
    auto *form = new frmAsk;
    // Deleting the form while its loop runs ends the run with 2.
    QTimer::singleShot(0, form, [form] { delete form; });
    EXPECT_EQ(ui::runModal(form), 2);
}

TEST(ModalRunnerLoop, WindowThatDeletesItselfOnCloseKeepsItsResult)
{
    auto *form = new frmAsk;
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmAsk> alive(form);
    QTimer::singleShot(0, form, [form] {
        // The result is set before close, because WA_DeleteOnClose makes close schedule the form's
        // deletion; runModal still returns 1.
        ui::setModalResult(form, 1);
        form->close();
    });
    EXPECT_EQ(ui::runModal(form), 1);
    // Deferred deletes run only when those posted events are sent, so this processes the deletion
    // scheduled by close and then confirms that the form is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(ModalRunnerLoop, RegisteredHookRunsInsteadOfTheLoop)
{
    frmAsk form;
    // A hook registered directly, without the fixture, replaces the real loop for that name;
    // setting an empty function afterwards removes it.
    ui::setModalHook(QStringLiteral("frmAsk"), [](QWidget *w) { ui::endModal(w, 1); });
    EXPECT_EQ(ui::runModal(&form), 1);
    ui::setModalHook(QStringLiteral("frmAsk"), {});
}

}  // namespace
