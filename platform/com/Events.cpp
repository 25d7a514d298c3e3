/*
 * Routes a component's Qt signals to host handlers by event name or by dispatch identifier.
 * connectEvent finds the signal, creates a hidden relay object, and connects the signal to the
 * relay's one dynamic slot. When the signal fires, the relay copies each argument into a variant,
 * runs the handler, and writes changed values back through the original argument pointers.
 * Argument pointers are valid only while the signal is being emitted, so the connection is direct
 * and the write-back finishes before the emit returns.
 */
#include "platform/com/Events.h"

#include "platform/com/ComponentRegistry.h"
#include "platform/com/TypeLibrary.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"

#include <QMetaMethod>

namespace com {
namespace {

// A receiver with one slot that is not in any meta-object: the signal's
// argument pointers arrive in qt_metacall, whatever the signal's signature.
class EventRelay : public QObject {
public:
    // m_procedure is the "<object name>_<event>" name under which a handler failure is reported.
    EventRelay(QObject *source, QMetaMethod signal, EventHandler handler, QObject *parent)
        : QObject(parent), m_signal(signal), m_handler(std::move(handler)),
          m_procedure(source->objectName() + QLatin1Char('_') + QString::fromLatin1(signal.name()))
    {
    }

    // EventRelay has no Q_OBJECT, so its meta-object is QObject's. Its first method count past
    // QObject's is therefore a slot index that no declared method uses. For example, if QObject
    // has N methods, the connection targets index N.
    static int slotIndex() { return QObject::staticMetaObject.methodCount(); }

    int qt_metacall(QMetaObject::Call call, int id, void **argv) override
    {
        // QObject's handler consumes its own methods and returns id minus N. The relay's slot
        // therefore arrives as 0, and a negative value means the call was already handled.
        id = QObject::qt_metacall(call, id, argv);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod)
            return id;
        if (id == 0)
            deliver(argv);
        // The relay's one slot is taken off the id so that callers see it as consumed.
        return id - 1;
    }

private:
    void deliver(void **argv)
    {
        const int count = m_signal.parameterCount();
        const QList<QByteArray> types = m_signal.parameterTypes();
        QVariantList args;
        for (int i = 0; i < count; ++i)
            args.append(QVariant(parameterValueType(m_signal, i), argv[i + 1]));
        vb::guarded(m_procedure, [&] {
            m_handler(args);
            // The i < args.size() bound protects the loop if the handler shortened the list.
            for (int i = 0; i < count && i < args.size(); ++i) {
                // Only non-const reference parameters, such as "bool&", are written back.
                if (!types.at(i).endsWith('&') || types.at(i).startsWith("const "))
                    continue;
                QVariant v = args.at(i);
                const QMetaType type = parameterValueType(m_signal, i);
                // A failed conversion throws inside the guard, so it is reported under the
                // procedure name and does not reach the component.
                if (v.metaType() != type && !v.convert(type))
                    throw AppError(AppError::kTypeMismatch, QStringLiteral("Type mismatch"));
                // The old value is destroyed and the new one constructed in place, so the
                // emitter's referenced variable receives the handler's value.
                type.destruct(argv[i + 1]);
                type.construct(argv[i + 1], v.constData());
            }
        });
    }

    QMetaMethod m_signal;
    EventHandler m_handler;
    QString m_procedure;
};

}  // namespace

QMetaObject::Connection connectEvent(QObject *source, const QString &eventName, QObject *context, EventHandler handler)
{
    if (!source)
        throw AppError(AppError::kObjectVariableNotSet, QStringLiteral("Object variable not set"));
    const QMetaObject *meta = source->metaObject();
    // Scanning from the highest index means a signal in the most-derived class wins over a
    // base-class signal of the same name. Names match without regard to case.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() != QMetaMethod::Signal
            || QString::fromLatin1(m.name()).compare(eventName, Qt::CaseInsensitive) != 0)
            continue;
        // Parenting to the context, or the source when there is none, deletes the relay and so
        // drops the connection when that object is destroyed. The destroyed hookup covers the
        // source when the context is a different object.
        auto *relay = new EventRelay(source, m, std::move(handler), context ? context : source);
        QObject::connect(source, &QObject::destroyed, relay, &QObject::deleteLater);
        return QMetaObject::connect(source, i, relay, EventRelay::slotIndex(), Qt::DirectConnection);
    }
    throw AppError(438, QStringLiteral("Object doesn't support this event (%1)").arg(eventName));
}

QMetaObject::Connection connectEvent(QObject *source, int dispId, QObject *context, EventHandler handler)
{
    // A null source has no event interface, so this overload raises 438 rather than "object
    // variable not set".
    const InterfaceDesc *events = eventInterfaceOf(source);
    const MemberDesc *m = events ? events->byId(dispId) : nullptr;
    if (!m)
        throw AppError(438, QStringLiteral("Object doesn't support this event (%1)").arg(dispId));
    return connectEvent(source, QLatin1String(m->name), context, std::move(handler));
}

bool disconnectEvent(const QMetaObject::Connection &connection)
{
    // Only the connection is broken; the relay object stays until its parent or source is
    // destroyed.
    return QObject::disconnect(connection);
}

}  // namespace com
