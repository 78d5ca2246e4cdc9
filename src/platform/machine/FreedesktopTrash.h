// The user's trash as Linux desktops keep it: a file moved to $XDG_DATA_HOME/Trash/files with a
// record of where it came from in Trash/info/NAME.trashinfo, so the desktop's trash window lists
// it and puts it back where it was.
#pragma once

#include "platform/Result.h"

#include <ctime>
#include <filesystem>
#include <string>

namespace kestrova::platform {

class FreedesktopTrash {
public:
    // The trash inside a data folder ($XDG_DATA_HOME, else ~/.local/share); its folders are made
    // when the first file is moved.
    explicit FreedesktopTrash(std::filesystem::path dataHome) : m_root(std::move(dataHome) / "Trash") {}

    // Moves a file or folder (a link is moved as the link) to the trash, recording its absolute
    // path and the deletion time. The record is claimed first under a free name, so two files of
    // the same name never share one, and it is taken back when the move fails. Only files on the
    // same file system as the trash are moved; anything else fails and stays where it is.
    // Returns the name the file has in the trash.
    Result<std::string> moveToTrash(const std::filesystem::path& file, std::time_t deletedAt) const;

    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

// The `Path=` text of a trash record: the path with every byte outside the unreserved set and
// '/' written as %XX, as the trash format asks.
std::string trashInfoPath(const std::filesystem::path& file);

} // namespace kestrova::platform
