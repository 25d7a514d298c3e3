#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// Components created by programmatic name ("ZAZIZEZE2.CalendarCtrl.1",
// "bvIfaceA.clsApplication") and used late-bound: properties, methods and
// events are looked up by name at run time through Qt's meta-object system.
//
// Registrations live in the machine-wide store under "Components\<name>".
// A component is provided by
//  - a shared library under the program folder or a system library folder,
//    which exports `FeastoraCreateObject` (see ComponentLibrary.h);
//  - a program under those folders, reached through a proxy object whose
//    methods start the program with the method name and arguments;
//  - a class built into the running program, through a registered factory.
namespace com {

enum class ProviderKind {
    Library,
    Program,
    BuiltIn
};

struct Registration {
    QString progId;
    QString className;
    ProviderKind kind = ProviderKind::Library;
    QString provider;  // absolute path of the library or program; empty for built-in classes
        // (stored relative to the program folder when inside it)
    QString classId;  // optional class identifier text
};

using Factory = std::function<QObject *(QObject *parent)>;

// Registration store.
void registerComponent(const Registration &registration);
void unregisterComponent(const QString &progId);
std::optional<Registration> lookup(const QString &progId);

// Classes the running program provides itself (factories are kept per process).
void registerBuiltInFactory(const QString &className, Factory factory);
void unregisterBuiltInFactory(const QString &className);

// True when the name is registered and its provider can be reached (the library
// or program exists under an allowed folder, or the built-in factory is known).
// Nothing is loaded or started.
bool isRegistered(const QString &progId);

// Only libraries and programs below the program folder or the system's library
// folders are ever loaded or started (symbolic links are resolved first).
bool isAllowedProviderPath(const QString &path);

// A provider inside the program folder is registered by its path relative to the
// folder ("libZAZIZEZE2.so"), so a copied or moved program folder keeps its
// components; any other provider by its absolute path.
QString storedProviderPath(const QString &path);
// The absolute path of a stored provider path: a relative one is taken inside the
// program folder, the full-path form of earlier registrations as it stands.
QString resolveProviderPath(const QString &stored);

// A symbol of a component library at an allowed path (the library is loaded and
// stays loaded). nullptr when the path is not allowed or the symbol is missing.
QFunctionPointer resolveProviderSymbol(const QString &libraryPath, const char *symbol);

// Runs the library's DllRegisterServer / DllUnregisterServer and returns its status
// (kSelfRegTypeLibFailed when the library cannot be loaded from that path).
int registerServer(const QString &libraryPath);
int unregisterServer(const QString &libraryPath);

// Creates an object by name. The caller owns it (or its parent does).
// Throws AppError 429 when the object cannot be created.
std::unique_ptr<QObject> createObject(const QString &progId, QObject *parent = nullptr);

// Late-bound use of an object. Names are matched without regard to case, as
// the automation interfaces the system was designed around do; a member of the
// object's own class wins over an inherited one of the same name (in any case).
// Unknown members throw AppError 438; a bad property value 380, a put of a
// read-only property 383, an argument that does not convert 13.
QVariant callMethod(QObject *object, const QString &name, const QVariantList &args = {});
// The same with by-reference arguments: what the method writes into a parameter
// declared as a non-const reference (int &, bool &, QObject *&, QVariantList &)
// comes back in args.
QVariant callMethodByRef(QObject *object, const QString &name, QVariantList &args);
QVariant getProperty(QObject *object, const QString &name);
// The value type of a method's parameter, also for one declared as a reference (bool &).
QMetaType parameterValueType(const QMetaMethod &method, int index);
void setProperty(QObject *object, const QString &name, const QVariant &value);

}  // namespace com
