// Whether a desktop menu entry that Wine made still starts something: its prefix is there, and
// in it the program, shortcut or file type the entry opens. An entry is dead only when that can
// be told for certain; a prefix whose folder cannot be reached at all (a drive not mounted) or a
// program on a drive that is not a local one cannot be judged, and its entry is kept.
#pragma once

#include "cleaner/WineMenuEntry.h"
#include "platform/Machine.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kestrova::cleaner {

// Whether anything (a dangling link too) stands at the path.
bool isPresent(const std::filesystem::path& path);

struct MenuEntryVerdict {
    bool dead = false;
    std::string why; // for a dead entry: what is gone
};

class MenuEntryJudge {
public:
    // `current` is the machine being cleaned, when there is one: its registry as it stands in
    // this run answers for file types of entries that name its folder.
    explicit MenuEntryJudge(platform::Machine* current = nullptr) : m_current(current) {}

    MenuEntryVerdict judge(const WineMenuEntry& entry);

private:
    struct Prefix {
        platform::Machine* machine = nullptr; // for file types; loaded when first needed
        std::unique_ptr<platform::Machine> owned;
        bool loadFailed = false;
    };
    Prefix& prefix(const std::filesystem::path& folder);
    // Whether a Windows path of the prefix names something, on a local drive: anything else is
    // unknown.
    struct Lookup {
        enum Presence { Unknown, Present, Missing } presence = Unknown;
        std::filesystem::path hostPath;
    };
    Lookup lookUp(const std::filesystem::path& prefixFolder, const std::string& path);
    std::optional<MenuEntryVerdict> judgeWindowsPath(const std::filesystem::path& prefixFolder,
                                                     const std::string& path);
    std::optional<MenuEntryVerdict> judgeHostPath(const std::filesystem::path& prefixFolder,
                                                  const std::filesystem::path& path);
    std::optional<MenuEntryVerdict> judgeShortcut(const std::filesystem::path& prefixFolder,
                                                  const std::string& shortcut, const std::filesystem::path& hostPath);
    std::optional<MenuEntryVerdict> judgeFileType(const std::filesystem::path& prefixFolder,
                                                  const std::string& progId);

    platform::Machine* m_current;
    std::map<std::filesystem::path, Prefix> m_prefixes;
};

} // namespace kestrova::cleaner
