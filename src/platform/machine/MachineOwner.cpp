/*
 * Lets a process running as root switch for good to the user and group that own the machine
 * folder, and refuses any other user who is not the owner.
 */
#include "platform/machine/MachineOwner.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kestrova::platform {

namespace {

// The owner's groups as the system lists them; only the folder's group when the owner has no
// entry of its own.
Status takeGroupsOf(uid_t owner, gid_t group)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The folder's group is passed to initgroups, so it is in the list even when the user's
    // entries do not name it.
    if (::getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        if (::initgroups(found->pw_name, group) == 0)
            return {};
    }
    if (::setgroups(1, &group) != 0)
        return Error{std::string("cannot take the groups of the machine folder's owner: ") + std::strerror(errno)};
    return {};
}

} // namespace

Status workAsOwnerOf(const std::filesystem::path& machineFolder)
{
    struct stat folder {};
    // A stat failure, such as a folder that does not exist yet, is not an error here.
    if (::stat(machineFolder.c_str(), &folder) != 0)
        return {};
    const uid_t self = ::geteuid();
    if (folder.st_uid == self)
        return {};
    if (self != 0)
        return Error{"the machine folder belongs to another user (user id " + std::to_string(folder.st_uid) +
                         "); run the program as that user",
                     machineFolder.string(), 0};
    if (Status groups = takeGroupsOf(folder.st_uid, folder.st_gid); !groups)
        return Error{groups.error().message, machineFolder.string(), 0};
    // The groups and group ids are set before the user ids, because once the process stops being
    // root it can no longer change them. Setting real, effective and saved ids leaves no way back.
    if (::setresgid(folder.st_gid, folder.st_gid, folder.st_gid) != 0 ||
        ::setresuid(folder.st_uid, folder.st_uid, folder.st_uid) != 0)
        return Error{std::string("cannot work as the machine folder's owner: ") + std::strerror(errno),
                     machineFolder.string(), 0};
    return {};
}

} // namespace kestrova::platform
