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
// the folder's last change is therefore not trusted beyond the moment (or steady view) it was
// taken in.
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
    const Listing* listing = currentListing(folder.native(), folder);
    if (!listing)
        return {};
    const std::u16string folded = foldCase(toUtf16(name));
    const auto found = listing->entryByFoldedName.find(folded);
    if (found == listing->entryByFoldedName.end())
        return {true, std::nullopt, false};
    struct stat info {};
    if (listing->foldedByMoreThanOne.contains(folded) && ::lstat((folder / name).c_str(), &info) == 0)
        return {true, std::string(name), S_ISREG(info.st_mode)};
    return {true, found->second.name, found->second.isRegularFile};
}

void DirectoryCache::openSteadyView()
{
    if (m_viewDepth++ == 0) {
        ++m_viewNumber;
        m_missingInView.clear();
    }
}

void DirectoryCache::closeSteadyView()
{
    --m_viewDepth;
}

// The listing of the folder as it is now (as it was at the view's first look, in a steady view),
// or null when it is no folder or cannot be listed.
const DirectoryCache::Listing* DirectoryCache::currentListing(const std::string& key,
                                                              const std::filesystem::path& folder)
{
    const auto cached = m_listings.find(key);
    if (inSteadyView()) {
        if (cached != m_listings.end() && cached->second.checkedInView == m_viewNumber)
            return &cached->second;
        if (m_missingInView.contains(key))
            return nullptr;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        if (inSteadyView())
            m_missingInView.insert(key);
        return nullptr;
    }
    const Stamp stamp{info.st_dev, info.st_ino, info.st_mtim};
    const std::uint64_t checkedInView = inSteadyView() ? m_viewNumber : 0;
    if (cached != m_listings.end()) {
        if (cached->second.stamp == stamp && !cached->second.racy) {
            cached->second.checkedInView = checkedInView;
            return &cached->second;
        }
        m_listings.erase(cached);
    }
    std::optional<Listing> listing = readListing(folder, stamp);
    if (!listing)
        return nullptr;
    listing->racy = isRecent(stamp.modified);
    listing->checkedInView = checkedInView;
    return &remember(key, std::move(*listing));
}

std::optional<DirectoryCache::Listing> DirectoryCache::readListing(const std::filesystem::path& folder,
                                                                   const Stamp& stamp)
{
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return std::nullopt;
    Listing listing{stamp, {}, {}};
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::u16string folded = foldCase(toUtf16(name));
        const Listing::Entry found{std::string(name), entry->d_type == DT_REG};
        auto [slot, inserted] = listing.entryByFoldedName.try_emplace(folded, found);
        if (inserted)
            continue;
        if (name < slot->second.name)
            slot->second = found;
        listing.foldedByMoreThanOne.insert(std::move(folded));
    }
    ::closedir(directory);
    return listing;
}

const DirectoryCache::Listing& DirectoryCache::remember(const std::string& key, Listing listing)
{
    if (m_listings.size() >= maximumListings)
        m_listings.clear();
    return m_listings.insert_or_assign(key, std::move(listing)).first->second;
}

} // namespace kestrova::platform
