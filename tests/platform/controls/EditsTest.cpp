/*
 * Tests for the masked, date/time, number and check edit controls, driving each widget both
 * through its program setters and through simulated keys and clicks, then reading back its text,
 * value and the number of Change (or Click) signals. A rule checked throughout is whether a write
 * notifies. MaskEdit and CheckEdit notify on any real change, whoever makes it. The DateTimeEdit
 * and NumberEdit spies record nothing from program writes, only from user entry. The number-typing
 * test swaps the message box for a recording hook and clears it at the end, so no later test sees
 * the hook.
 */
#include "platform/controls/CheckEdit.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Shared phone mask. "#" places take digits only, and every other character is a literal. The five
// extension places let a value longer than ten digits spill past the phone number.
const QString kPhoneMask = QStringLiteral("(###) ###-#### ext #####");

TEST(MaskEdit, ValueIsLaidIntoTheMaskAndReadBackWithoutLiterals)
{
    // One case: the mask and prompt are set before the value. shown is the expected Text() with
    // literals and prompt characters. clip is the expected ClipText(), with literals and unfilled
    // places dropped.
    struct Case {
        QString mask;
        QString prompt;
        QString value;
        QString shown;
        QString clip;
    };
    // Worked examples: twelve digits fill the ten phone places and then two of the five extension
    // places, giving "12___". ">" upper-cases what follows it. "\\#" makes "#" a literal. An empty
    // mask passes text through unchanged. An empty prompt shows unfilled places as spaces.
    const Case cases[] = {
        {kPhoneMask, QStringLiteral("_"), QStringLiteral("5551234567"), QStringLiteral("(555) 123-4567 ext _____"),
         QStringLiteral("5551234567")},
        {kPhoneMask, QStringLiteral("_"), QStringLiteral("555123456712"), QStringLiteral("(555) 123-4567 ext 12___"),
         QStringLiteral("555123456712")},
        {QStringLiteral("(###) ###-####"), QString(), QStringLiteral("5551234567"), QStringLiteral("(555) 123-4567"),
         QStringLiteral("5551234567")},
        {QStringLiteral("###-##-####"), QStringLiteral("_"), QStringLiteral("123456789"), QStringLiteral("123-45-6789"),
         QStringLiteral("123456789")},
        {QStringLiteral("AAA"), QStringLiteral("_"), QStringLiteral("a1"), QStringLiteral("a1_"), QStringLiteral("a1")},
        {QStringLiteral(">AAA"), QStringLiteral("_"), QStringLiteral("ab"), QStringLiteral("AB_"),
         QStringLiteral("AB")},
        // Characters a place does not take are skipped.
        {QStringLiteral("###"), QStringLiteral("_"), QStringLiteral("1x2"), QStringLiteral("12_"),
         QStringLiteral("12")},
        {QStringLiteral("\\##"), QStringLiteral("_"), QStringLiteral("7"), QStringLiteral("#7"), QStringLiteral("7")},
        {QString(), QStringLiteral("_"), QStringLiteral("free text"), QStringLiteral("free text"),
         QStringLiteral("free text")},
        {kPhoneMask, QString(), QString(), QStringLiteral("(   )    -     ext      "), QString()},
    };
    // Each case gets a fresh edit, so no mask, prompt or value carries over from the case before.
    for (const Case &c : cases) {
        MaskEdit edit;
        edit.SetMask(c.mask);
        edit.SetPromptChar(c.prompt);
        edit.SetValue(c.value);
        // The mask and value are streamed into the failure message so a failing case can be
        // identified.
        EXPECT_EQ(edit.Text(), c.shown) << c.mask.toStdString() << " / " << c.value.toStdString();
        EXPECT_EQ(edit.ClipText(), c.clip) << c.mask.toStdString();
    }
}

// SetText takes either the fully shaped text, whose literals and prompts are dropped, or bare
// characters, which are laid into the places just as SetValue lays them.
TEST(MaskEdit, ShapedTextTakesItsPlaces)
{
    MaskEdit edit;
    edit.SetMask(kPhoneMask);
    edit.SetText(QStringLiteral("(555) 123-4567 ext _____"));
    EXPECT_EQ(edit.ClipText(), QStringLiteral("5551234567"));
    edit.SetText(QStringLiteral("5559876543"));
    EXPECT_EQ(edit.Text(), QStringLiteral("(555) 987-6543 ext _____"));
}

// Typing starts with the caret on the "(" literal, which is skipped. Each accepted digit raises
// one Change, so the ten digits give ten. Backspace then removes the last filled digit and raises
// the eleventh Change.
TEST(MaskEdit, TypingFillsPlacesSkipsLiteralsAndRefusesWrongCharacters)
{
    MaskEdit edit;
    edit.SetMask(kPhoneMask);
    edit.show();
    QSignalSpy change(&edit, &MaskEdit::Change);
    edit.lineEdit()->setCursorPosition(0);
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("55x51234567"));
    EXPECT_EQ(edit.Text(), QStringLiteral("(555) 123-4567 ext _____"));
    EXPECT_EQ(edit.ClipText(), QStringLiteral("5551234567"));
    EXPECT_EQ(change.count(), 10);  // the refused "x" changed nothing

    QTest::keyClick(edit.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(edit.ClipText(), QStringLiteral("555123456"));
    EXPECT_EQ(change.count(), 11);

    // Display only: typing changes nothing.
    edit.SetReadOnly(true);
    // Once read-only, the typed 9 is refused and raises no Change.
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("9"));
    EXPECT_EQ(edit.ClipText(), QStringLiteral("555123456"));
    EXPECT_EQ(change.count(), 11);
}

// A click into the empty part of a masked box puts the caret on the first empty place after
// what is filled, so that what is typed next lands there instead of being refused at the end
// or leaving blanks in front of it. A click into the filled part keeps its place.
TEST(MaskEdit, AClickIntoTheEmptyPartStartsTypingAfterWhatIsFilled)
{
    // Three click spots: just inside the left edge, three quarters across the current text (inside
    // its unfilled part), and 4 pixels short of the right end of a 400-wide box, past all the
    // text.
    enum Where {
        LeftEdge,
        InTheBlanks,
        RightEnd
    };
    // Worked example: with "555123" filled, a click at the right end followed by typing "4567"
    // gives all ten digits instead of a refusal at the end. A click at the left edge puts the
    // caret before the first 5, so the typed 9 replaces it and gives "955123".
    const struct {
        const char *mask, *value;
        Where where;
        const char *typed, *clip;
    } cases[] = {
        {"AAAAAAAAAA", "", RightEnd, "HARBOR", "HARBOR"},
        {"AAAAAAAAAA", "", InTheBlanks, "HARBOR", "HARBOR"},
        {"(###) ###-#### ext #####", "555123", RightEnd, "4567", "5551234567"},
        {"(###) ###-#### ext #####", "555123", InTheBlanks, "4567", "5551234567"},
        {"(###) ###-#### ext #####", "5551234567", RightEnd, "12", "555123456712"},
        {"(###) ###-#### ext #####", "555123", LeftEdge, "9", "955123"},
    };
    for (const auto &c : cases) {
        // Failures are labelled with the mask, the value and the click spot as its enum number.
        SCOPED_TRACE(std::string(c.mask) + " / " + c.value + " / " + std::to_string(c.where));
        MaskEdit edit;
        edit.SetMask(QString::fromLatin1(c.mask));
        edit.SetValue(QString::fromLatin1(c.value));
        // The width of 400 leaves room past the text, so the right-end click lands beyond it.
        edit.resize(400, edit.sizeHint().height());
        edit.show();
        QLineEdit *line = edit.lineEdit();
        const QFontMetrics fm(line->font());
        const int y = line->height() / 2;
        QPoint at;
        switch (c.where) {
        case LeftEdge:
            at = {3, y};
            break;
        case InTheBlanks:
            // The x position is 4 pixels in plus three quarters of the rendered text width,
            // measured with the line edit's own font.
            at = {4 + fm.horizontalAdvance(line->text()) * 3 / 4, y};
            break;
        case RightEnd:
            at = {line->width() - 4, y};
            break;
        }
        QTest::mouseClick(line, Qt::LeftButton, {}, at);
        QTest::keyClicks(line, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.ClipText(), QString::fromLatin1(c.clip)) << edit.Text().toStdString();
    }
}

// Setting the same value twice raises Change only once, and clearing raises it again, so the count
// is two. With no prompt set, the emptied places show "_".
TEST(MaskEdit, ProgramWritesNotifyToo)
{
    MaskEdit edit;
    edit.SetMask(QStringLiteral("(###) ###-####"));
    QSignalSpy change(&edit, &MaskEdit::Change);
    edit.SetValue(QStringLiteral("5551234567"));
    edit.SetValue(QStringLiteral("5551234567"));  // same value: no change
    edit.SetValue(QString());
    EXPECT_EQ(change.count(), 2);
    EXPECT_EQ(edit.Text(), QStringLiteral("(___) ___-____"));
}

// SetText returns whether the text was read as a value. An ISO date-time shows as month/day/year.
// Empty text is accepted and leaves the edit empty. Text that cannot be read returns false and
// leaves the empty text as it was.
TEST(DateTimeEdit, ProgramWritesShowFixedFormsAndRaiseNothing)
{
    DateTimeEdit date;
    QSignalSpy change(&date, &DateTimeEdit::Change);
    EXPECT_TRUE(date.SetText(QStringLiteral("2026-12-04 00:00:00")));
    EXPECT_EQ(date.Text(), QStringLiteral("12/4/2026"));
    EXPECT_TRUE(date.SetText(QString()));
    EXPECT_TRUE(date.IsEmpty());
    EXPECT_FALSE(date.SetText(QStringLiteral("not a date")));
    EXPECT_EQ(date.Text(), QString());

    DateTimeEdit time;
    // The "h:nn ap" format makes the edit a time kind, shown with lower-case am/pm. The 1899-12-30
    // date part is dropped.
    time.SetDisplayFormat(QStringLiteral("h:nn ap"));
    EXPECT_EQ(time.Kind(), DateTimeEdit::KindTime);
    EXPECT_TRUE(time.SetText(QStringLiteral("02:15 PM")));
    EXPECT_EQ(time.Text(), QStringLiteral("2:15 pm"));
    EXPECT_TRUE(time.SetText(QStringLiteral("1899-12-30 09:05:00")));
    EXPECT_EQ(time.Text(), QStringLiteral("9:05 am"));
    EXPECT_TRUE(time.SetText(time.Text()));  // its own text reads back
    EXPECT_EQ(time.Time(), QTime(9, 5));
    DateTimeEdit plainTime;
    // A time kind set without a format shows 14:05 in 12-hour form with upper-case "PM".
    plainTime.SetKind(DateTimeEdit::KindTime);
    plainTime.SetText(QStringLiteral("14:05"));
    EXPECT_EQ(plainTime.Text(), QStringLiteral("2:05 PM"));
    // The spy watches only date, and none of its program writes raised Change.
    EXPECT_EQ(change.count(), 0);
}

// The date is limited to the years 1990 to 2100. Each case selects all, erases, types and presses
// Enter. A date before the minimum and a date that cannot exist are both refused, and both the
// value and the shown text go back to the last date. Retyping that same date raises nothing.
// Emptying the box counts as a change.
TEST(DateTimeEdit, UserEntryNotifiesAndOutOfRangeIsRefused)
{
    DateTimeEdit date;
    date.SetMinDate(QDate(1990, 1, 1));
    date.SetMaxDate(QDate(2100, 12, 31));
    date.SetText(QStringLiteral("3/1/2026"));
    date.show();
    QSignalSpy change(&date, &DateTimeEdit::Change);

    struct Case {
        QString typed;
        QString after;
        int changes;
    };
    const Case cases[] = {
        {QStringLiteral("12/25/2026"), QStringLiteral("12/25/2026"), 1},
        {QStringLiteral("1/1/1989"), QStringLiteral("12/25/2026"), 1},  // before the minimum
        {QStringLiteral("31/31/2026"), QStringLiteral("12/25/2026"), 1},  // no date
        {QStringLiteral("12/25/2026"), QStringLiteral("12/25/2026"), 1},  // no change
        {QString(), QString(), 2},  // emptied by the user
    };
    for (const Case &c : cases) {
        date.lineEdit()->selectAll();
        QTest::keyClick(date.lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(date.lineEdit(), c.typed);
        QTest::keyClick(date.lineEdit(), Qt::Key_Return);
        EXPECT_EQ(date.Text(), c.after) << c.typed.toStdString();
        EXPECT_EQ(date.lineEdit()->text(), c.after) << c.typed.toStdString();
        EXPECT_EQ(change.count(), c.changes) << c.typed.toStdString();
    }
}

// Up steps 11:59 AM by one minute, carrying across noon to 12:00 PM, and raises Change as a user
// edit does.
TEST(DateTimeEdit, ArrowKeysStepTheValueAsUserChanges)
{
    DateTimeEdit time;
    time.SetKind(DateTimeEdit::KindTime);
    time.SetText(QStringLiteral("11:59 AM"));
    time.show();
    QSignalSpy change(&time, &DateTimeEdit::Change);
    QTest::keyClick(time.lineEdit(), Qt::Key_Up);
    EXPECT_EQ(time.Text(), QStringLiteral("12:00 PM"));
    EXPECT_EQ(change.count(), 1);
}

// CurrencyEdit shows a dollar sign, thousands separators, two decimals and negatives in
// parentheses. A value past the range returns false and keeps -12. Clear empties the box. The spy
// watches only money, and none of these writes notified.
TEST(NumberEdit, RangeDecimalsAndFormatsOfProgramWrites)
{
    CurrencyEdit money;
    money.SetRange(-1000000, 1000000);
    QSignalSpy change(&money, &NumberEdit::Change);
    EXPECT_TRUE(money.SetValue(Currency::fromString(QStringLiteral("1234.5"))));
    EXPECT_EQ(money.Text(), QStringLiteral("$1,234.50"));
    EXPECT_TRUE(money.SetValue(-12.0));
    EXPECT_EQ(money.Text(), QStringLiteral("($12.00)"));
    EXPECT_FALSE(money.SetValue(1000000.01));
    EXPECT_EQ(money.CurrencyValue(), Currency::fromDouble(-12.0));
    money.Clear();
    EXPECT_TRUE(money.IsEmpty());
    EXPECT_EQ(money.Text(), QString());

    DoubleEdit rate;
    // The "0.000" format shows three decimals without altering the stored 7.25.
    rate.SetDisplayFormat(QStringLiteral("0.000"));
    rate.SetRange(0, 100);
    rate.SetValue(7.25);
    EXPECT_EQ(rate.Text(), QStringLiteral("7.250"));
    EXPECT_EQ(rate.Value(), 7.25);

    LongEdit count;
    count.SetRange(0, 30000);
    EXPECT_TRUE(count.SetText(QStringLiteral("120")));
    EXPECT_EQ(count.LongValue(), 120);
    // Text beyond the maximum of 30000 is refused, and the value stays 120.
    EXPECT_FALSE(count.SetText(QStringLiteral("30001")));
    EXPECT_EQ(count.LongValue(), 120);
    EXPECT_EQ(change.count(), 0);
}

// A number typed is taken (Change) when the typing ends (Enter, leaving the box) or when no
// further digit could change it, never digit by digit; a key that would take it past the range
// is refused with a sentence naming the range, other refused keys without one.
TEST(NumberEdit, ATypedNumberIsTakenWhenTheTypingEndsAndAKeyPastTheRangeIsRefusedWithTheRange)
{
    // The hook records each message prompt and answers OK instead of showing a box.
    QStringList said;
    ui::setMessageBoxHook([&](const ui::MessageBoxRequest &request) {
        said << request.prompt;
        return int(vb::vbOK);
    });
    LongEdit count;
    count.SetRange(0, 30000);
    count.SetValue(5);
    count.show();
    count.lineEdit()->setFocus();
    QSignalSpy change(&count, &NumberEdit::Change);
    // Selecting all makes the typed "120" replace the 5. Until Enter, the value stays 5 and
    // nothing is raised.
    count.lineEdit()->selectAll();
    QTest::keyClicks(count.lineEdit(), QStringLiteral("120"));
    EXPECT_EQ(count.LongValue(), 5);
    EXPECT_EQ(change.count(), 0);
    QTest::keyClick(count.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(count.LongValue(), 120);
    EXPECT_EQ(change.count(), 1);
    // 1200 may still grow; 12000 cannot (120000 is past the maximum), so it is taken at once.
    QTest::keyClicks(count.lineEdit(), QStringLiteral("0"));
    EXPECT_EQ(count.LongValue(), 120);
    // Worked example: 1200 times 10 is 12000, within 30000, so "1200" waits. After the next "0",
    // 12000 times 10 is 120000, past the maximum, so 12000 is taken at once. The last "0" would
    // reach 120000, so it is refused with the range sentence.
    QTest::keyClicks(count.lineEdit(), QStringLiteral("00"));
    EXPECT_EQ(count.LongValue(), 12000);
    EXPECT_EQ(count.lineEdit()->text(), QStringLiteral("12000"));
    EXPECT_EQ(change.count(), 2);
    EXPECT_EQ(said, QStringList{QStringLiteral("Enter a number from 0 to 30,000.")});
    // Minus, dot and letter are refused silently, because the range starts at 0 and a LongEdit
    // takes no decimals.
    QTest::keyClicks(count.lineEdit(), QStringLiteral("-.x"));  // no sign, no decimals, no letters here
    EXPECT_EQ(count.LongValue(), 12000);
    EXPECT_EQ(change.count(), 2);
    EXPECT_EQ(said.size(), 1);

    DoubleEdit pct;
    pct.SetDecimals(1);
    pct.SetRange(0, 100);
    pct.show();
    pct.lineEdit()->setFocus();
    QSignalSpy pctChange(&pct, &NumberEdit::Change);
    // With one decimal allowed, "18.5" can take no further digit, so it is taken when its 5 is
    // typed. The second 5 is then refused without a message, because it breaks the decimals rule
    // and not the range.
    QTest::keyClicks(pct.lineEdit(), QStringLiteral("18.55"));  // second decimal refused, without a word
    EXPECT_EQ(pct.Value(), 18.5);
    EXPECT_EQ(pctChange.count(), 1);  // 18.5 cannot grow
    EXPECT_EQ(said.size(), 1);
    pct.lineEdit()->selectAll();
    QTest::keyClicks(pct.lineEdit(), QStringLiteral("7"));
    EXPECT_EQ(pct.Value(), 18.5);
    // A focus-out event sent straight to the line edit ends the typing, and the pending 7 is
    // taken.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(pct.lineEdit(), &leave);
    EXPECT_EQ(pct.Value(), 7.0);
    EXPECT_EQ(pctChange.count(), 2);
    // Clearing the hook brings back the real message box for later tests.
    ui::setMessageBoxHook({});
}

// A read-only box refuses typing and raises no Change. Tab stop and background colour read back as
// set.
TEST(NumberEdit, ReadOnlyTabStopAndBackground)
{
    CurrencyEdit box;
    box.SetReadOnly(true);
    box.SetTabStop(false);
    box.SetBackColor(QColor(192, 192, 192));
    box.SetValue(5.0);
    box.show();
    QSignalSpy change(&box, &NumberEdit::Change);
    QTest::keyClicks(box.lineEdit(), QStringLiteral("9"));
    EXPECT_EQ(box.Value(), 5.0);
    EXPECT_EQ(change.count(), 0);
    EXPECT_FALSE(box.TabStop());
    EXPECT_EQ(box.BackColor(), QColor(192, 192, 192));
}

// Both CheckEdit's Change and CheckBox's Click fire on a program SetValue that changes the value,
// but not on a repeat. A mouse click on the edit and Space on the box each toggle from 1 to 0 and
// notify once. A click on a disabled edit leaves its value at 0.
TEST(CheckEdit, EveryChangeNotifiesByProgramAndUser)
{
    CheckEdit edit(QStringLiteral("Food"));
    CheckBox box(QStringLiteral("Tax Exempt"));
    QSignalSpy change(&edit, &CheckEdit::Change);
    QSignalSpy click(&box, &CheckBox::Click);
    edit.SetValue(1);
    box.SetValue(1);
    edit.SetValue(1);  // no change
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(click.count(), 1);
    edit.show();
    box.show();
    QTest::mouseClick(&edit, Qt::LeftButton, {}, edit.rect().center());
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(edit.Value(), 0);
    EXPECT_EQ(box.Value(), 0);
    EXPECT_EQ(change.count(), 2);
    EXPECT_EQ(click.count(), 2);
    edit.setEnabled(false);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, edit.rect().center());
    EXPECT_EQ(edit.Value(), 0);
}

}  // namespace
