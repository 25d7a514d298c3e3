// The exports of the component library: object creation, the type library and
// self-registration.
#include "calendar/CalendarAbout.h"
#include "calendar/CalendarCtrl.h"
#include "platform/com/ComponentLibrary.h"
#include "platform/com/TypeLibrary.h"
#include "platform/runtime/AppError.h"

#include <QFileInfo>
#include <QString>

#include <atomic>
#include <dlfcn.h>

using namespace com;

namespace {

// The type-library id, also named in the TypeLibrary class info of the day classes and passed
// again by DllUnregisterServer.
constexpr const char *kLibGuid = "{252181C0-1661-11D6-9C44-002078191AD9}";

// Members of the control's dispatch interface. Each number is unique within the table, and types
// such as DayNameConstants name entries of kEnums, so renaming an enum type means changing it here
// too.
constexpr MemberDesc kCalendarMembers[] = {
    {-550, "Refresh", MemberKind::Method, "void"},
    {-552, "AboutBox", MemberKind::Method, "void"},
    {-515, "hWnd", MemberKind::ReadOnlyProperty, "OLE_HANDLE"},
    {-512, "Font", MemberKind::Property, "IFontDisp"},
    {-513, "ForeColor", MemberKind::Property, "OLE_COLOR"},
    {-518, "Caption", MemberKind::Property, "String"},
    {1, "HeaderFont", MemberKind::Property, "IFontDisp"},
    {2, "HeaderDisplay", MemberKind::Property, "Boolean"},
    {3, "Day", MemberKind::Property, "Long"},
    {4, "Month", MemberKind::Property, "Long"},
    {5, "Year", MemberKind::Property, "Long"},
    {6, "HeaderForeColor", MemberKind::Property, "OLE_COLOR"},
    {7, "DayFont", MemberKind::Property, "IFontDisp"},
    {8, "DayForeColor", MemberKind::Property, "OLE_COLOR"},
    {9, "DayBackColor", MemberKind::Property, "OLE_COLOR"},
    {10, "MousePointer", MemberKind::Property, "Long"},
    {11, "MouseIcon", MemberKind::Property, "IPictureDisp"},
    {12, "GridEffect", MemberKind::Property, "GridEffectConstants"},
    {13, "SelectionColor", MemberKind::Property, "OLE_COLOR"},
    {14, "CaptionAlign", MemberKind::Property, "CaptionAlignConstants"},
    {-501, "BackColor", MemberKind::Property, "OLE_COLOR"},
    {15, "FirstDayOfWeek", MemberKind::Property, "DayNameConstants"},
    {16, "DayNameLength", MemberKind::Property, "DayNameLengthConstants"},
    {17, "AutoSwitch", MemberKind::Property, "Boolean"},
    {18, "DayBackColor2", MemberKind::Property, "OLE_COLOR"},
    {19, "CaptionDisplay", MemberKind::Property, "Boolean"},
    {20, "Visible", MemberKind::Property, "Boolean"},
    {21, "Redraw", MemberKind::Property, "Boolean"},
    {22, "DisplaySelectors", MemberKind::Property, "Boolean"},
    {23, "DayForeColor2", MemberKind::Property, "OLE_COLOR"},
    {24, "WeekendColor", MemberKind::Property, "OLE_COLOR"},
    {25, "Days", MemberKind::ReadOnlyProperty, "Days"},
    {26, "DayTextColor", MemberKind::Property, "OLE_COLOR"},
    {27, "DayTextFont", MemberKind::Property, "IFontDisp"},
    {28, "CalendarCols", MemberKind::Property, "Long"},
    {29, "CalendarRows", MemberKind::Property, "Long"},
    {30, "PaddingCols", MemberKind::Property, "Long"},
    {31, "PaddingRows", MemberKind::Property, "Long"},
    {32, "DayTextAlign", MemberKind::Property, "DayTextAlignConstants"},
    {33, "ShownDays", MemberKind::Method, "Variant"},
    {34, "SetDayTexts", MemberKind::Method, "void"},
};

// Events of the control; the last field holds each event's parameter list as text, or void for an
// event without parameters.
constexpr MemberDesc kCalendarEvents[] = {
    {1, "MonthChanged", MemberKind::Event, "void"},
    {2, "YearChanged", MemberKind::Event, "void"},
    {-600, "Click", MemberKind::Event, "void"},
    {-601, "DblClick", MemberKind::Event, "void"},
    {-602, "KeyDown", MemberKind::Event, "KeyCode As Integer, Shift As Integer"},
    {-603, "KeyPress", MemberKind::Event, "KeyAscii As Integer"},
    {-604, "KeyUp", MemberKind::Event, "KeyCode As Integer, Shift As Integer"},
    {-605, "MouseDown", MemberKind::Event, "Button, Shift As Integer, x, y"},
    {-606, "MouseMove", MemberKind::Event, "Button, Shift As Integer, x, y"},
    {-607, "MouseUp", MemberKind::Event, "Button, Shift As Integer, x, y"},
    {3, "PreSelectDate", MemberKind::Event, "Year, Month, Day As Long, Cancel As Boolean"},
    {4, "DateSelected", MemberKind::Event, "Year, Month, Day As Long"},
    {5, "DateDblClick", MemberKind::Event, "Year, Month, Day As Long"},
    {6, "ViewChanged", MemberKind::Event, "void"},
};

// These names match CDaysCollection's Count property and its Item, _Item and _NewEnum invokables,
// and the interface name matches its DispatchInterface class info, so renaming one side means
// renaming the other.
constexpr MemberDesc kDaysMembers[] = {
    {1, "Count", MemberKind::ReadOnlyProperty, "Long"},
    {2, "Item", MemberKind::Method, "Day"},
    {0, "_Item", MemberKind::Method, "Day"},
    {-4, "_NewEnum", MemberKind::Method, "IUnknown"},
};

// Text and Date match the two Q_PROPERTYs of CDay; Date has no setter there and is read-only here.
constexpr MemberDesc kDayMembers[] = {
    {1, "Text", MemberKind::Property, "String"},
    {2, "Date", MemberKind::ReadOnlyProperty, "Date"},
};

// The event interface is flagged Source and the control's dispatch interface Hidden; kClasses
// refers to both by name, so the names must stay in step.
constexpr InterfaceDesc kInterfaces[] = {
    {"_DCalendar", "{252181D1-1661-11D6-9C44-002078191AD9}", "Dispatch interface for Calendar Control",
     Hidden | Dispatch, kCalendarMembers, countOf(kCalendarMembers)},
    {"_DCalendarEvents", "{252181D2-1661-11D6-9C44-002078191AD9}", "Event interface for Calendar Control",
     Dispatch | Source, kCalendarEvents, countOf(kCalendarEvents)},
    {"IDaysCollection", "{252181E0-1661-11D6-9C44-002078191AD9}", "", Dispatch, kDaysMembers, countOf(kDaysMembers)},
    {"IDayObject", "{252181F0-1661-11D6-9C44-002078191AD9}", "", Dispatch, kDayMembers, countOf(kDayMembers)},
};

// Values 1 Sunday to 7 Saturday follow the weekday numbering that firstDayOffset expects for
// firstDayOfWeek.
constexpr EnumMemberDesc kDayNames[] = {{"bvDaySunday", 1},    {"bvDayMonday", 2},   {"bvDayTuesday", 3},
                                        {"bvDayWednesday", 4}, {"bvDayThursday", 5}, {"bvDayFriday", 6},
                                        {"bvDaySaturday", 7}};
constexpr EnumMemberDesc kMonthNames[] = {{"bvMonthJanuary", 1},  {"bvMonthFebuary", 2},   {"bvMonthMarch", 3},
                                          {"bvMonthApril", 4},    {"bvMonthMay", 5},       {"bvMonthJune", 6},
                                          {"bvMonthJuly", 7},     {"bvMonthAugust", 8},    {"bvMonthSeptember", 9},
                                          {"bvMonthOctober", 10}, {"bvMonthNovember", 11}, {"bvMonthDecember", 12}};
constexpr EnumMemberDesc kCaptionAlign[] = {
    {"bvCaptionAlignLeft", 0}, {"bvCaptionAlignRight", 1}, {"bvCaptionAlignCenter", 2}};
constexpr EnumMemberDesc kDayNameLength[] = {{"bvDayLengthShort", 0}, {"bvDayLengthMedium", 1}, {"bvDayLengthLong", 2}};
constexpr EnumMemberDesc kDayTextAlign[] = {{"bvDayTextAlignLowLeft", 0}, {"bvDayTextAlignLowRight", 1}};
// Values 0 to 3 are the cases of the gridEffect switch in computeLayout, in the same order: flat,
// raised, sunken, none.
constexpr EnumMemberDesc kGridEffect[] = {
    {"bvGridEffectFlat", 0}, {"bvGridEffectRaised", 1}, {"bvGridEffectSunken", 2}, {"bvGridEffectNone", 3}};

// The second name of each entry is the type name that member descriptions use, such as
// GridEffectConstants for GridEffect.
constexpr EnumDesc kEnums[] = {
    {"enumDayNames", "DayNameConstants", kDayNames, countOf(kDayNames)},
    {"enumMonthNames", "MonthNameConstants", kMonthNames, countOf(kMonthNames)},
    {"enumCaptionAlign", "CaptionAlignConstants", kCaptionAlign, countOf(kCaptionAlign)},
    {"enumDayNameLength", "DayNameLengthConstants", kDayNameLength, countOf(kDayNameLength)},
    {"enumDayTextAlign", "DayTextAlignConstants", kDayTextAlign, countOf(kDayTextAlign)},
    {"enumGridEffect", "GridEffectConstants", kGridEffect, countOf(kGridEffect)},
};

// OLEMISC_SETCLIENTSITEFIRST | SIMPLEFRAME | ACTIVATEWHENVISIBLE | INSIDEOUT | CANTLINKINSIDE | RECOMPOSEONRESIZE
constexpr unsigned kControlMiscStatus = 0x30191;

// The first name of each class is one the object factory accepts; the property page carries no
// interfaces and no misc status.
constexpr ClassDesc kClasses[] = {
    {"bvCalendar", "{252181D0-1661-11D6-9C44-002078191AD9}", "Calendar Control", "ZAZIZEZE2.CalendarCtrl.1",
     "_DCalendar", "_DCalendarEvents", kControlMiscStatus, true},
    {"CCalendarPropPage", "{252181D3-1661-11D6-9C44-002078191AD9}", "Calendar Property Page",
     "ZAZIZEZE2.CalendarPropPage.1", nullptr, nullptr, 0, false},
};

// The 1 and 0 after the id are the same pair DllUnregisterServer passes when it removes this
// library.
constexpr TypeLibraryDesc kTypeLibrary = {"CALENDARLib2",
                                          kLibGuid,
                                          1,
                                          0,
                                          1033,
                                          "Calendar ActiveX Control module 2",
                                          "Calendar.hlp",
                                          kInterfaces,
                                          countOf(kInterfaces),
                                          kEnums,
                                          countOf(kEnums),
                                          kClasses,
                                          countOf(kClasses)};

// Counts objects made by the factory that are still alive; DllCanUnloadNow reads it.
std::atomic<int> g_liveObjects{0};

QObject *track(QObject *object)
{
    ++g_liveObjects;
    // The lambda has no context object, so the count drops however the object is destroyed,
    // deletion by its parent included.
    QObject::connect(object, &QObject::destroyed, [] { --g_liveObjects; });
    return object;
}

// The path this library was loaded from.
QString libraryPath()
{
    Dl_info info{};
    // dladdr on a function of this library finds the shared object that contains it; a failed
    // lookup gives an empty path.
    if (!dladdr(reinterpret_cast<void *>(&libraryPath), &info) || !info.dli_fname)
        return {};
    // canonicalFilePath resolves links and is empty if the file no longer exists, which
    // registration treats as a failure.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

}  // namespace

extern "C" Q_DECL_EXPORT QObject *FeastoraCreateObject(const char *className, QObject *parent)
{
    const QString name = QString::fromUtf8(className);
    QWidget *parentWidget = qobject_cast<QWidget *>(parent);
    // A parent that is not a widget is refused, so nothing is created without the parent the
    // caller asked for.
    if (parent && !parentWidget)
        return nullptr;
    // The control answers to both its registered class name and its C++ class name.
    if (name == QLatin1String("bvCalendar") || name == QLatin1String("CCalendarCtrl")) {
        auto *control = new calendar::CCalendarCtrl(parentWidget);
        try {
            // An exception from InitNew deletes the control and returns nullptr, so only a control
            // that initialised is counted.
            control->InitNew();
        } catch (...) {
            delete control;
            return nullptr;
        }
        return track(control);
    }
    if (name == QLatin1String("CCalendarPropPage"))
        return track(new calendar::CCalendarPropPage(parentWidget));
    return nullptr;
}

extern "C" Q_DECL_EXPORT const TypeLibraryDesc *FeastoraGetTypeLibrary()
{
    return &kTypeLibrary;
}

extern "C" Q_DECL_EXPORT int DllRegisterServer()
{
    // Without the library's own path nothing is registered, and the type-library failure code is
    // returned.
    const QString path = libraryPath();
    if (path.isEmpty())
        return kSelfRegTypeLibFailed;
    try {
        // The type library is registered before the classes; the two failure codes tell which
        // stage threw.
        registerTypeLibrary(kTypeLibrary, path);
    } catch (...) {
        return kSelfRegTypeLibFailed;
    }
    try {
        // An exception ends the loop at the class that threw, and the classes registered before it
        // remain registered.
        for (const ClassDesc &cls : kClasses)
            registerClass(kTypeLibrary, cls, path);
    } catch (...) {
        return kSelfRegClassFailed;
    }
    return kSelfRegOk;
}

extern "C" Q_DECL_EXPORT int DllUnregisterServer()
{
    try {
        // A false result fails the same way as an exception, and the classes are then not touched.
        if (!unregisterTypeLibrary(QLatin1String(kLibGuid), 1, 0))
            return kSelfRegTypeLibFailed;
    } catch (...) {
        return kSelfRegTypeLibFailed;
    }
    try {
        for (const ClassDesc &cls : kClasses)
            unregisterClass(cls);
    } catch (...) {
        return kSelfRegClassFailed;
    }
    return kSelfRegOk;
}

extern "C" Q_DECL_EXPORT int DllCanUnloadNow()
{
    // 0 lets the host unload the library; 1 keeps it loaded while any tracked object is alive.
    return g_liveObjects.load() == 0 ? 0 : 1;
}
