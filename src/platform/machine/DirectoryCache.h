// Case-insensitive look-ups of names in host folders, with each folder's listing kept until the
// folder changes.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>

namespace kestrova::platform {

class DirectoryCache {
public:
    // The name of the entry of `folder` that equals `name` when both are case-folded, or no value
    // when there is none or the folder cannot be listed. When several entries fold alike, the
    // one that sorts first byte-wise is chosen, so the answer does not depend on listing order.
    std::optional<std::string> findFolded(const std::filesystem::path& folder, std::string_view name);

    struct FoldedLookup {
        bool folderListed = false;       // false: no such folder, or it cannot be listed
        std::optional<std::string> name; // as findFolded answers
    };
    // findFolded, telling a folder that cannot be listed apart from a name it does not hold.
    FoldedLookup lookUpFolded(const std::filesystem::path& folder, std::string_view name);

private:
    // What identifies one state of a folder: a file added, removed or renamed in it changes its
    // modification time; a folder replaced by another changes the inode.
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        bool operator==(const Stamp& other) const;
    };
    struct Listing {
        Stamp stamp;
        std::unordered_map<std::u16string, std::string> nameByFoldedName;
    };

    static std::optional<Listing> readListing(const std::filesystem::path& folder, const Stamp& stamp);
    void remember(const std::string& key, Listing listing);

    std::unordered_map<std::string, Listing> m_listings; // keyed by the folder's host path
};

} // namespace kestrova::platform
