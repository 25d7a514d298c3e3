// By-reference calls, events by name, ambient properties, property bags and
// the automation value types of the component layer.
#include "platform/com/Ambient.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Events.h"
#include "platform/com/OleTypes.h"
#include "platform/com/PropertyBag.h"
#include "platform/runtime/AppError.h"
#include "tests/support/TestKit.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace {

// A widget whose own Visible and Font properties shadow QWidget's, with invokable methods that
// take reference parameters and signals that carry reference arguments.
class Sheet : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ shown WRITE setShown)
    Q_PROPERTY(QFont Font READ ownFont WRITE setOwnFont)
public:
    using QWidget::QWidget;
    bool shown() const { return m_shown; }
    void setShown(bool on) { m_shown = on; }
    QFont ownFont() const { return m_font; }
    void setOwnFont(const QFont &f) { m_font = f; }

    // Splits total into a lower half and the remainder, for example 7 into 3 and 4, through its
    // reference parameters, and always returns 0.
    Q_INVOKABLE int Split(int total, int &first, int &second)
    {
        first = total / 2;
        second = total - first;
        return 0;
    }
    // Clears the list first, so any caller content is replaced; count 3 gives 0, 1 and 4.
    Q_INVOKABLE void Collect(int count, QVariantList &items)
    {
        items.clear();
        for (int i = 0; i < count; ++i)
            items.append(i * i);
    }
    // Records each ambient property id in the order notifications arrive.
    Q_INVOKABLE void OnAmbientPropertyChange(int dispId) { changes.append(dispId); }

    // Asks the host; returns what the host answered.
    bool ask(int value)
    {
        // Cancel is passed to the signal by reference so a connected handler can set it; with no
        // handler it stays false.
        bool cancel = false;
        emit BeforeChange(value, cancel);
        return cancel;
    }
    QList<int> changes;

signals:
    void BeforeChange(int Value, bool &Cancel);
    void Changed(const QString &What);

private:
    bool m_shown = false;
    QFont m_font;
};

class ComAutomationTest : public testkit::AppTest {};

}  // namespace

TEST_F(ComAutomationTest, ByReferenceArgumentsComeBack)
{
    Sheet sheet;
    // The third element is a string; it must be converted to int for the call and come back as an
    // int.
    QVariantList args{7, 0, QStringLiteral("9")};
    // The lower-case method name still resolves to Split.
    EXPECT_EQ(com::callMethodByRef(&sheet, QStringLiteral("split"), args).toInt(), 0);
    EXPECT_EQ(args[1].toInt(), 3);
    EXPECT_EQ(args[2].toInt(), 4);  // written back in the parameter's type
    QVariantList collect{3, QVariantList{QStringLiteral("old")}};
    com::callMethodByRef(&sheet, QStringLiteral("Collect"), collect);
    EXPECT_EQ(collect[1].toList(), (QVariantList{0, 1, 4}));
    // "x" cannot be converted to the int parameter, so the call fails with error 13.
    QVariantList bad{7, 0, QStringLiteral("x")};
    EXPECT_EQ(testkit::errorNumber([&] { com::callMethodByRef(&sheet, QStringLiteral("Split"), bad); }), 13);
    // The plain call leaves the caller's list alone.
    const QVariantList constant{7, 0, 0};
    com::callMethod(&sheet, QStringLiteral("Split"), constant);
    EXPECT_EQ(constant[1].toInt(), 0);
}

TEST_F(ComAutomationTest, TheObjectsOwnPropertyWinsOverTheWidgets)
{
    Sheet sheet;
    // Visible goes to Sheet's own property, not to QWidget's visibility.
    com::setProperty(&sheet, QStringLiteral("Visible"), true);
    EXPECT_TRUE(com::getProperty(&sheet, QStringLiteral("Visible")).toBool());
    EXPECT_FALSE(sheet.isVisible());  // the widget was not shown
    // The lower-case name "font" reaches Sheet's Font property rather than the widget's font.
    com::setProperty(&sheet, QStringLiteral("font"), QFont(QStringLiteral("Serif"), 17));
    EXPECT_EQ(sheet.ownFont().pointSize(), 17);
    // Without a type library there is no dispatch by identifier.
    EXPECT_EQ(testkit::errorNumber([&] { com::idOfName(&sheet, QStringLiteral("Visible")); }), 438);
}

TEST_F(ComAutomationTest, EventsReachHandlersByNameAndTakeAnswersBack)
{
    auto sheet = std::make_unique<Sheet>();
    sheet->setObjectName(QStringLiteral("shtPlan"));
    auto host = std::make_unique<QObject>();
    QVariantList seen;
    // The event name is matched without regard to case; the handler gets the arguments as a list
    // and can write back into it.
    com::connectEvent(sheet.get(), QStringLiteral("beforechange"), host.get(), [&](QVariantList &args) {
        seen = args;
        // Writing args[1] sets the emitter's Cancel: 5 gives false and 11 gives true.
        args[1] = args[0].toInt() > 10;
    });
    EXPECT_FALSE(sheet->ask(5));
    EXPECT_EQ(seen, (QVariantList{5, false}));
    EXPECT_TRUE(sheet->ask(11));

    // A failing handler is reported under the object's and event's names; the object goes on.
    com::connectEvent(sheet.get(), QStringLiteral("Changed"), host.get(),
                      [](QVariantList &) { throw AppError(5, QStringLiteral("broken handler")); });
    // The handler's error is expected and captured as one report named after the object and the
    // event.
    failures.expectFailures();
    emit sheet->Changed(QStringLiteral("x"));
    ASSERT_EQ(failures.reports().size(), 1);
    EXPECT_EQ(failures.reports().first().procedure, QStringLiteral("shtPlan_Changed"));

    // Gone with the host.
    host.reset();
    // After the host is destroyed its handler no longer runs, so Cancel keeps its false default
    // and nothing is seen.
    seen.clear();
    EXPECT_FALSE(sheet->ask(20));
    EXPECT_TRUE(seen.isEmpty());
    // An event name the object does not have fails with error 438.
    EXPECT_EQ(testkit::errorNumber([&] { com::connectEvent(sheet.get(), QStringLiteral("Nothing"), nullptr, {}); }),
              438);
}

TEST_F(ComAutomationTest, AmbientPropertiesHaveHostDefaultsAndNotifyTheControl)
{
    Sheet sheet;
    sheet.setObjectName(QStringLiteral("calEvents"));
    // Before any value is set, UserMode defaults to true and DisplayName to the object's name.
    EXPECT_TRUE(com::ambientUserMode(&sheet));
    EXPECT_EQ(com::ambientDisplayName(&sheet), QStringLiteral("calEvents"));
    com::setAmbientProperty(&sheet, QStringLiteral("UserMode"), false);
    com::setAmbientProperty(&sheet, QStringLiteral("DisplayName"), QStringLiteral("Calendar1"));
    EXPECT_FALSE(com::ambientUserMode(&sheet));
    EXPECT_EQ(com::ambientDisplayName(&sheet), QStringLiteral("Calendar1"));
    // Each set notifies the control with that property's id, in the order the properties were set.
    EXPECT_EQ(sheet.changes, (QList<int>{com::kAmbientUserMode, com::kAmbientDisplayName}));
}

TEST_F(ComAutomationTest, PropertyExchangeWritesTheStampAndOnlyWhatDiffersFromTheDefaults)
{
    com::PropertyBag bag;
    bool flag = true;
    int number = 4;
    std::uint32_t colour = 0x80000005u;
    QString text = QStringLiteral("Plan");
    // Saving writes the version stamp first, then only the values that differ from their defaults,
    // so Flag, which equals its default of true, is left out.
    com::PropExchange save(&bag, false);
    save.version(0x10000);
    save.exchange("Flag", flag, true);
    save.exchange("Number", number, 1);
    save.exchange("Colour", colour, 0u);
    save.exchange("Text", text, QString());
    EXPECT_EQ(bag.Names(),
              (QStringList{QStringLiteral("_Version"), QStringLiteral("Number"), QStringLiteral("Colour"),
                           QStringLiteral("Text")}));
    EXPECT_EQ(bag.Read(QStringLiteral("_Version")).toUInt(), 0x10000u);

    bool flag2 = false;
    int number2 = 0, missing = 0;
    std::uint32_t colour2 = 0;
    com::PropExchange load(&bag, true);
    // Loading returns the stored version (0x10000), not the one passed in.
    EXPECT_EQ(load.version(0x20000), 0x10000u);
    // Flag is absent from the bag, so it loads as its default, true.
    load.exchange("Flag", flag2, true);
    load.exchange("Number", number2, 1);
    load.exchange("Colour", colour2, 0u);
    // A name that was never saved loads as its default, 9.
    load.exchange("Missing", missing, 9);
    EXPECT_TRUE(flag2);
    EXPECT_EQ(number2, 4);
    EXPECT_EQ(colour2, 0x80000005u);
    EXPECT_EQ(missing, 9);
    // A value of the wrong kind loads as the default.
    bag.Write(QStringLiteral("Number"), QStringLiteral("many"));
    load.exchange("Number", number2, 1);
    EXPECT_EQ(number2, 1);
}

TEST_F(ComAutomationTest, OleColoursAndAutomationDates)
{
    struct Colour {
        com::OleColor ole;
        QColor rgb;
    };
    // An OLE colour holds red in its low byte, then green, then blue: 0x00C0FFFF is red 255, green
    // 255, blue 192.
    const Colour colours[] = {{0x000000FFu, QColor(255, 0, 0)},
                              {0x00FF0000u, QColor(0, 0, 255)},
                              {0x00C0FFFFu, QColor(255, 255, 192)},
                              {0x00808080u, QColor(128, 128, 128)}};
    for (const Colour &c : colours) {
        EXPECT_EQ(com::toQColor(c.ole), c.rgb);
        EXPECT_EQ(com::toOleColor(c.rgb), c.ole);
    }
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Base, QColor(4, 5, 6));
    // A value with the high bit set names a system colour, resolved through the given palette;
    // 0x80000005 maps to the Base role.
    EXPECT_EQ(com::toQColor(com::systemColor(com::ColorButtonFace), &palette), QColor(1, 2, 3));
    EXPECT_EQ(com::toQColor(0x80000005u, &palette), QColor(4, 5, 6));

    struct DateCase {
        QVariant value;
        QDate expected;  // invalid: not a date
    };
    const DateCase dates[] = {
        {QDate(2003, 3, 7), {2003, 3, 7}},
        {QDateTime(QDate(2003, 3, 7), QTime(18, 30)), {2003, 3, 7}},
        {37622.0, {2003, 1, 1}},
        {37622.75, {2003, 1, 1}},
        {QStringLiteral("3/7/2003"), {2003, 3, 7}},
        {QStringLiteral("03/07/2003"), {2003, 3, 7}},
        {QStringLiteral("2/30/2003"), {}},
        {QStringLiteral("soon"), {}},
        {QVariant(), {}},
    };
    for (const DateCase &d : dates) {
        const auto date = com::dateOf(d.value);
        EXPECT_EQ(date.has_value(), d.expected.isValid()) << d.value.toString().toStdString();
        if (date && d.expected.isValid()) {
            EXPECT_EQ(*date, d.expected);
        }
    }
    // A date becomes a date-time at midnight, and an invalid date becomes an invalid variant.
    EXPECT_EQ(com::dateVariant(QDate(2003, 3, 7)).toDateTime(), QDateTime(QDate(2003, 3, 7), QTime(0, 0)));
    EXPECT_FALSE(com::dateVariant(QDate()).isValid());
}

#include "ComAutomationTest.moc"
