// The exception list file appDir\Badfile.sfc: the registry keys that no scan may read or remove
// and the files that the registration pass must not register, one INI section per kind. The file
// is read again at a lookup whenever it changed, so an entry added during a run, by the program or
// by hand, counts for every later lookup.
#pragma once

#include "platform/Result.h"
#include "platform/machine/PathResolver.h"
#include "platform/machine/ProfileFile.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

// The sections whose entries except a key or a file from the scans.
enum class ExceptionSection { ClassKey, Extension, TypeLib, AppPaths, BadFiles, MenuEntries, Uninstall, Startup, ProgIds };

// The section's name in the file: "ClassKey", "Extension", "TypeLib", "App Paths", "BadFiles",
// "MenuEntries" (desktop files by their host path), "Uninstall" (entries by their key's name),
// "Startup" (startup entries by their value's name), "ProgIDs" (document types by their key name).
std::string_view sectionName(ExceptionSection section);

inline constexpr std::string_view ExceptionListFileName = "Badfile.sfc";
// The text the installation places in the program's folder; a new list starts as a copy of it.
inline constexpr std::string_view ExceptionListSeedFileName = "Readme.txt";
// Every entry the program writes has this value; any non-empty value excepts just as well.
inline constexpr std::string_view ExceptedValue = "1";

class ExceptionList {
public:
    // appDir: the program's folder as a Windows path, without a trailing backslash.
    ExceptionList(const platform::PathResolver& paths, std::string_view appDir);

    // From now on nothing is written to the file: entries added are held by this object and
    // count for its later lookups, and a missing list reads as its seed would have been copied.
    // A preview of a cleaning run sees every exception the run would write, and the file stays
    // as it was.
    void holdWritesInMemory() { m_heldWrites.emplace(); }

    // appDir\Badfile.sfc.
    const std::string& path() const { return m_path; }
    // Whether anything (even an unreadable file) stands at the list's path.
    bool exists() const;

    // Copies appDir\Readme.txt to the list when the list does not exist and the seed does; does
    // nothing otherwise. An existing list is never replaced.
    platform::Status createFromSeed() const;

    // Whether the key or file name is excepted: the section holds it (names compared without
    // regard to case, surrounding blanks ignored) with a non-empty value of any kind. A missing
    // or unreadable file excepts nothing.
    bool excepts(ExceptionSection section, std::string_view name) const;
    // The entry's value as read (at most 254 characters), "" when it is missing.
    std::string value(ExceptionSection section, std::string_view name) const;
    // Writes the entry with the value "1". A name that the file cannot hold as one key (empty,
    // or with "=", "[", "]", a line break, a NUL or a leading ";") is refused with a message;
    // so is a list that cannot be read or written, which is then left as it was.
    platform::Status add(ExceptionSection section, std::string_view name) const;

    // The vendor on whose behalf the extension or class key was excepted ("Zone Alarm",
    // "Norton"), "" when none.
    std::string protectedBy(std::string_view name) const;
    platform::Status protect(std::string_view name, std::string_view vendor) const;

private:
    std::optional<std::filesystem::path> hostPath(std::string_view windowsPath) const;
    std::string read(std::string_view section, std::string_view key) const;
    platform::Status write(std::string_view section, std::string_view key, std::string_view value) const;
    // The file the entries are read from: the list, or while writes are held and the list is
    // missing, its seed.
    struct ReadFrom {
        std::filesystem::path host;
        bool isTheList;
    };
    std::optional<ReadFrom> readFrom() const;

    struct HeldWrites {
        // "section\nkey" in folded case -> value
        std::map<std::string, std::string> entries;
    };

    const platform::PathResolver& m_paths;
    std::string m_appDir;
    std::string m_path;
    mutable std::optional<HeldWrites> m_heldWrites;
    // The file is read again only when it changed: a scan looks up every key it meets.
    mutable platform::CachedProfileReader m_reader;
    mutable std::filesystem::path m_lastListHost; // where the list was read last; empty: not read
    mutable std::optional<std::uint64_t> m_lastListView; // the steady view it was read in, if any
};

} // namespace kestrova::cleaner
