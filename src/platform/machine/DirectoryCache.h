// Case-insensitive look-ups of names in host folders, with each folder's listing kept until the
// folder changes.
//
// Each look-up checks the folder's state (one stat) before it trusts the listing. Inside a steady
// view the check is made once per folder for the whole view: work that tests many names of a
// few folders at one moment, and writes nothing meanwhile, sees the folders as they were when it
// first looked at each. A view given a lifetime is renewed once it has lasted that long: work
// that writes now and then, or waits on a person, sees no look older than the lifetime.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kestrova::platform {

class DirectoryCache {
public:
    // The name of the entry of `folder` that equals `name` when both are case-folded, or no value
    // when there is none or the folder cannot be listed. When several entries fold alike, the
    // one written exactly as `name` is chosen, else the one that sorts first byte-wise, so the
    // answer does not depend on listing order.
    std::optional<std::string> findFolded(const std::filesystem::path& folder, std::string_view name);

    struct FoldedLookup {
        bool folderListed = false;       // false: no such folder, or it cannot be listed
        std::optional<std::string> name; // as findFolded answers
        bool isRegularFile = false;      // the folder's listing says so (a link says nothing)
    };
    // findFolded, telling a folder that cannot be listed apart from a name it does not hold.
    FoldedLookup lookUpFolded(const std::filesystem::path& folder, std::string_view name);

    // The program's own change of entries of a folder (files it creates, renames or removes),
    // taken into the folder's listing instead of reading the folder again. Asked just before the
    // change: whether the folder's listing describes it as it is. Told after it, with that answer
    // and the names of the entries changed: the listing takes each entry as it is now, and the
    // folder's new stamp. A listing that did not describe the folder before is dropped.
    bool startOwnChange(const std::filesystem::path& folder);
    void finishOwnChange(const std::filesystem::path& folder, bool listingWasCurrent,
                         const std::vector<std::string>& names);

    // Views nest; the outermost one's end ends the trust, and its lifetime (none: the whole view)
    // holds for the views inside it. An expired view is renewed when a view is opened inside it
    // and when its number is asked.
    void openSteadyView(std::optional<std::chrono::nanoseconds> lifetime = std::nullopt);
    void closeSteadyView();
    bool inSteadyView() const { return m_viewDepth > 0; }
    // Tells one view from the next: what was learnt in a view is good while this stays the same.
    std::uint64_t steadyViewNumber();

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
        struct Entry {
            std::string name;
            bool isRegularFile;
        };
        std::unordered_map<std::u16string, Entry> entryByFoldedName;
        std::unordered_set<std::u16string> foldedByMoreThanOne; // names that several entries fold to
        // Taken so soon after the folder's last change that the stamp may miss a later one: good
        // for the steady view it was taken in, read again after it.
        bool racy = false;
        // After the program's own change: a change of another writer in the same tick of the
        // folder's clock would not show in the stamp, so the folder is read once more when that
        // tick is surely over (from this moment on, in nanoseconds since 1970).
        std::optional<std::int64_t> recheckFrom;
        std::uint64_t checkedInView = 0; // the number of the last view that checked the stamp
    };

    void startSteadyView();
    void renewIfExpired();
    const Listing* currentListing(const std::string& key, const std::filesystem::path& folder);
    bool applyOwnChange(const std::filesystem::path& folder, Listing& listing, const std::string& name);
    static std::optional<Listing> readListing(const std::filesystem::path& folder, const Stamp& stamp);
    const Listing& remember(const std::string& key, Listing listing);

    std::unordered_map<std::string, Listing> m_listings; // keyed by the folder's host path
    int m_viewDepth = 0;
    std::uint64_t m_viewNumber = 0;
    std::optional<std::chrono::nanoseconds> m_viewLifetime;
    std::chrono::steady_clock::time_point m_viewStarted;
    std::unordered_set<std::string> m_missingInView; // folders the current view found missing
};

} // namespace kestrova::platform
