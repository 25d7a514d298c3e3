/*
 * Keeps type-library descriptors in the machine registry and finds them again for late-bound
 * callers. Registration writes the library under "TypeLib", its interfaces under "Interface" and
 * each class under "Classes". Each write first removes the key, so values from an earlier
 * registration do not linger. loadTypeLibrary turns a registered identifier back into the
 * descriptor exported by the component library named in the registry, and caches it per path.
 * dispatchInterfaceOf and eventInterfaceOf join these with an object's class information to find
 * its interfaces.
 */
#include "platform/com/TypeLibrary.h"

#include "platform/com/ComponentLibrary.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/settings/Settings.h"

#include <QHash>
#include <QMetaClassInfo>
#include <QMetaObject>
#include <QMutex>
#include <QObject>

namespace com {
namespace {

const QString kName = QStringLiteral("Name");

QString version(int major, int minor)
{
    // For example, 1 and 0 give "1.0".
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}

const char *classInfo(const QObject *object, const char *name)
{
    if (!object)
        return nullptr;
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfClassInfo(name);
    // indexOfClassInfo also searches base classes, so a subclass inherits its base's declarations.
    return index < 0 ? nullptr : meta->classInfo(index).value();
}

const InterfaceDesc *interfaceOf(const QObject *object, const char *which)
{
    const char *libGuid = classInfo(object, "TypeLibrary");
    const char *name = classInfo(object, which);
    // Both the library identifier and the interface name must be declared.
    if (!libGuid || !name)
        return nullptr;
    // Only version 1.0 of the library is looked up, the default of loadTypeLibrary.
    const TypeLibraryDesc *lib = loadTypeLibrary(QString::fromLatin1(libGuid));
    return lib ? lib->interfaceByName(QString::fromLatin1(name)) : nullptr;
}

}  // namespace

const MemberDesc *InterfaceDesc::byId(int dispId) const
{
    // The scan is linear and the first member with the identifier wins.
    for (int i = 0; i < memberCount; ++i)
        if (members[i].dispId == dispId)
            return &members[i];
    return nullptr;
}

const MemberDesc *InterfaceDesc::byName(const QString &name) const
{
    for (int i = 0; i < memberCount; ++i)
        if (name.compare(QLatin1String(members[i].name), Qt::CaseInsensitive) == 0)
            return &members[i];
    return nullptr;
}

const InterfaceDesc *TypeLibraryDesc::interfaceByName(const QString &name) const
{
    for (int i = 0; i < interfaceCount; ++i)
        if (name.compare(QLatin1String(interfaces[i].name), Qt::CaseInsensitive) == 0)
            return &interfaces[i];
    return nullptr;
}

const EnumDesc *TypeLibraryDesc::enumByName(const QString &name) const
{
    // An enumeration matches by its name or by its alias.
    for (int i = 0; i < enumCount; ++i)
        if (name.compare(QLatin1String(enums[i].name), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String(enums[i].alias), Qt::CaseInsensitive) == 0)
            return &enums[i];
    return nullptr;
}

QString typeLibPath(const char *guid, int major, int minor)
{
    // For example, guid "{G}" with version 2 and 1 gives "TypeLib\{G}\2.1".
    return QStringLiteral("TypeLib\\%1\\%2").arg(QLatin1String(guid), version(major, minor));
}

void registerTypeLibrary(const TypeLibraryDesc &lib, const QString &libraryPath)
{
    MachineRegistry reg;
    const QString path = typeLibPath(lib.guid, lib.major, lib.minor);
    reg.removePath(path);
    reg.setValue(path, kName, QLatin1String(lib.name));
    reg.setValue(path, QStringLiteral("HelpString"), QLatin1String(lib.helpString));
    reg.setValue(path, QStringLiteral("HelpFile"), QLatin1String(lib.helpFile));
    reg.setValue(path, QStringLiteral("Lcid"), QString::number(lib.lcid));
    reg.setValue(path, QStringLiteral("Path"), storedProviderPath(libraryPath));
    for (int i = 0; i < lib.interfaceCount; ++i) {
        const InterfaceDesc &itf = lib.interfaces[i];
        // Each interface records the library identifier and version, which unregisterTypeLibrary
        // matches to find it again.
        const QString ipath = QStringLiteral("Interface\\") + QLatin1String(itf.guid);
        reg.removePath(ipath);
        reg.setValue(ipath, kName, QLatin1String(itf.name));
        reg.setValue(ipath, QStringLiteral("TypeLib"), QLatin1String(lib.guid));
        reg.setValue(ipath, QStringLiteral("Version"), version(lib.major, lib.minor));
    }
}

bool isTypeLibraryRegistered(const QString &guid, int major, int minor)
{
    // A library counts as registered only when its version key holds a Path value.
    return MachineRegistry().contains(typeLibPath(guid.toLatin1().constData(), major, minor), QStringLiteral("Path"));
}

bool unregisterTypeLibrary(const QString &guid, int major, int minor)
{
    MachineRegistry reg;
    if (!isTypeLibraryRegistered(guid, major, minor))
        return false;
    const QString ver = version(major, minor);
    for (const QString &itf : reg.childPaths(QStringLiteral("Interface"))) {
        const QString ipath = QStringLiteral("Interface\\") + itf;
        // The identifier is compared without regard to case, but the version must match exactly.
        if (reg.value(ipath, QStringLiteral("TypeLib")).toString().compare(guid, Qt::CaseInsensitive) == 0
            && reg.value(ipath, QStringLiteral("Version")).toString() == ver)
            reg.removePath(ipath);
    }
    const QString libRoot = QStringLiteral("TypeLib\\") + guid;
    reg.removePath(libRoot + QLatin1Char('\\') + ver);
    // The library's root key goes only when no other version and no value remain under it.
    if (reg.childPaths(libRoot).isEmpty() && reg.names(libRoot).isEmpty())
        reg.removePath(libRoot);
    return true;
}

void registerClass(const TypeLibraryDesc &lib, const ClassDesc &cls, const QString &libraryPath)
{
    MachineRegistry reg;
    const QString path = QStringLiteral("Classes\\") + QLatin1String(cls.guid);
    reg.removePath(path);
    reg.setValue(path, kName, QLatin1String(cls.name));
    reg.setValue(path, QStringLiteral("TypeName"), QLatin1String(cls.typeName));
    reg.setValue(path, QStringLiteral("ProgID"), QLatin1String(cls.progId));
    reg.setValue(path, QStringLiteral("TypeLib"), QLatin1String(lib.guid));
    reg.setValue(path, QStringLiteral("Version"), version(lib.major, lib.minor));
    reg.setValue(path, QStringLiteral("Threading"), QStringLiteral("Apartment"));
    reg.setValue(path, QStringLiteral("Provider"), storedProviderPath(libraryPath));
    // Control and MiscStatus are written only for controls.
    if (cls.control) {
        reg.setValue(path, QStringLiteral("Control"), QStringLiteral("1"));
        reg.setValue(path, QStringLiteral("MiscStatus"), QString::number(cls.miscStatus));
    }
    // The programmatic name is also registered as a library component at the same path, so
    // creating it by name loads this component library.
    registerComponent({QLatin1String(cls.progId), QLatin1String(cls.name), ProviderKind::Library, libraryPath,
                       QLatin1String(cls.guid)});
}

void unregisterClass(const ClassDesc &cls)
{
    MachineRegistry().removePath(QStringLiteral("Classes\\") + QLatin1String(cls.guid));
    unregisterComponent(QLatin1String(cls.progId));
}

const TypeLibraryDesc *loadTypeLibrary(const QString &guid, int major, int minor)
{
    const QString libraryPath =
        resolveProviderPath(MachineRegistry()
                                .value(typeLibPath(guid.toLatin1().constData(), major, minor), QStringLiteral("Path"))
                                .toString());
    // An empty path means the library is not registered or its path did not resolve. Failures are
    // not cached, so each call tries again.
    if (libraryPath.isEmpty())
        return nullptr;
    static QMutex mutex;
    static QHash<QString, const TypeLibraryDesc *> cache;  // by path + identifier
    // The identifier is upper-cased, so spellings that differ only in case share one cache entry.
    const QString key = libraryPath + QLatin1Char('|') + guid.toUpper();
    {
        QMutexLocker lock(&mutex);
        // The lock is released before loading, so concurrent first calls may each load and the
        // later insert replaces the earlier one.
        if (const TypeLibraryDesc *lib = cache.value(key))
            return lib;
    }
    auto get = reinterpret_cast<FeastoraGetTypeLibraryFn>(resolveProviderSymbol(libraryPath, kGetTypeLibrarySymbol));
    const TypeLibraryDesc *lib = get ? get() : nullptr;
    // The exported descriptor must carry the requested identifier; a mismatch is rejected and not
    // cached.
    if (!lib || guid.compare(QLatin1String(lib->guid), Qt::CaseInsensitive) != 0)
        return nullptr;
    QMutexLocker lock(&mutex);
    cache.insert(key, lib);  // libraries stay loaded, so the descriptor stays valid
    return lib;
}

const InterfaceDesc *dispatchInterfaceOf(const QObject *object)
{
    return interfaceOf(object, "DispatchInterface");
}

const InterfaceDesc *eventInterfaceOf(const QObject *object)
{
    return interfaceOf(object, "EventInterface");
}

}  // namespace com
