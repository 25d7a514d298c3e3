#pragma once

#include <QString>
#include <QVariant>

class QObject;

// Ambient properties: what the host tells a control about its surroundings
// (run or design mode, the form's font, the control's display name). The host
// sets them on the control object; the control reads them and is told of a
// change through its OnAmbientPropertyChange(int dispId) method, when it has one.
namespace com {

inline constexpr int kAmbientBackColor = -701;
inline constexpr int kAmbientDisplayName = -702;
inline constexpr int kAmbientFont = -703;
inline constexpr int kAmbientForeColor = -704;
inline constexpr int kAmbientUserMode = -709;

// "UserMode", "Font", "DisplayName", "BackColor", "ForeColor"; 0 for other names.
int ambientDispId(const QString &name);

void setAmbientProperty(QObject *control, const QString &name, const QVariant &value);
// The host's value, or def when the host set none.
QVariant ambientProperty(const QObject *control, const QString &name, const QVariant &def = {});

// The usual questions, with the defaults of a host that says nothing:
// run mode, the application font, the control's object name.
bool ambientUserMode(const QObject *control);
QVariant ambientFont(const QObject *control);  // a QFont
QString ambientDisplayName(const QObject *control);

}  // namespace com
