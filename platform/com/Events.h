#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

// Events of a component are Qt signals of its object. A host connects a handler
// by the event's name (or by its dispatch identifier in the object's event
// interface) without knowing the object's class; the handler gets the arguments
// as variants, and what it writes into an argument the signal declares as a
// non-const reference (Cancel As Boolean, KeyCode As Integer) goes back to the
// component. A failure inside a handler is reported under the name
// "<object name>_<event>" and never reaches the component.
namespace com {

using EventHandler = std::function<void(QVariantList &args)>;

// Connects; the connection lives until the source or the context object is
// destroyed (or disconnectEvent). AppError 438 when the source has no such event.
QMetaObject::Connection connectEvent(QObject *source, const QString &eventName, QObject *context, EventHandler handler);
QMetaObject::Connection connectEvent(QObject *source, int dispId, QObject *context, EventHandler handler);
bool disconnectEvent(const QMetaObject::Connection &connection);

}  // namespace com
