#pragma once

#include <QString>

class QObject;

// A type library is a constant descriptor compiled into a component library:
// names, dispatch identifiers, identifiers of the library, its interfaces and
// classes, and its enumerations. Registration writes it into the machine-wide
// store with the library's path; late-bound callers find an object's interface
// through the class information of its meta-object:
//   Q_CLASSINFO("TypeLibrary", "{...}")      identifier of the type library
//   Q_CLASSINFO("DispatchInterface", "_DCalendar")
//   Q_CLASSINFO("EventInterface", "_DCalendarEvents")   (optional)
// The descriptors are plain data, so they can be handed across library boundaries.
namespace com {

enum class MemberKind : int {
    Method,
    Property,
    ReadOnlyProperty,
    Event
};

struct MemberDesc {
    int dispId;
    const char *name;
    MemberKind kind;
    const char *type;  // type as the browser shows it ("Long", "OLE_COLOR", "Day")
};

enum InterfaceFlags : int {
    Hidden = 1,
    Dispatch = 2,
    Source = 4
};

struct InterfaceDesc {
    const char *name;
    const char *guid;
    const char *description;
    int flags;
    const MemberDesc *members;
    int memberCount;
    // The member with that dispatch identifier (nullptr when none).
    const MemberDesc *byId(int dispId) const;
    // Names match without regard to case.
    const MemberDesc *byName(const QString &name) const;
};

struct EnumMemberDesc {
    const char *name;
    int value;
};

struct EnumDesc {
    const char *name;
    const char *alias;
    const EnumMemberDesc *members;
    int memberCount;
};

struct ClassDesc {
    const char *name;
    const char *guid;
    const char *typeName;  // "Calendar Control"
    const char *progId;
    const char *defaultInterface;  // nullptr when none
    const char *defaultSource;  // nullptr when none
    unsigned miscStatus;
    bool control;
};

struct TypeLibraryDesc {
    const char *name;
    const char *guid;
    int major;
    int minor;
    int lcid;
    const char *helpString;
    const char *helpFile;
    const InterfaceDesc *interfaces;
    int interfaceCount;
    const EnumDesc *enums;
    int enumCount;
    const ClassDesc *classes;
    int classCount;

    const InterfaceDesc *interfaceByName(const QString &name) const;
    const EnumDesc *enumByName(const QString &name) const;
};

template <class T, int N>
constexpr int countOf(const T (&)[N])
{
    return N;
}

// Registry paths: "TypeLib\{guid}\<major>.<minor>", "Interface\{guid}", "Classes\{guid}".
QString typeLibPath(const char *guid, int major, int minor);

// Writes the library, its interfaces and enumerations with the path of the component
// library that holds it. Throws AppError when the store cannot be written.
void registerTypeLibrary(const TypeLibraryDesc &lib, const QString &libraryPath);
// Removes the library entry and its interfaces; true when it was registered.
bool unregisterTypeLibrary(const QString &guid, int major, int minor);
bool isTypeLibraryRegistered(const QString &guid, int major, int minor);

// Registers a class: its class entry and its programmatic name (a library component).
void registerClass(const TypeLibraryDesc &lib, const ClassDesc &cls, const QString &libraryPath);
void unregisterClass(const ClassDesc &cls);

// The registered type library, loaded from the component library the registry names
// (only from allowed folders). nullptr when it is not registered or cannot be loaded.
const TypeLibraryDesc *loadTypeLibrary(const QString &guid, int major = 1, int minor = 0);

// The dispatch or event interface an object declares through its class information.
const InterfaceDesc *dispatchInterfaceOf(const QObject *object);
const InterfaceDesc *eventInterfaceOf(const QObject *object);

}  // namespace com
