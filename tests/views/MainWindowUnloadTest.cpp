// Leaving the program with a list view open keeps its column layout and its options.
#include "tests/views/ViewsFixture.h"

#include "platform/controls/IndexTab.h"
#include "shell/frmMain.h"
#include "views/RegisterViews.h"
#include "views/frmContacts.h"

#include <QFile>
#include <QPointer>

namespace {

// Stands in for the home form registered as frmLogo and only shows itself when displayed.
class QuietHome : public QWidget, public clsIChildForm {
public:
    using QWidget::QWidget;
    void Display(ViewHost *) override { show(); }
};

class MainWindowUnloadTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        views::RegisterForms();
        // Tips are turned off so no tip window opens when the main window loads.
        modCommon::g_objApp->Options()->setShowTips(0);
        modForms::RegisterForm(QStringLiteral("frmLogo"),
                               [](QWidget *parent) -> QWidget * { return new QuietHome(parent); });
    }
    void TearDown() override
    {
        // window is a QPointer, so it is null once the window has deleted itself, and deleting
        // null does nothing.
        delete window.data();
        // Deferred deletes run now, so no widget outlives the teardown of the shared fixture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        modForms::UnregisterForm(QStringLiteral("frmLogo"));
        ViewsTest::TearDown();
    }
    QPointer<frmMain> window;
};

TEST_F(MainWindowUnloadTest, ExitAndTheCloseBoxUnloadTheOpenView)
{
    const std::pair<const char *, std::function<void(frmMain *)>> ways[] = {
        {"File > Exit", [](frmMain *w) { w->ClickTool(QStringLiteral("Exit")); }},
        {"close box", [](frmMain *w) { w->close(); }},
    };
    // Each way stores the next tab, 4 then 5, so a value left by the first way cannot satisfy the
    // second.
    int tab = 3;
    for (const auto &[way, leave] : ways) {
        SCOPED_TRACE(way);
        // The layout file is removed first, so its existence afterwards proves this way saved it.
        QFile::remove(layoutPath(QStringLiteral("contacts.glo")));
        window = new frmMain;
        window->Load();
        window->ShowChild(QStringLiteral("frmContacts"));
        auto *view = window->findChild<frmContacts *>(QStringLiteral("frmContacts"));
        ASSERT_NE(view, nullptr);
        testkit::clickTab(view, QStringLiteral("vstabFilter"), ++tab);
        leave(window);
        // Nothing deferred runs after the program's last window closed.
        EXPECT_TRUE(QFile::exists(layoutPath(QStringLiteral("contacts.glo"))));
        EXPECT_EQ(
            modCommon::GetRegistryEntry(QStringLiteral("Options\\Contacts"), QStringLiteral("CurrentTab")).toInt(),
            tab);
        delete window.data();
    }
}

}  // namespace
