#pragma once

#include <QByteArray>
#include <QString>

// Where the program finds its files. No trailing slashes; "/" as separator.
namespace Paths {

// A name made absolute by putting the current folder before a relative one, as text. ".." and
// links are left to the system: after a link to a folder ".." leads out of the folder the link
// names, which no cleaning of the text can know. Only doubled slashes go; a trailing "/" stays,
// since the system takes such a name for a folder only ("x.mdb/" is not the file x.mdb).
QString absoluteName(const QString &name);
// The folder a file of that name is in, as text (see absoluteName): where the system puts it.
QString folderOfName(const QString &name);

// The directory of the executable, or the folder named by FEASTORA_HOME when set.
QString programFolder();
// The program folder as the system names it, byte for byte, before any decoding.
QByteArray programFolderBytes();
// Whether a name as the system gives it is valid UTF-8. Names are handled as text in UTF-8; a
// name in another encoding cannot be told back to the system, and is not supported.
bool isSupportedName(const QByteArray &name);
// $XDG_CONFIG_HOME (default ~/.config) + "/FEASTORA". Not created here.
QString userConfigDir();
// $XDG_DATA_HOME (default ~/.local/share) + "/FEASTORA". Not created here.
QString userDataDir();

// The name to give a QSaveFile for the file at `path`: the save file cleans ".." out of its name
// as text, so it is given the real folder the system reaches (where that folder exists).
QString saveFileName(const QString &path);

// Writes the whole file or nothing: a failed write leaves the old file in place.
// Creates missing parent folders. On failure returns false and fills *error.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

}  // namespace Paths
