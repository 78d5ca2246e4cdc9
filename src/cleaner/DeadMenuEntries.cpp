/*
 * Finds Wine's menu entries on the user's desktop whose programs are judged gone, together with
 * the files that belong only to them, and moves them to the freedesktop trash. findDeadMenuEntries
 * parses Wine's desktop files and asks the judge about each one. CompanionFinder then weighs all
 * the verdicts together, so a menu, directory file, icon or MIME package is taken only when no
 * surviving entry uses it.
 */
#include "cleaner/DeadMenuEntries.h"

#include "platform/machine/FreedesktopTrash.h"
#include "platform/machine/RegularFile.h"

#include <algorithm>
#include <regex>
#include <set>
#include <system_error>

namespace kestrova::cleaner {

namespace {

namespace fs = std::filesystem;

// Desktop files and menu files are a few hundred bytes; anything far larger is not Wine's.
constexpr std::uintmax_t kLargestDesktopFile = 1u << 20;

// A file that cannot be read, or is not a plain file of a desktop file's size, reads as empty:
// it holds no entry of Wine's.
std::string readSmallFile(const fs::path& file)
{
    // Files above 1 MiB, unreadable ones and ones that are not regular files give an empty string,
    // which holds no entry or menu element.
    auto text = platform::readRegularFile(file, kLargestDesktopFile, file.string());
    return text ? std::move(*text) : std::string();
}

// The desktop files Wine writes: its Start-menu tree and its file associations.
std::vector<fs::path> wineDesktopFiles(const fs::path& applications)
{
    std::vector<fs::path> files;
    std::error_code error;
    // Walks applications/wine recursively; any error, including a missing folder, ends the walk
    // with what was found so far.
    for (auto it = fs::recursive_directory_iterator(applications / "wine", error); !error && it != fs::end(it);
         it.increment(error)) {
        if (it->path().extension() == ".desktop" && it->is_regular_file(error))
            files.push_back(it->path());
    }
    // Cleared so that a missing wine folder does not stop the scan of the association files that
    // sit directly in applications.
    error.clear();
    for (auto it = fs::directory_iterator(applications, error); !error && it != fs::end(it); it.increment(error)) {
        const auto name = it->path().filename().string();
        if (name.starts_with("wine-extension-") && name.ends_with(".desktop"))
            files.push_back(it->path());
    }
    // Sorted so that entries are judged, reported and trashed in the same order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

// The id menus know a desktop file by: its path below applications/ with '/' as '-'.
std::string desktopFileId(const fs::path& applications, const fs::path& file)
{
    // For applications/wine/Programs/Foo.desktop, the relative path wine/Programs/Foo.desktop
    // becomes the id wine-Programs-Foo.desktop.
    auto id = file.lexically_relative(applications).generic_string();
    std::replace(id.begin(), id.end(), '/', '-');
    return id;
}

std::vector<std::string> elementTexts(const std::string& xml, const std::string& element)
{
    std::vector<std::string> texts;
    // Captures the text between the opening and closing tags, trimmed of surrounding whitespace:
    // <Filename> wine-a.desktop </Filename> yields wine-a.desktop. Tags with attributes, or text
    // containing '<', are not matched.
    const std::regex pattern("<" + element + R"(>\s*([^<]*?)\s*</)" + element + ">");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), pattern); it != std::sregex_iterator(); ++it)
        texts.push_back((*it)[1].str());
    return texts;
}

struct MenuFile {
    fs::path path;
    std::vector<std::string> includes;    // desktop file ids
    std::vector<std::string> directories; // .directory file names
};

std::vector<MenuFile> wineMenuFiles(const fs::path& merged)
{
    std::vector<MenuFile> menus;
    std::error_code error;
    for (auto it = fs::directory_iterator(merged, error); !error && it != fs::end(it); it.increment(error)) {
        const auto name = it->path().filename().string();
        if (!name.starts_with("wine-") || !name.ends_with(".menu"))
            continue;
        const auto xml = readSmallFile(it->path());
        menus.push_back({it->path(), elementTexts(xml, "Filename"), elementTexts(xml, "Directory")});
    }
    std::sort(menus.begin(), menus.end(), [](const MenuFile& a, const MenuFile& b) { return a.path < b.path; });
    return menus;
}

struct JudgedEntry {
    fs::path file;
    std::string id;
    WineMenuEntry entry;
    MenuEntryVerdict verdict;
};

// The files of an icon name in the icon theme folders Wine writes into.
std::vector<fs::path> iconFiles(const fs::path& icons, const std::string& icon)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (auto size = fs::directory_iterator(icons / "hicolor", error); !error && size != fs::end(size);
         size.increment(error)) {
        for (const char* extension : {".png", ".xpm", ".svg"}) {
            const auto file = size->path() / "apps" / (icon + extension);
            if (isPresent(file))
                files.push_back(file);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class CompanionFinder {
  public:
    CompanionFinder(const DesktopFolders& folders, const std::vector<JudgedEntry>& entries)
        : m_folders(folders), m_menus(wineMenuFiles(folders.configHome / "menus" / "applications-merged"))
    {
        // Gathers the ids of dead entries, and records the icons and MIME types of every surviving
        // entry as still in use.
        for (const auto& judged : entries) {
            if (judged.verdict.dead) {
                m_deadIds.insert(judged.id);
                continue;
            }
            m_liveIcons.insert(judged.entry.icon);
            m_liveMimeTypes.insert(judged.entry.mimeTypes.begin(), judged.entry.mimeTypes.end());
        }
        // Directory files named by any menu that stays are kept, even when a menu that goes names
        // them too.
        for (const auto& menu : m_menus) {
            if (!goesWithDeadEntries(menu))
                m_keptDirectories.insert(menu.directories.begin(), menu.directories.end());
        }
    }

    std::vector<fs::path> companions(const JudgedEntry& judged)
    {
        std::vector<fs::path> files;
        for (const auto& menu : m_menus) {
            // A menu is taken, with its directory files, only if every entry it includes is dead
            // and it includes this one.
            if (!goesWithDeadEntries(menu) ||
                std::find(menu.includes.begin(), menu.includes.end(), judged.id) == menu.includes.end())
                continue;
            take(menu.path, files);
            for (const auto& directory : menu.directories) {
                if (!m_keptDirectories.contains(directory))
                    take(m_folders.dataHome / "desktop-directories" / directory, files);
            }
        }
        const auto& icon = judged.entry.icon;
        // An icon shared with a surviving entry stays; an empty icon name takes nothing.
        if (!icon.empty() && !m_liveIcons.contains(icon)) {
            const auto icons = m_folders.dataHome / "icons";
            if (fs::path(icon).is_absolute()) {
                const auto relative = fs::path(icon).lexically_normal().lexically_relative(icons);
                // An absolute icon is taken only below the user's icons folder:
                // /usr/share/pixmaps/x.png relates with a leading '..', and a path that cannot be
                // related comes back empty, so both are skipped.
                if (!relative.empty() && *relative.begin() != "..")
                    take(icon, files);
            } else {
                for (const auto& file : iconFiles(icons, icon))
                    take(file, files);
            }
        }
        static const std::string wineMimePrefix = "application/x-wine-extension-";
        for (const auto& mimeType : judged.entry.mimeTypes) {
            // Only Wine's own extension types no surviving entry declares are taken:
            // application/x-wine-extension-txt maps to mime/packages/x-wine-extension-txt.xml.
            if (mimeType.starts_with(wineMimePrefix) && !m_liveMimeTypes.contains(mimeType))
                take(m_folders.dataHome / "mime" / "packages" /
                         ("x-wine-extension-" + mimeType.substr(wineMimePrefix.size()) + ".xml"),
                     files);
        }
        return files;
    }

  private:
    // A menu file goes when every entry it includes goes.
    bool goesWithDeadEntries(const MenuFile& menu) const
    {
        // A menu with no includes never goes, since all_of would be true on an empty list.
        return !menu.includes.empty() && std::all_of(menu.includes.begin(), menu.includes.end(),
                                                     [&](const std::string& id) { return m_deadIds.contains(id); });
    }

    void take(const fs::path& file, std::vector<fs::path>& files)
    {
        // m_taken makes a file shared by several dead entries appear only among the companions of
        // the first one asked.
        if (isPresent(file) && m_taken.insert(file).second)
            files.push_back(file);
    }

    const DesktopFolders& m_folders;
    std::vector<MenuFile> m_menus;
    std::set<std::string> m_deadIds, m_liveIcons, m_liveMimeTypes, m_keptDirectories;
    std::set<fs::path> m_taken;
};

} // namespace

std::vector<DeadMenuEntry> findDeadMenuEntries(const DesktopFolders& folders, MenuEntryJudge& judge)
{
    const auto applications = folders.dataHome / "applications";
    std::vector<JudgedEntry> entries;
    for (const auto& file : wineDesktopFiles(applications)) {
        auto entry = readWineMenuEntry(readSmallFile(file), folders.home);
        if (!entry)
            continue;
        auto verdict = judge.judge(*entry);
        entries.push_back({file, desktopFileId(applications, file), std::move(*entry), std::move(verdict)});
    }
    // The finder needs every verdict before any companions are asked for, so it is built after the
    // loop.
    CompanionFinder finder(folders, entries);
    std::vector<DeadMenuEntry> dead;
    for (const auto& judged : entries) {
        if (judged.verdict.dead)
            dead.push_back({judged.file, judged.verdict.why, finder.companions(judged)});
    }
    return dead;
}

platform::Status trashMenuEntry(const DesktopFolders& folders, const DeadMenuEntry& entry, std::time_t now)
{
    const platform::FreedesktopTrash trash(folders.dataHome);
    std::vector<fs::path> files{entry.desktopFile};
    files.insert(files.end(), entry.companions.begin(), entry.companions.end());
    // The desktop file goes first. The first failed move returns its error, leaving earlier moves
    // done and later files in place.
    for (const auto& file : files) {
        const auto moved = trash.moveToTrash(file, now);
        if (!moved)
            return moved.error();
    }
    return {};
}

} // namespace kestrova::cleaner
