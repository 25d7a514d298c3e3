// Tab goes through every editor and dialog of this library in reading order, on every page.
#include "EditorFixture.h"

#include "dao/Database.h"
#include "ftora700/Session.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsContact.h"
#include "ftora700/clsEmployee.h"
#include "ftora700/clsItem.h"
#include "ftora700/clsName.h"
#include "ftora700/clsTask.h"
#include "ftora700/clsVenue.h"

namespace {

class TabOrderTest : public EditorTest {
protected:
    // Opens the named editor on object, records its tab order and the faults found on every page,
    // then closes through mnuFileCloseNoSave so nothing is saved. The second callback passes a
    // non-empty category to the editor through clsICategoryEditor. The faults are both checked
    // here and returned.
    template <class T>
    QStringList faultsOf(const char *form, std::shared_ptr<T> object, const QString &category = {})
    {
        QStringList faults;
        QStringList order;
        edit(
            QString::fromLatin1(form), std::move(object),
            [&](QWidget *w) {
                order = testkit::tabOrder(w);
                faults = tabOrderFaultsOnEveryPage(w);
                testkit::click(w, QStringLiteral("mnuFileCloseNoSave"));
            },
            [&](QWidget *w) {
                if (!category.isEmpty())
                    modForms::As<clsICategoryEditor>(w)->setCategory(category);
            });
        // Requiring more than three tab stops keeps a nearly empty tab chain from passing with no
        // faults.
        EXPECT_GT(order.size(), 3) << form;
        EXPECT_TRUE(faults.isEmpty()) << form << ": " << faults.join(QStringLiteral(", ")).toStdString();
        return faults;
    }
};

TEST_F(TabOrderTest, EveryRecordEditorTabsInReadingOrder)
{
    faultsOf("frmEmployee", std::make_shared<clsEmployee>());
    faultsOf("frmAccount", std::make_shared<clsAccount>());
    faultsOf("frmContact", std::make_shared<clsContact>());
    faultsOf("frmVenue", std::make_shared<clsVenue>());
    faultsOf("frmTask", std::make_shared<clsTask>());
    // frmItem is opened with category key a1, so a matching row is inserted directly first.
    ftora::database().execute(
        QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES ('a', 'a1', 'Appetizers')"));
    faultsOf("frmItem", std::make_shared<clsItem>(), QStringLiteral("a1"));
}

TEST_F(TabOrderTest, TheNameAndAddressDialogsTabInReadingOrder)
{
    struct Case {
        const char *form;
        // Wraps edit so the loop can treat both dialogs alike. The count it returns is ignored.
        std::function<int(const std::function<void(QWidget *)> &)> open;
    };
    const Case cases[] = {
        {"frmNameDetails",
         [this](const auto &user) {
             return edit(QStringLiteral("frmNameDetails"), std::make_shared<clsName>(), user);
         }},
        {"frmAddressDetails",
         [this](const auto &user) {
             return edit(QStringLiteral("frmAddressDetails"), std::make_shared<clsAddress>(), user);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        QStringList faults;
        c.open([&](QWidget *w) {
            // Only the page the dialog opens on is checked here, unlike faultsOf, which checks
            // every page.
            faults = testkit::tabOrderFaults(w);
            testkit::click(w, QStringLiteral("cmdCancel"));
        });
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(", ")).toStdString();
    }
}

}  // namespace
