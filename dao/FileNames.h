#pragma once

#include <QString>

// How the engine keys a name to a file. Opens, holds, lock files, session markers and every file
// put in place go by fileBehind, so that two names of one file never reach two keys, and a name
// that is a link stays a link when its file is replaced.
namespace dao {

// The file a name stands for, as the system resolves it: the real path of a name that exists;
// for one that does not (a link to a file not made yet), each link followed from the real folder
// of the link itself, up to the name that is missing, in its real folder where that exists.
// Raises 3051, with the system's own reason, for a name the system refuses: a loop of links, a
// "/", "." or ".." after a file, a "." or ".." after a name that is not there; and a name that
// leads through a folder or file whose name is not valid UTF-8 (EILSEQ), which the program
// cannot name back to the system. Nothing of a name is taken back as text: ".." is the parent
// the system finds.
QString fileBehind(const QString &name);
// The same without raising: empty, with the system's errno in *error, for a name it refuses.
QString fileBehind(const QString &name, int *error);

// True when both names reach one existing file (device and inode), by links or hard links.
bool sameFile(const QString &a, const QString &b);

// How many names (hard links) the file has on its disk; 0 when it does not exist.
int hardLinkCount(const QString &file);

// Whether this program may write the file or folder, with the rights it writes with (the
// effective ones, which a process may have lowered below its user's). In a folder that means
// making and removing files, which needs the right to search it too.
bool mayWrite(const QString &path);
// Whether this program may remove the file from its folder: a folder it may write, and in a
// folder that keeps each file to its owner (the sticky bit), a file or folder of its own.
bool mayRemove(const QString &file);

namespace detail {
// mayWrite worked out from the modes, the owner and the rights, for a system that does not
// answer the question itself.
bool mayWriteByMode(const QString &path);
}  // namespace detail

}  // namespace dao
