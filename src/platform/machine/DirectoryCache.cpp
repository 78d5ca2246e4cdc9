#include "platform/machine/DirectoryCache.h"

#include "platform/TextEncoding.h"

#include <dirent.h>
#include <sys/stat.h>

namespace kestrova::platform {

namespace {

// Listings of more folders than this are dropped together; a cleaning run asks about far fewer.
constexpr std::size_t maximumListings = 4096;

// A folder's time stamp has a coarse clock (up to 2 s on some file systems): a change made in
// the same tick as our listing would leave the stamp unchanged. A listing taken that soon after
// the folder's last change is therefore used once and not kept.
constexpr time_t racyWindowSeconds = 2;

bool isRecent(const timespec& modified)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - modified.tv_sec < racyWindowSeconds;
}

} // namespace

bool DirectoryCache::Stamp::operator==(const Stamp& other) const
{
    return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<std::string> DirectoryCache::findFolded(const std::filesystem::path& folder, std::string_view name)
{
    return lookUpFolded(folder, name).name;
}

DirectoryCache::FoldedLookup DirectoryCache::lookUpFolded(const std::filesystem::path& folder, std::string_view name)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    const Stamp stamp{info.st_dev, info.st_ino, info.st_mtim};
    const std::u16string folded = foldCase(toUtf16(name));

    const auto lookUp = [&folded](const Listing& listing) -> FoldedLookup {
        const auto found = listing.nameByFoldedName.find(folded);
        if (found == listing.nameByFoldedName.end())
            return {true, std::nullopt};
        return {true, found->second};
    };

    const std::string key = folder.native();
    if (const auto cached = m_listings.find(key); cached != m_listings.end()) {
        if (cached->second.stamp == stamp)
            return lookUp(cached->second);
        m_listings.erase(cached);
    }
    std::optional<Listing> listing = readListing(folder, stamp);
    if (!listing)
        return {};
    auto answer = lookUp(*listing);
    if (!isRecent(stamp.modified))
        remember(key, std::move(*listing));
    return answer;
}

std::optional<DirectoryCache::Listing> DirectoryCache::readListing(const std::filesystem::path& folder,
                                                                   const Stamp& stamp)
{
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return std::nullopt;
    Listing listing{stamp, {}};
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        auto [slot, inserted] = listing.nameByFoldedName.try_emplace(foldCase(toUtf16(name)), name);
        if (!inserted && name < slot->second)
            slot->second = name;
    }
    ::closedir(directory);
    return listing;
}

void DirectoryCache::remember(const std::string& key, Listing listing)
{
    if (m_listings.size() >= maximumListings)
        m_listings.clear();
    m_listings.emplace(key, std::move(listing));
}

} // namespace kestrova::platform
