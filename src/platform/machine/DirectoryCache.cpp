#include "platform/machine/DirectoryCache.h"

#include "platform/TextEncoding.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace kestrova::platform {

namespace {

// Listings of more folders than this are dropped together; a cleaning run asks about far fewer.
constexpr std::size_t maximumListings = 4096;

// A folder's time stamp moves only at the ticks of its file system's clock: a change made in the
// same tick as our listing would leave the stamp unchanged. A listing taken that soon after the
// folder's last change is therefore not trusted beyond the moment (or steady view) it was taken
// in. Stamps with a fraction of a second come from the kernel's clock, which ticks every few
// milliseconds at most; stamps in whole seconds may come from a clock of 2 s (FAT).
constexpr std::int64_t fineTickWindow = 100'000'000;    // nanoseconds
constexpr std::int64_t coarseTickWindow = 2'000'000'000; // nanoseconds

std::int64_t nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::int64_t nowInNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// The moment from which no change can share the tick of a folder's stamp.
std::int64_t settledAt(const timespec& modified)
{
    return nanoseconds(modified) + (modified.tv_nsec != 0 ? fineTickWindow : coarseTickWindow);
}

bool isRecent(const timespec& modified)
{
    return nowInNanoseconds() < settledAt(modified);
}

// Whether the moment has come from which a listing must be read again.
bool isDue(const std::optional<std::int64_t>& recheckFrom)
{
    return recheckFrom && nowInNanoseconds() >= *recheckFrom;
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

bool DirectoryCache::startOwnChange(const std::filesystem::path& folder)
{
    const auto cached = m_listings.find(folder.native());
    if (cached == m_listings.end() || cached->second.racy || isDue(cached->second.recheckFrom))
        return false;
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && cached->second.stamp == Stamp{info.st_dev, info.st_ino, info.st_mtim};
}

void DirectoryCache::finishOwnChange(const std::filesystem::path& folder, bool listingWasCurrent,
                                     const std::vector<std::string>& names)
{
    const auto cached = m_listings.find(folder.native());
    if (cached == m_listings.end())
        return;
    struct stat info {};
    bool kept = listingWasCurrent && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    for (auto name = names.begin(); kept && name != names.end(); ++name)
        kept = applyOwnChange(folder, cached->second, *name);
    if (!kept) {
        m_listings.erase(cached);
        return;
    }
    cached->second.stamp = Stamp{info.st_dev, info.st_ino, info.st_mtim};
    cached->second.recheckFrom = settledAt(info.st_mtim);
}

// Takes the entry as it is now into the listing: added, replaced or gone. False when the listing
// cannot say it exactly (another entry folds to the same name), so that it is read again instead.
bool DirectoryCache::applyOwnChange(const std::filesystem::path& folder, Listing& listing, const std::string& name)
{
    std::u16string folded = foldCase(toUtf16(name));
    if (listing.foldedByMoreThanOne.contains(folded))
        return false;
    const auto found = listing.entryByFoldedName.find(folded);
    if (found != listing.entryByFoldedName.end() && found->second.name != name)
        return false;
    struct stat info {};
    if (::lstat((folder / name).c_str(), &info) != 0) {
        if (errno != ENOENT)
            return false;
        if (found != listing.entryByFoldedName.end())
            listing.entryByFoldedName.erase(found);
        return true;
    }
    listing.entryByFoldedName.insert_or_assign(std::move(folded), Listing::Entry{name, S_ISREG(info.st_mode)});
    return true;
}

void DirectoryCache::openSteadyView(std::optional<std::chrono::nanoseconds> lifetime)
{
    if (m_viewDepth++ == 0) {
        m_viewLifetime = lifetime;
        startSteadyView();
    } else {
        renewIfExpired();
    }
}

void DirectoryCache::closeSteadyView()
{
    --m_viewDepth;
}

std::uint64_t DirectoryCache::steadyViewNumber()
{
    renewIfExpired();
    return m_viewNumber;
}

void DirectoryCache::renewIfExpired()
{
    if (inSteadyView() && m_viewLifetime && std::chrono::steady_clock::now() - m_viewStarted >= *m_viewLifetime)
        startSteadyView();
}

// Everything learnt in the view before is looked at again.
void DirectoryCache::startSteadyView()
{
    ++m_viewNumber;
    m_missingInView.clear();
    m_viewStarted = std::chrono::steady_clock::now();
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
        if (cached->second.stamp == stamp && !cached->second.racy && !isDue(cached->second.recheckFrom)) {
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
    Listing listing;
    listing.stamp = stamp;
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
