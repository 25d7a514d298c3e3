/*
 * Maps dispatch identifiers and member names to calls on a component object, using the dispatch
 * interface its type library describes. Each entry point resolves the interface first: a null
 * object raises "object variable not set", and an object without type information raises 438. The
 * member found then decides how the call is made through the late-bound helpers.
 */
#include "platform/com/Dispatch.h"

#include "platform/com/ComponentRegistry.h"
#include "platform/com/TypeLibrary.h"
#include "platform/runtime/AppError.h"

namespace com {
namespace {

AppError unknownMember(const QString &what)
{
    // The text names the member, or the identifier as a number when the lookup was by identifier.
    return AppError(438, QStringLiteral("Object doesn't support this property or method (%1)").arg(what));
}

const InterfaceDesc &interfaceOrThrow(QObject *object, const QString &what)
{
    if (!object)
        throw AppError(AppError::kObjectVariableNotSet, QStringLiteral("Object variable not set"));
    const InterfaceDesc *itf = dispatchInterfaceOf(object);
    if (!itf)
        throw unknownMember(what);
    return *itf;
}

}  // namespace

AppError invalidPropertyValue()
{
    return AppError(380, QStringLiteral("Invalid property value"));
}

AppError readOnlyProperty(const QString &name)
{
    return AppError(383, QStringLiteral("'%1' property is read-only").arg(name));
}

QObject *objectOf(const QVariant &value)
{
    // The flag is set for any pointer to a QObject-derived class, so a variant holding a pointer
    // to any component class is read here.
    if (value.metaType().flags() & QMetaType::PointerToQObject)
        return *static_cast<QObject *const *>(value.constData());
    return nullptr;
}

int idOfName(QObject *object, const QString &name)
{
    // The name match ignores case, as byName compares case-insensitively.
    const MemberDesc *m = interfaceOrThrow(object, name).byName(name);
    if (!m)
        throw unknownMember(name);
    return m->dispId;
}

QString nameOfId(QObject *object, int dispId)
{
    const MemberDesc *m = interfaceOrThrow(object, QString::number(dispId)).byId(dispId);
    if (!m)
        throw unknownMember(QString::number(dispId));
    return QLatin1String(m->name);
}

QVariant invoke(QObject *object, int dispId, InvokeKind kind, QVariantList &args)
{
    const MemberDesc *m = interfaceOrThrow(object, QString::number(dispId)).byId(dispId);
    if (!m)
        throw unknownMember(QString::number(dispId));
    const QString name = QLatin1String(m->name);
    switch (kind) {
    case InvokeKind::Method:
        return callMethodByRef(object, name, args);
    case InvokeKind::PropertyGet:
        // A get with arguments is a call even on a property, as for an indexed read such as
        // Item(1).
        if (m->kind == MemberKind::Method || !args.isEmpty())
            return callMethodByRef(object, name, args);
        return getProperty(object, name);
    case InvokeKind::PropertyPut:
        // A read-only property gives 383, while a put on a method or event, or a put without
        // exactly one argument, gives 438.
        if (m->kind == MemberKind::ReadOnlyProperty)
            throw readOnlyProperty(name);
        if (m->kind != MemberKind::Property || args.size() != 1)
            throw unknownMember(name);
        setProperty(object, name, args.first());
        return {};
    }
    // Reached only for a kind value outside the three enumerators.
    return {};
}

}  // namespace com
