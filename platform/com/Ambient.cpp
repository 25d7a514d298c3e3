/*
 * Keeps ambient properties as dynamic Qt properties on the control, under a prefixed lower-case
 * key so the case of a name does not matter. After each set, the control is told through
 * OnAmbientPropertyChange when its meta-object declares that method. The readers fall back to a
 * default when the host set nothing.
 */
#include "platform/com/Ambient.h"

#include <QFont>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>

namespace com {
namespace {

QByteArray key(const QString &name)
{
    // "Font" and "FONT" both become "_ambient_font"; the prefix keeps the value apart from the
    // control's own "font" property.
    return "_ambient_" + name.toLower().toLatin1();
}

}  // namespace

int ambientDispId(const QString &name)
{
    static const struct {
        const char *name;
        int id;
    } ids[] = {{"BackColor", kAmbientBackColor},
               {"DisplayName", kAmbientDisplayName},
               {"Font", kAmbientFont},
               {"ForeColor", kAmbientForeColor},
               {"UserMode", kAmbientUserMode}};
    for (const auto &i : ids)
        if (name.compare(QLatin1String(i.name), Qt::CaseInsensitive) == 0)
            return i.id;
    // Unknown names give 0, and setAmbientProperty still passes that 0 on to the control.
    return 0;
}

void setAmbientProperty(QObject *control, const QString &name, const QVariant &value)
{
    if (!control)
        return;
    control->setProperty(key(name).constData(), value);
    const QMetaObject *meta = control->metaObject();
    // The signature must match exactly; the call is synchronous, so the control already sees the
    // stored value.
    if (meta->indexOfMethod("OnAmbientPropertyChange(int)") >= 0)
        QMetaObject::invokeMethod(control, "OnAmbientPropertyChange", Qt::DirectConnection,
                                  Q_ARG(int, ambientDispId(name)));
}

QVariant ambientProperty(const QObject *control, const QString &name, const QVariant &def)
{
    const QVariant v = control ? control->property(key(name).constData()) : QVariant();
    return v.isValid() ? v : def;
}

bool ambientUserMode(const QObject *control)
{
    // With no host value a control counts as running, not in design mode.
    return ambientProperty(control, QStringLiteral("UserMode"), true).toBool();
}

QVariant ambientFont(const QObject *control)
{
    const QVariant v = ambientProperty(control, QStringLiteral("Font"));
    // Only a value stored as a QFont passes; anything else, even a font name string, gives the
    // application font.
    if (v.canConvert<QFont>() && v.metaType().id() == QMetaType::QFont)
        return v;
    return QVariant::fromValue(QGuiApplication::font());
}

QString ambientDisplayName(const QObject *control)
{
    const QVariant v = ambientProperty(control, QStringLiteral("DisplayName"));
    if (v.isValid())
        return v.toString();
    // A null control with no value gives an empty string.
    return control ? control->objectName() : QString();
}

}  // namespace com
