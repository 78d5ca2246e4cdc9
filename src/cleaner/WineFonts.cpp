/*
 * Finds the folders from which Wine serves fonts and answers whether a font list entry names one
 * of them. wineFontFolders walks each folder of a colon-separated search path, resolves the wine
 * programs found there to their real installation, derives the data font folder from it, appends
 * fixed distribution places, and keeps each existing folder once by its canonical path. A
 * WineFonts reads the file names of those folders into a case-folded set when it is built; serves
 * then looks a bare name up in that set, while the two static checks judge a name by its text
 * alone, without the disk.
 */
#include "cleaner/WineFonts.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>

namespace kestrova::cleaner {

namespace fs = std::filesystem;

namespace {

// The bitmap families Wine registers in the font list for every code page.
constexpr std::array<std::string_view, 4> WineBitmapFamilies = {"Courier", "MS Sans Serif", "MS Serif", "Small Fonts"};

// Any one of these found in a search path folder gives a candidate folder.
constexpr std::array<std::string_view, 3> WinePrograms = {"wine", "wine64", "wine-stable"};
// Appended after the search path candidates, so folders beside a found program come first in the
// result.
constexpr std::array<std::string_view, 5> UsualDataFontFolders = {
    "/usr/share/wine/fonts",
    "/usr/local/share/wine/fonts",
    "/opt/wine-stable/share/wine/fonts",
    "/opt/wine-devel/share/wine/fonts",
    "/opt/wine-staging/share/wine/fonts",
};

// <prefix>/share/wine/fonts for the wine programs in one folder of the search path. The program
// may be a link into the installation: its real place decides.
void addBesideWinePrograms(const fs::path& folder, std::vector<fs::path>& candidates)
{
    // Example: /usr/bin/wine linking to /opt/wine-stable/bin/wine gives
    // /opt/wine-stable/share/wine/fonts; the two parent steps strip the file name and bin.
    for (const auto program : WinePrograms) {
        std::error_code error;
        // canonical reports a missing program through the error code rather than throwing; that
        // program is then skipped.
        const fs::path real = fs::canonical(folder / program, error);
        if (!error && fs::is_regular_file(real, error))
            candidates.push_back(real.parent_path().parent_path() / "share" / "wine" / "fonts");
    }
}

// A name without a folder, as a font list holds the fonts of the Fonts folder.
bool isBareName(std::string_view fontName)
{
    // A backslash, slash or colon marks a folder or drive; an empty name is never bare.
    return !fontName.empty() && fontName.find_first_of("\\/:") == std::string_view::npos;
}

} // namespace

std::vector<fs::path> wineFontFolders(std::string_view searchPath)
{
    std::vector<fs::path> candidates;
    // Example: "/a::/b" yields "/a", an empty piece that is skipped, then "/b"; the last piece is
    // taken whole when no colon follows it.
    while (!searchPath.empty()) {
        const auto end = searchPath.find(':');
        if (const auto folder = searchPath.substr(0, end); !folder.empty())
            addBesideWinePrograms(fs::path(folder), candidates);
        searchPath = end == std::string_view::npos ? std::string_view{} : searchPath.substr(end + 1);
    }
    candidates.insert(candidates.end(), UsualDataFontFolders.begin(), UsualDataFontFolders.end());

    std::vector<fs::path> folders;
    for (const auto& candidate : candidates) {
        std::error_code error;
        // A candidate that is not a folder, or whose check fails, is dropped without a message.
        if (!fs::is_directory(candidate, error))
            continue;
        const fs::path real = fs::canonical(candidate, error);
        // Compared by canonical path, so a link and the folder it points to count once, in the
        // order first seen.
        if (!error && std::find(folders.begin(), folders.end(), real) == folders.end())
            folders.push_back(real);
    }
    return folders;
}

std::vector<fs::path> installedWineFontFolders()
{
    const char* searchPath = std::getenv("PATH");
    // Without PATH only the usual data folders are tried.
    return wineFontFolders(searchPath ? searchPath : "");
}

WineFonts::WineFonts(const std::vector<fs::path>& folders)
{
    for (const auto& folder : folders) {
        std::error_code error;
        // An error opening or advancing ends that folder quietly; an unreadable folder adds no
        // names.
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
            // A status error makes is_regular_file false for that entry alone and the loop goes
            // on.
            std::error_code notAFile;
            if (entry->is_regular_file(notAFile)) // a link to a font file counts, as Wine follows it
                m_foldedNames.insert(platform::foldCase(platform::toUtf16(entry->path().filename().string())));
        }
    }
}

bool WineFonts::isBareBitmapFontName(std::string_view fontName)
{
    // Example: "coure.fon" has 9 characters and ends in ".fon" ignoring ASCII case; ".fon" alone
    // fails the size test.
    return isBareName(fontName) && fontName.size() > 4 &&
           platform::equalsIgnoringAsciiCase(fontName.substr(fontName.size() - 4), ".fon");
}

bool WineFonts::isWinesOwnEntry(std::string_view valueName, std::string_view fontName)
{
    // Both tests must hold: the value name is one of the families ignoring ASCII case, and the
    // data is a bare .fon name, whichever file it names.
    return isBareBitmapFontName(fontName) &&
           std::any_of(WineBitmapFamilies.begin(), WineBitmapFamilies.end(), [&](std::string_view family) {
               return platform::equalsIgnoringAsciiCase(valueName, family);
           });
}

bool WineFonts::serves(std::string_view fontName) const
{
    // A name with a folder never counts, even if its file name is in the set.
    if (!isBareName(fontName))
        return false;
    // Folded the same way as the constructor folds, so "COURE.FON" finds "coure.fon".
    return m_foldedNames.contains(platform::foldCase(platform::toUtf16(fontName)));
}

} // namespace kestrova::cleaner
