// The search dialog by its control names, over the stored event search.
#include "OutputFixture.h"

#include "ftora700/clsSearch.h"
#include "output/frmSearch.h"
#include "platform/controls/ColumnList.h"
#include "platform/controls/MaskEdit.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace vb;

namespace {

// Loads the stored search "A" into a new shared object before each test, so each dialog run edits
// and fills the same object.
class SearchDialogTest : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        search = std::make_shared<clsSearch>();
        search->Load(QStringLiteral("A"));
    }
    // Runs the dialog with the hook; its result.
    int run(const std::function<void(QWidget *)> &hook)
    {
        // The hook runs once frmSearch is shown modally; it drives the controls and must close the
        // dialog itself.
        modals.expect(QStringLiteral("frmSearch"), hook);
        // The form is deleted when run returns, after DoModal has finished.
        std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmSearch")));
        auto *d = modForms::As<clsIObjectDialog<clsSearch>>(w.get());
        d->SetObject(search);
        // The tests read 1 as OK and 2 as Cancel.
        return d->DoModal();
    }
    static void chooseField(QWidget *w, const char *fieldName)
    {
        auto *list = testkit::find<ColumnList>(w, QStringLiteral("alstFields"));
        // Finds the row whose first column holds the field name; a name not listed gives −1, which
        // is passed on as the index.
        list->SetListIndex(list->FindRow(0, QString::fromLatin1(fieldName)));
    }
    static MaskEdit *box(QWidget *w, const char *name) { return testkit::find<MaskEdit>(w, QString::fromLatin1(name)); }

    std::shared_ptr<clsSearch> search;
};

TEST_F(SearchDialogTest, TheKeyFieldIsNotListedAndTheSecondBoxServesOnlyBetween)
{
    const int result = run([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Search - Events"));
        auto *list = testkit::find<ColumnList>(w, QStringLiteral("alstFields"));
        // Fourteen fields are listed and the key field EventNum is not among them.
        EXPECT_EQ(list->ListCount(), 14);
        EXPECT_EQ(list->FindRow(0, QStringLiteral("EventNum")), -1);
        EXPECT_EQ(list->ListIndex(), 0);
        EXPECT_EQ(list->Text(), QStringLiteral("Event Date"));
        EXPECT_TRUE(testkit::find<QRadioButton>(w, QStringLiteral("optEqual"))->isChecked());
        MaskEdit *second = box(w, "amskValue2");
        EXPECT_FALSE(second->isEnabled());
        // While disabled, the second box is painted gray and has no mask.
        EXPECT_EQ(second->lineEdit()->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(box(w, "amskValue1")->Mask(), QStringLiteral("##/##/####"));
        EXPECT_EQ(second->Mask(), QString());

        testkit::click(w, QStringLiteral("optBetween"));
        EXPECT_TRUE(second->isEnabled());
        EXPECT_EQ(second->lineEdit()->palette().color(QPalette::Base), w->palette().color(QPalette::Base));
        // Choosing Between enables the second box with the normal base colour and gives it the
        // first box's mask.
        EXPECT_EQ(second->Mask(), QStringLiteral("##/##/####"));
        chooseField(w, "EmployeeID");
        EXPECT_EQ(box(w, "amskValue1")->Mask(), QStringLiteral("AAA"));
        // A field's mask is applied to both boxes, here "AAA" for EmployeeID.
        EXPECT_EQ(second->Mask(), QStringLiteral("AAA"));
        chooseField(w, "EventName");
        EXPECT_EQ(second->Mask(), QString());
        // Text left in the second box under Between, to show it is dropped once Equal To is chosen
        // again.
        second->SetText(QStringLiteral("typed while Between"));

        // Back to Equal To: the second value is passed empty whatever the box holds.
        testkit::click(w, QStringLiteral("optEqual"));
        EXPECT_FALSE(second->isEnabled());
        box(w, "amskValue1")->SetText(QStringLiteral("Harbour Gala"));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(search->Field()->FieldName(), QStringLiteral("EventName"));
    // Operator 1 is Equal To; the second value is null despite the typed text, and only the gala
    // matches its name.
    EXPECT_EQ(search->Operator(), 1);
    EXPECT_EQ(search->Value1().toString(), QStringLiteral("Harbour Gala"));
    EXPECT_TRUE(search->Value2().isNull());
    EXPECT_EQ(search->Results(), QVariantList({eventNums.at(0)}));
}

TEST_F(SearchDialogTest, ADateFindsThatDaysEventsAndBetweenTakesBothValues)
{
    EXPECT_EQ(run([](QWidget *w) {
                  chooseField(w, "EventDate");
                  // The gala's date, stored as 2003-03-07 at midnight.
                  box(w, "amskValue1")->SetText(QStringLiteral("03/07/2003"));
                  testkit::click(w, QStringLiteral("cmdOK"));
              }),
              1);
    EXPECT_EQ(search->Results(), QVariantList({eventNums.at(0)}));
    EXPECT_EQ(run([](QWidget *w) {
                  testkit::click(w, QStringLiteral("optBetween"));
                  box(w, "amskValue1")->SetText(QStringLiteral("03/01/2003"));
                  box(w, "amskValue2")->SetText(QStringLiteral("03/31/2003"));
                  testkit::click(w, QStringLiteral("cmdOK"));
              }),
              1);
    // Operator 7 is Between; the gala on 3/7 and the breakfast on 3/9 both fall within March.
    EXPECT_EQ(search->Operator(), 7);
    EXPECT_EQ(search->Results(), QVariantList({eventNums.at(0), eventNums.at(1)}));
}

TEST_F(SearchDialogTest, AValueThatDoesNotConvertShowsTheSentenceAndTheDialogStaysOpen)
{
    // A number field stored without an input mask takes any typing.
    db().execute(
        QStringLiteral("UPDATE FilterFields SET EntryMask = '' WHERE SourceID = 1 AND FieldName = 'GtyCount'"));
    // Reloaded so the dialog uses the cleared mask.
    search->Load(QStringLiteral("A"));
    // Both messages are expected in this order, once each.
    boxes.expect(QStringLiteral("Guarantee Count must be a whole number; \"abc\" is not one."));
    boxes.expect(QStringLiteral("Please enter both values to search Event Date between."));
    const int result = run([](QWidget *w) {
        chooseField(w, "GtyCount");
        EXPECT_EQ(box(w, "amskValue1")->Mask(), QString());
        box(w, "amskValue1")->SetText(QStringLiteral("abc"));
        testkit::click(w, QStringLiteral("cmdOK"));
        // A value that cannot be converted leaves the dialog open.
        EXPECT_TRUE(w->isVisible());
        // A date box with only its prompts is no value.
        chooseField(w, "EventDate");
        testkit::click(w, QStringLiteral("optBetween"));
        // Only the first box is filled; the second holds nothing but its mask prompts.
        box(w, "amskValue1")->SetText(QStringLiteral("03/01/2003"));
        testkit::click(w, QStringLiteral("cmdOK"));
        EXPECT_TRUE(w->isVisible());
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    // Cancel returns 2 and no search is run, so there are no results.
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(search->Results().isEmpty());
}

}  // namespace
