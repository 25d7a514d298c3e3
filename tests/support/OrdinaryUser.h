#pragma once

// Ordinary users for tests that the super-user runs (as in containers): a forked child that
// becomes one has no right past the permissions at all, unlike the super-user with lowered
// capabilities (FilePermissionsApply), for whom the system still opens some files.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <grp.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace testkit {

// 'nobody', and a user of no name for another desk; each with a group of the same number.
inline constexpr uid_t kOrdinaryUser = 65534;
inline constexpr uid_t kOtherUser = 65533;

// For good, in a forked child: the user and group given, no other group, no capability. True
// when done.
inline bool becomeUser(uid_t user, gid_t group)
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
        return false;
    // A process whose user changed cannot be traced, which the sanitizer build's leak checker
    // does at the child's end.
    ::prctl(PR_SET_DUMPABLE, 1);
    return ::geteuid() == user && ::getegid() == group;
}

// Gives the folder and everything in it to the user and group given. True when all went.
inline bool giveTree(const QString &folder, uid_t user, gid_t group)
{
    bool all = ::lchown(QFile::encodeName(folder).constData(), user, group) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all = ::lchown(QFile::encodeName(it.next()).constData(), user, group) == 0 && all;
    return all;
}

}  // namespace testkit
