#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "platform/runtime/AppError.h"

// Dispatch by identifier: the object's dispatch interface (from its type library,
// see TypeLibrary.h) maps identifiers to member names, which are then called
// late-bound as in ComponentRegistry.h.
namespace com {

// Standard dispatch identifiers.
inline constexpr int kDispIdValue = 0;  // the default member
inline constexpr int kDispIdNewEnum = -4;  // _NewEnum

enum class InvokeKind {
    Method,
    PropertyGet,
    PropertyPut
};

// The identifier of a member of the object's dispatch interface; AppError 438
// when the object has no type information or no such member.
int idOfName(QObject *object, const QString &name);
// The member name behind an identifier; AppError 438 when unknown.
QString nameOfId(QObject *object, int dispId);

// Calls the member with that identifier. A property get with arguments and a
// method are calls; a put takes the value as the last argument. By-reference
// arguments come back in args.
QVariant invoke(QObject *object, int dispId, InvokeKind kind, QVariantList &args);

// The errors a component raises for its callers.
AppError invalidPropertyValue();  // 380
AppError readOnlyProperty(const QString &name);  // 383

// A QObject held in a variant (nullptr for an empty or other value).
QObject *objectOf(const QVariant &value);

}  // namespace com
