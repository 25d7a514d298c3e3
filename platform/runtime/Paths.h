#pragma once

#include <QByteArray>
#include <QString>

// Where the program finds its files. No trailing slashes; "/" as separator.
namespace Paths {

// The directory of the executable, or the folder named by FEASTORA_HOME when set.
QString programFolder();
// $XDG_CONFIG_HOME (default ~/.config) + "/FEASTORA". Not created here.
QString userConfigDir();
// $XDG_DATA_HOME (default ~/.local/share) + "/FEASTORA". Not created here.
QString userDataDir();

// Writes the whole file or nothing: a failed write leaves the old file in place.
// Creates missing parent folders. On failure returns false and fills *error.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

}  // namespace Paths
