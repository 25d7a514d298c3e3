/*
 * Tests okCancelRow, which adds OK and Cancel buttons to a dialog and returns them together with
 * their layout. The Dialog helper lays out a plain edit, an edit that takes Escape and the row in
 * either orientation, and counts Cancel clicks and QDialog rejects. This lets captions, placement,
 * the default button and keyboard handling be checked on a dialog that is shown.
 */
#include "platform/ui/OkCancelRow.h"
#include "tests/support/TestKit.h"

#include <QBoxLayout>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Takes Escape itself, as an open cell editor does.
class EscapeEatingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Accepting Escape keeps the key from going on to the dialog; every other key goes to
    // QLineEdit as usual.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            ++escapes;
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

public:
    int escapes = 0;
};

struct Dialog {
    QDialog dialog;
    // Members are built in declaration order, so the dialog exists before the edits that take it
    // as their parent.
    QLineEdit *edit = new QLineEdit(&dialog);
    EscapeEatingEdit *eating = new EscapeEatingEdit(&dialog);
    ui::OkCancelRow row;
    int cancels = 0;
    int rejects = 0;

    // The row is built in the initialiser, before the body puts it into a layout: a horizontal row
    // goes below the edits in a vertical layout, and a vertical row goes beside them.
    explicit Dialog(Qt::Orientation orientation = Qt::Horizontal) : row(ui::okCancelRow(&dialog, orientation))
    {
        auto *layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout *>(new QVBoxLayout(&dialog))
                                                     : static_cast<QBoxLayout *>(new QHBoxLayout(&dialog));
        layout->addWidget(edit);
        layout->addWidget(eating);
        layout->addLayout(row.layout);
        QObject::connect(row.cancel, &QPushButton::clicked, &dialog, [this] { ++cancels; });
        QObject::connect(&dialog, &QDialog::rejected, &dialog, [this] { ++rejects; });
        // A fixed size and showing the dialog give the geometry checks real positions.
        dialog.resize(400, 300);
        dialog.show();
    }
};

TEST(OkCancelRow, CaptionsNamesAndDefaultButton)
{
    Dialog d;
    EXPECT_EQ(d.row.ok->text(), QStringLiteral("&OK"));
    EXPECT_EQ(d.row.cancel->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(d.dialog.findChild<QPushButton *>(QStringLiteral("cmdOK")), d.row.ok);
    EXPECT_EQ(d.dialog.findChild<QPushButton *>(QStringLiteral("cmdCancel")), d.row.cancel);
    // OK is the default button, which is what lets Return in an edit click it.
    EXPECT_TRUE(d.row.ok->isDefault());
    EXPECT_FALSE(d.row.cancel->isDefault());
}

TEST(OkCancelRow, OKStandsLeftOfCancelFlushRightOrAboveCancelAtTheTop)
{
    Dialog row(Qt::Horizontal);
    EXPECT_LT(row.row.ok->geometry().right(), row.row.cancel->geometry().left());
    EXPECT_EQ(row.row.ok->geometry().top(), row.row.cancel->geometry().top());
    // Flush right: OK starts past the middle of the 400-pixel dialog, beyond x = 200.
    EXPECT_GT(row.row.ok->geometry().left(), row.dialog.width() / 2);

    Dialog column(Qt::Vertical);
    EXPECT_LT(column.row.ok->geometry().bottom(), column.row.cancel->geometry().top());
    EXPECT_EQ(column.row.ok->geometry().left(), column.row.cancel->geometry().left());
    // At the top: Cancel ends above y = 150, the middle of the 300-pixel dialog.
    EXPECT_LT(column.row.cancel->geometry().bottom(), column.dialog.height() / 2);
}

TEST(OkCancelRow, EscapeClicksCancelUnlessAControlTakesItOrCancelIsOff)
{
    struct Case {
        const char *what;
        bool intoEatingEdit;
        bool cancelEnabled;
        int cancels;
        int eaten;
    };
    const Case cases[] = {
        {"from a text box", false, true, 1, 0},
        {"taken by the control", true, true, 0, 1},
        {"with Cancel disabled", false, false, 0, 0},
    };
    // Each case gets a fresh dialog, so every count starts at zero.
    for (const Case &c : cases) {
        Dialog d;
        d.row.cancel->setEnabled(c.cancelEnabled);
        // The edit that takes Escape keeps it. From the plain edit, Escape reaches the dialog,
        // which clicks Cancel only while Cancel is enabled.
        QTest::keyClick(c.intoEatingEdit ? static_cast<QWidget *>(d.eating) : d.edit, Qt::Key_Escape);
        EXPECT_EQ(d.cancels, c.cancels) << c.what;
        EXPECT_EQ(d.eating->escapes, c.eaten) << c.what;
        // QDialog's own Escape (reject) never runs: the dialog's cancel step decides.
        EXPECT_EQ(d.rejects, 0) << c.what;
        // The dialog stays open in every case: the Cancel click is only counted, and nothing
        // connected here closes the dialog.
        EXPECT_TRUE(d.dialog.isVisible()) << c.what;
    }
}

TEST(OkCancelRow, EnterClicksOK)
{
    Dialog d;
    int oks = 0;
    QObject::connect(d.row.ok, &QPushButton::clicked, &d.dialog, [&] { ++oks; });
    QTest::keyClick(d.edit, Qt::Key_Return);
    // Return clicks OK once and leaves Cancel alone.
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(d.cancels, 0);
}

}  // namespace
