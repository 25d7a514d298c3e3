#pragma once

// Stand-in windows for views that later parts of the program provide. Each is a
// small window that says plainly that its function is not available yet; the real
// window replaces it by registering under the same form name (modForms::RegisterForm).
//
//   views:   frmLogo (Home)
class QString;
class QWidget;

namespace Placeholders {

// The stand-in of a form name, or nullptr when the name has none.
QWidget *Create(const QString &formName, QWidget *parent);
bool Has(const QString &formName);

}
