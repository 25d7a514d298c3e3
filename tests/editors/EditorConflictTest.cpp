// A record editor when another program stored the record after it was opened.

#include "EditorFixture.h"

#include "dao/Database.h"
#include "editors/frmEmployee.h"
#include "ftora700/clsEmployee.h"
#include "platform/ui/MessageBox.h"

#include <QLineEdit>

namespace {

using testkit::click;
using testkit::find;

// Short alias for the fixture's conflict message, which both expected boxes below contain.
const QString &kChanged = kChangedMeanwhile;

// Empty subclass so these cases report under their own suite name while using EditorTest's setup.
class EditorConflictTest : public EditorTest {};

}  // namespace

TEST_F(EditorConflictTest, SaveAndCloseKeepsTheWindowAndTheValuesUntilTheUserReloads)
{
    // The record is stored through one object and read back into another, so the editor starts
    // from a clean loaded copy.
    auto stored = std::make_shared<clsEmployee>();
    stored->Name()->setFullName(QStringLiteral("Ann Lee"));
    stored->setPosition(QStringLiteral("Chef"));
    stored->ApplyEdit();
    auto employee = std::make_shared<clsEmployee>();
    employee->Load(stored->EmployeeNum());

    // Answered No at the first save: as the checks after that click show, the window stays open
    // with the typed values and the object stays dirty.
    boxes.expectContaining(kChanged + QStringLiteral(" Your changes to this employee were not saved."))
        .buttons(vb::vbYesNo)
        .icon(vb::vbExclamation)
        .answer(vb::vbNo);
    // Answered Yes at the second save, which reloads the stored record.
    boxes.expectContaining(kChanged).answer(vb::vbYes);
    const int result = edit(QStringLiteral("frmEmployee"), employee, [&](QWidget *w) {
        testkit::into(w, "txtPosition", QStringLiteral("Head Chef"));
        // A separate connection changes the stored position after the editor loaded it, so the
        // next save meets a conflict.
        otherProgram(folders.programFile(QStringLiteral("ftora700.mdb")),
                     QStringLiteral("UPDATE Employees SET Position = 'Sous Chef'"));
        click(w, QStringLiteral("mnuFileSaveClose"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtPosition"))->text(), QStringLiteral("Head Chef"));
        EXPECT_TRUE(employee->IsDirty());
        click(w, QStringLiteral("mnuFileSaveClose"));
        // Reloaded: the stored position shows, and the edit is open again.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtPosition"))->text(), QStringLiteral("Sous Chef"));
        EXPECT_FALSE(employee->IsDirty());
        testkit::into(w, "txtDepartment", QStringLiteral("Kitchen"));
        click(w, QStringLiteral("mnuFileSaveClose"));
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(result, 1);
    // Head Chef is gone: the reload replaced it, and only the department typed afterwards was
    // saved.
    EXPECT_EQ(db(QStringLiteral("SELECT Position || '|' || Department FROM Employees")), "Sous Chef|Kitchen");
}
