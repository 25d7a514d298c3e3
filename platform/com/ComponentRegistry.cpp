/*
 * Keeps component registrations in the machine-wide store, creates objects from them and calls
 * their members by name. createObject reads a registration through lookup and, by its kind, uses
 * the per-process factory table, a shared library that is loaded once and kept, or a
 * ProgramComponent proxy; a library or program must first pass isAllowedProviderPath.
 * callMethodByRef, getProperty and setProperty search the object's meta-object from the most
 * derived member down, convert values to the declared types and throw AppError codes on failure.
 * Provider paths inside the program folder are stored relative to it and made absolute again by
 * lookup.
 */
#include "platform/com/ComponentRegistry.h"

#include "platform/com/ComponentLibrary.h"
#include "platform/com/ProgramComponent.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Paths.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QMutex>

namespace com {
namespace {

// Error numbers thrown as AppError codes: 429 when no object can be made, 438 for an unknown
// member.
constexpr int kCannotCreateObject = 429;
constexpr int kMemberNotSupported = 438;

QString registryPath(const QString &progId)
{
    // Every value of one registration sits under this key, so removing the key drops the whole
    // registration.
    return QStringLiteral("Components\\") + progId;
}

QString kindText(ProviderKind kind)
{
    switch (kind) {
    case ProviderKind::Library:
        return QStringLiteral("Library");
    case ProviderKind::Program:
        return QStringLiteral("Program");
    case ProviderKind::BuiltIn:
        return QStringLiteral("BuiltIn");
    }
    // Reached only for a value outside the enumeration; the empty text then fails kindFromText on
    // lookup.
    return {};
}

std::optional<ProviderKind> kindFromText(const QString &text)
{
    if (text.compare(QLatin1String("Library"), Qt::CaseInsensitive) == 0)
        return ProviderKind::Library;
    if (text.compare(QLatin1String("Program"), Qt::CaseInsensitive) == 0)
        return ProviderKind::Program;
    if (text.compare(QLatin1String("BuiltIn"), Qt::CaseInsensitive) == 0)
        return ProviderKind::BuiltIn;
    // Any other text, the empty one included, makes lookup treat the registration as missing.
    return std::nullopt;
}

// Shared by every thread of the process, so each access takes the mutex; keys are lower-cased so
// class names match in any case.
struct BuiltIns {
    QMutex mutex;
    QHash<QString, Factory> factories;  // by lower-case class name
};

BuiltIns &builtIns()
{
    // A function-local static, built on first use.
    static BuiltIns b;
    return b;
}

Factory findBuiltIn(const QString &className)
{
    BuiltIns &b = builtIns();
    QMutexLocker lock(&b.mutex);
    // An empty Factory when none is registered; callers test it as a bool.
    return b.factories.value(className.toLower());
}

AppError cannotCreate(const QString &progId)
{
    return AppError(kCannotCreateObject, QStringLiteral("ActiveX component can't create object (%1)").arg(progId));
}

// Libraries stay loaded for the life of the process, as component servers do:
// objects they created may outlive any one caller. The table is never destroyed, so the
// libraries stay reachable (and loaded) while static objects are torn down at exit.
QLibrary *loadLibrary(const QString &path)
{
    static QMutex mutex;
    static auto *loaded = new QHash<QString, QLibrary *>;
    QMutexLocker lock(&mutex);
    // Callers pass canonical paths, so two spellings of one file share a single QLibrary.
    if (QLibrary *lib = loaded->value(path))
        return lib;
    auto *lib = new QLibrary(path);
    // A library that fails to load is not remembered, so a later call tries it again.
    if (!lib->load()) {
        delete lib;
        return nullptr;
    }
    loaded->insert(path, lib);
    return lib;
}

bool isUnder(const QString &path, const QString &folder)
{
    // The folder is resolved like the file path so the two compare; a missing folder resolves to
    // empty, and nothing counts as under it.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return false;
    // The trailing slash keeps "/optx/a.so" from counting as under "/opt", and a folder is not
    // under itself.
    return path.startsWith(canonicalFolder + QLatin1Char('/'));
}

}  // namespace

QFunctionPointer resolveProviderSymbol(const QString &libraryPath, const char *symbol)
{
    // Checked before anything is loaded: the path must be an existing absolute file under an
    // allowed folder.
    if (!isAllowedProviderPath(libraryPath))
        return nullptr;
    QLibrary *lib = loadLibrary(QFileInfo(libraryPath).canonicalFilePath());
    return lib ? lib->resolve(symbol) : nullptr;
}

namespace {

int runServerFunction(const QString &libraryPath, const char *symbol)
{
    auto run = reinterpret_cast<FeastoraServerFn>(resolveProviderSymbol(libraryPath, symbol));
    // A library or symbol that cannot be reached reports kSelfRegTypeLibFailed, the same code a
    // library uses for its own type-library failure.
    return run ? run() : kSelfRegTypeLibFailed;
}

}  // namespace

int registerServer(const QString &libraryPath)
{
    return runServerFunction(libraryPath, kRegisterServerSymbol);
}

int unregisterServer(const QString &libraryPath)
{
    return runServerFunction(libraryPath, kUnregisterServerSymbol);
}

void registerComponent(const Registration &r)
{
    MachineRegistry reg;
    const QString path = registryPath(r.progId);
    // The old key is removed first, so a ClassId left from an earlier registration does not
    // survive when this one has none.
    reg.removePath(path);
    reg.setValue(path, QStringLiteral("Class"), r.className);
    reg.setValue(path, QStringLiteral("Kind"), kindText(r.kind));
    reg.setValue(path, QStringLiteral("Provider"), storedProviderPath(r.provider));
    if (!r.classId.isEmpty())
        reg.setValue(path, QStringLiteral("ClassId"), r.classId);
}

void unregisterComponent(const QString &progId)
{
    MachineRegistry().removePath(registryPath(progId));
}

std::optional<Registration> lookup(const QString &progId)
{
    // Blank or whitespace-only names are never found.
    if (progId.trimmed().isEmpty())
        return std::nullopt;
    MachineRegistry reg;
    const QString path = registryPath(progId);
    // A key without a Class value, or with an unknown Kind, counts as unregistered.
    if (!reg.contains(path, QStringLiteral("Class")))
        return std::nullopt;
    const auto kind = kindFromText(reg.value(path, QStringLiteral("Kind")).toString());
    if (!kind)
        return std::nullopt;
    Registration r;
    r.progId = progId;
    r.className = reg.value(path, QStringLiteral("Class")).toString();
    r.kind = *kind;
    // A relative stored path is made absolute inside the program folder here, so callers always
    // get a full path.
    r.provider = resolveProviderPath(reg.value(path, QStringLiteral("Provider")).toString());
    r.classId = reg.value(path, QStringLiteral("ClassId")).toString();
    return r;
}

void registerBuiltInFactory(const QString &className, Factory factory)
{
    BuiltIns &b = builtIns();
    QMutexLocker lock(&b.mutex);
    // Registering a class name again replaces its factory.
    b.factories.insert(className.toLower(), std::move(factory));
}

void unregisterBuiltInFactory(const QString &className)
{
    BuiltIns &b = builtIns();
    QMutexLocker lock(&b.mutex);
    b.factories.remove(className.toLower());
}

bool isAllowedProviderPath(const QString &path)
{
    const QFileInfo info(path);
    // Relative paths are refused, so a provider is never searched for from the current directory.
    if (path.isEmpty() || !info.isAbsolute() || !info.exists() || !info.isFile())
        return false;
    const QString canonical = info.canonicalFilePath();
    static const char *const systemFolders[] = {"/usr/lib", "/usr/local/lib", "/lib",
                                                "/usr/bin", "/usr/local/bin", "/opt"};
    // The program folder is allowed alongside the fixed system folders; both are compared after
    // links are resolved.
    if (isUnder(canonical, Paths::programFolder()))
        return true;
    for (const char *folder : systemFolders)
        if (isUnder(canonical, QString::fromLatin1(folder)))
            return true;
    return false;
}

QString storedProviderPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QFileInfo info(path);
    const QString folder = QFileInfo(Paths::programFolder()).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    // Example: with the program folder "/app", a provider "/app/lib/x.so" is stored as "lib/x.so";
    // a link outside "/app" that points into it is stored the same way, since the canonical path
    // is compared.
    if (!folder.isEmpty() && !canonical.isEmpty() && isUnder(canonical, folder))
        return QDir(folder).relativeFilePath(canonical);
    // As written: ".." after a link to a folder is where the system goes, not where the text leads.
    return info.isAbsolute() ? Paths::absoluteName(path) : path;
}

QString resolveProviderPath(const QString &stored)
{
    // An absolute stored path, as written for providers outside the folder, is returned as it
    // stands.
    if (stored.isEmpty() || QFileInfo(stored).isAbsolute())
        return stored;
    return QDir(Paths::programFolder()).filePath(stored);
}

bool isRegistered(const QString &progId)
{
    const auto r = lookup(progId);
    if (!r)
        return false;
    switch (r->kind) {
    case ProviderKind::BuiltIn:
        // Only the factory's presence is checked; nothing is created.
        return static_cast<bool>(findBuiltIn(r->className));
    case ProviderKind::Library:
        return isAllowedProviderPath(r->provider);
    case ProviderKind::Program:
        // A program must also be executable, which createObject checks again.
        return isAllowedProviderPath(r->provider) && QFileInfo(r->provider).isExecutable();
    }
    return false;
}

std::unique_ptr<QObject> createObject(const QString &progId, QObject *parent)
{
    const auto r = lookup(progId);
    if (!r)
        throw cannotCreate(progId);
    switch (r->kind) {
    case ProviderKind::BuiltIn: {
        const Factory factory = findBuiltIn(r->className);
        // A factory that returns nullptr is treated like a missing one.
        QObject *object = factory ? factory(parent) : nullptr;
        if (!object)
            throw cannotCreate(progId);
        return std::unique_ptr<QObject>(object);
    }
    case ProviderKind::Library: {
        if (!isAllowedProviderPath(r->provider))
            throw cannotCreate(progId);
        // The canonical path is also the cache key used by resolveProviderSymbol, so both reach
        // the same loaded library.
        QLibrary *lib = loadLibrary(QFileInfo(r->provider).canonicalFilePath());
        if (!lib)
            throw cannotCreate(progId);
        auto create = reinterpret_cast<FeastoraCreateObjectFn>(lib->resolve(kCreateObjectSymbol));
        // The class name goes to the library as UTF-8; a library without that class returns
        // nullptr, which becomes error 429.
        QObject *object = create ? create(r->className.toUtf8().constData(), parent) : nullptr;
        if (!object)
            throw cannotCreate(progId);
        return std::unique_ptr<QObject>(object);
    }
    case ProviderKind::Program:
        if (!isAllowedProviderPath(r->provider) || !QFileInfo(r->provider).isExecutable())
            throw cannotCreate(progId);
        // The proxy gets the resolved program path and the registered class name; no program is
        // started here.
        return std::make_unique<ProgramComponent>(QFileInfo(r->provider).canonicalFilePath(), r->className, parent);
    }
    // Reached only for a kind outside the enumeration.
    throw cannotCreate(progId);
}

namespace {

AppError memberNotSupported(const QString &name)
{
    return AppError(kMemberNotSupported,
                    QStringLiteral("Object doesn't support this property or method (%1)").arg(name));
}

// The type a parameter declared under that name takes its value in (int for int&).
QMetaType valueTypeOf(const QMetaMethod &method, int index, QByteArray name)
{
    // Example: "int&" gives the type named "int" and "const QString&" gives QString; a by-value
    // parameter uses the type Qt recorded for it.
    if (!name.endsWith('&'))
        return method.parameterMetaType(index);
    name.chop(1);
    if (name.startsWith("const "))
        name.remove(0, 6);
    return QMetaType::fromName(name);
}

}  // namespace

QMetaType parameterValueType(const QMetaMethod &method, int index)
{
    return valueTypeOf(method, index, method.parameterTypes().at(index));
}

QVariant callMethod(QObject *object, const QString &name, const QVariantList &args)
{
    // The method writes reference parameters back into this copy, and the copy is then dropped.
    QVariantList copy = args;
    return callMethodByRef(object, name, copy);
}

QVariant callMethodByRef(QObject *object, const QString &name, QVariantList &args)
{
    if (!object)
        throw AppError(AppError::kObjectVariableNotSet, QStringLiteral("Object variable not set"));
    const QMetaObject *meta = object->metaObject();
    // Runs from the last method down, so the most derived class's member wins. The first method
    // whose name and argument count match is called; other overloads of it are not tried.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot)
            continue;
        if (name.compare(QLatin1String(m.name()), Qt::CaseInsensitive) != 0)
            continue;
        if (m.parameterCount() != args.size())
            continue;
        // QMetaMethod::invoke takes at most ten arguments, the size of the arrays below.
        if (args.size() > 10)
            throw memberNotSupported(name);
        // Convert each argument to the declared parameter type.
        const QList<QByteArray> types = m.parameterTypes();
        QMetaType valueTypes[10];
        for (int p = 0; p < args.size(); ++p)
            valueTypes[p] = valueTypeOf(m, p, types.at(p));
        QVariantList converted;
        converted.reserve(args.size());
        for (int p = 0; p < args.size(); ++p) {
            QVariant v = args.at(p);
            const QMetaType type = valueTypes[p];
            // A QVariant parameter takes the argument as it is; any other parameter needs a value
            // of its exact type or one that converts, else Type mismatch.
            if (type.id() != QMetaType::QVariant && v.metaType() != type && !v.convert(type))
                throw AppError(AppError::kTypeMismatch, QStringLiteral("Type mismatch"));
            converted.append(v);
        }
        // Slots past the argument count stay default-constructed and are ignored by invoke.
        QGenericArgument a[10];
        for (int p = 0; p < converted.size(); ++p) {
            const QMetaType type = valueTypes[p];
            // A QVariant parameter points at the QVariant itself, any other at the converted
            // value's storage, so a reference parameter's writes land in converted.
            a[p] = type.id() == QMetaType::QVariant ? QGenericArgument("QVariant", &converted[p])
                                                    : QGenericArgument(type.name(), converted[p].data());
        }
        QVariant result;
        const QMetaType returnType = m.returnMetaType();
        bool ok;
        if (returnType.id() == QMetaType::Void || !returnType.isValid()) {
            ok = m.invoke(object, Qt::DirectConnection, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
        } else {
            // Built with the return type so the method writes its value straight into the result's
            // storage.
            result = QVariant(returnType);
            QGenericReturnArgument ret(returnType.name(),
                                       returnType.id() == QMetaType::QVariant ? static_cast<void *>(&result)
                                                                              : result.data());
            ok =
                m.invoke(object, Qt::DirectConnection, ret, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
        }
        // A failed invoke is reported as 438, the same as an unknown member.
        if (!ok)
            throw memberNotSupported(name);
        for (int p = 0; p < converted.size(); ++p)
            if (types.at(p).endsWith('&') && !types.at(p).startsWith("const "))
                args[p] = converted[p];
        return result;
    }
    // Outside programs take any method by name.
    if (auto *program = qobject_cast<ProgramComponent *>(object))
        return program->invoke(name, args);
    throw memberNotSupported(name);
}

namespace {

// The property of that name, the most derived class first: a control's own
// "Font" answers to "font" before the widget's.
std::optional<QMetaProperty> findProperty(const QMetaObject *meta, const QString &name)
{
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty p = meta->property(i);
        if (name.compare(QLatin1String(p.name()), Qt::CaseInsensitive) == 0)
            return p;
    }
    return std::nullopt;
}

}  // namespace

QVariant getProperty(QObject *object, const QString &name)
{
    if (!object)
        throw AppError(AppError::kObjectVariableNotSet, QStringLiteral("Object variable not set"));
    // The value is returned as the property reads it, without conversion.
    if (const auto p = findProperty(object->metaObject(), name))
        return p->read(object);
    throw memberNotSupported(name);
}

void setProperty(QObject *object, const QString &name, const QVariant &value)
{
    if (!object)
        throw AppError(AppError::kObjectVariableNotSet, QStringLiteral("Object variable not set"));
    const auto p = findProperty(object->metaObject(), name);
    if (!p)
        throw memberNotSupported(name);
    // A property with no setter raises 383 before any conversion is tried.
    if (!p->isWritable())
        throw AppError(383, QStringLiteral("'%1' property is read-only").arg(name));
    QVariant v = value;
    // The value follows the same conversion rule as method arguments.
    if (p->metaType().id() != QMetaType::QVariant && v.metaType() != p->metaType() && !v.convert(p->metaType()))
        throw AppError(AppError::kTypeMismatch, QStringLiteral("Type mismatch"));
    // A write the property rejects raises 380, the invalid-value code.
    if (!p->write(object, v))
        throw AppError(380, QStringLiteral("Invalid property value"));
}

}  // namespace com
