#pragma once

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

enum class ProviderKind { Library, Program, BuiltIn };

struct Registration {
    QString progId;
    QString className;
    ProviderKind kind = ProviderKind::Library;
    QString provider;  // absolute path of the library or program; empty for built-in classes
    QString classId;   // optional class identifier text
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

// Creates an object by name. The caller owns it (or its parent does).
// Throws AppError 429 when the object cannot be created.
std::unique_ptr<QObject> createObject(const QString &progId, QObject *parent = nullptr);

// Late-bound use of an object. Names are matched without regard to case, as
// the automation interfaces the system was designed around do.
// Unknown members throw AppError 438.
QVariant callMethod(QObject *object, const QString &name, const QVariantList &args = {});
QVariant getProperty(QObject *object, const QString &name);
void setProperty(QObject *object, const QString &name, const QVariant &value);

}
