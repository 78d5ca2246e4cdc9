// Windows paths of one machine folder, resolved to host paths and back.
//
// Drive letters are the entries of <machine>/dosdevices ("c:" -> ../drive_c, "z:" -> /). Below a
// drive's root each component is matched case-insensitively, an exact match first, so
// C:\WINDOWS\System32 finds drive_c/windows/system32. Folder listings are cached and re-read when
// a folder changes. One thread: a resolver is not shared between threads.
#pragma once

#include "platform/machine/DirectoryCache.h"
#include "platform/machine/SteadyViewMemo.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform {

class PathResolver {
public:
    explicit PathResolver(std::filesystem::path machineFolder);

    const std::filesystem::path& machineFolder() const { return m_machineFolder; }

    // The host folder a drive letter stands for, or no value when the letter has no entry in
    // dosdevices or the entry does not lead to a folder (a dangling link).
    std::optional<std::filesystem::path> driveRoot(char letter) const;

    // The host path of an absolute Windows path (see splitWindowsPath for the accepted forms).
    // The components that exist are resolved; from the first one that does not exist on, the
    // rest is appended as written, so the answer also names a file or folder to be created.
    // Whether the answer exists is for the caller to test. No value for UNC and relative paths
    // and for a drive that is missing or dangling.
    std::optional<std::filesystem::path> toHostPath(std::string_view windowsPath) const;
    // The host path of a Windows path that names an existing file or folder; no value otherwise.
    std::optional<std::filesystem::path> findExisting(std::string_view windowsPath) const;
    // findExisting, also telling a regular file when the look that found it told (a folder's
    // listing or the entry's own status, not through a link); false: not known.
    struct ExistingEntry {
        std::filesystem::path path;
        bool isRegularFile;
    };
    std::optional<ExistingEntry> findExistingEntry(std::string_view windowsPath) const;

    // The Windows path of a host path: through the drive whose folder holds it most closely
    // (C: rather than Z: for a file in drive_c), as "C:\windows\win.ini". No value when no drive
    // holds it or a name in it cannot be written in a Windows path (it holds a backslash).
    std::optional<std::string> toWindowsPath(const std::filesystem::path& hostPath) const;

    // The number of the steady view open now, none outside one: what was seen in a view may be
    // taken as still true while the same view is open.
    std::optional<std::uint64_t> currentSteadyView() const
    {
        return m_cache.inSteadyView() ? std::optional(m_cache.steadyViewNumber()) : std::nullopt;
    }

    // While it lives, each folder on the way of the paths resolved is checked once (see
    // DirectoryCache), and paths are resolved through the folders' listings alone: testing the
    // candidates of one command line costs a check per folder instead of a few per candidate.
    // For work that writes nothing while it is open; or, given a lifetime, for work that writes
    // through OwnChange and may wait on a person: each look then serves at most that long.
    class SteadyView {
    public:
        explicit SteadyView(const PathResolver& paths, std::optional<std::chrono::nanoseconds> lifetime = std::nullopt)
            : m_cache(paths.m_cache)
        {
            m_cache.openSteadyView(lifetime);
        }
        ~SteadyView() { m_cache.closeSteadyView(); }
        SteadyView(const SteadyView&) = delete;
        SteadyView& operator=(const SteadyView&) = delete;

    private:
        DirectoryCache& m_cache;
    };

    // The program's own change of entries of a host folder (files it creates, replaces, renames
    // or removes in it): made just before the change and told the names changed after it, so
    // that the folder's cached listing takes the change instead of being read again. A change
    // that is never told leaves the listing to be read again at the next look, as any change.
    class OwnChange {
    public:
        OwnChange(const PathResolver& paths, std::filesystem::path folder)
            : m_cache(paths.m_cache), m_folder(std::move(folder)), m_listingWasCurrent(m_cache.startOwnChange(m_folder))
        {
        }
        void done(const std::vector<std::string>& names) const
        {
            m_cache.finishOwnChange(m_folder, m_listingWasCurrent, names);
        }

    private:
        DirectoryCache& m_cache;
        std::filesystem::path m_folder;
        bool m_listingWasCurrent;
    };

private:
    std::filesystem::path dosDevices() const { return m_machineFolder / "dosdevices"; }
    struct Resolved {
        std::filesystem::path path;
        bool exists;                // every component was found
        bool isRegularFile = false; // known to be a regular file (see findExistingEntry)
    };
    std::optional<Resolved> resolve(std::string_view windowsPath) const;
    std::optional<Resolved> resolveThroughListings(const std::filesystem::path& root,
                                                   const std::vector<std::string>& components) const;
    std::optional<std::filesystem::path> driveTarget(char letter) const;
    std::optional<std::filesystem::path> readDriveTarget(char lower) const;

    struct CachedDrive {
        std::optional<std::filesystem::path> target;
        std::optional<std::chrono::steady_clock::time_point> readAt;
    };
    static constexpr std::chrono::seconds DriveLinkLifetime{1};

    std::filesystem::path m_machineFolder;
    mutable DirectoryCache m_cache;
    // Paths found missing in the current steady view, as written: a scan tests the same
    // candidates ("C:\Program", "C:\Program Files\Common") for command line after command line.
    // Existence questions only: the path a missing name would have is not kept.
    mutable SteadyViewMemo m_missingInView;
    mutable std::array<CachedDrive, 26> m_drives;
};

} // namespace kestrova::platform
