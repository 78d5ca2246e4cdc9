// The fonts that Wine serves from its own installed data folder (<prefix>/share/wine/fonts). A
// prefix's windows\Fonts starts empty, yet its font list names these fonts by bare file names
// ("coure.fon"), and they work: such a name counts as present.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cleaner {

// The Wine font folders that exist for a search path (the value of PATH): beside every wine
// program found on it (<prefix>/bin/wine, wine64 or wine-stable gives <prefix>/share/wine/fonts),
// then the places that distributions and Wine's own packages use. Each folder once, in that order.
std::vector<std::filesystem::path> wineFontFolders(std::string_view searchPath);
// The same for this process's PATH.
std::vector<std::filesystem::path> installedWineFontFolders();

class WineFonts {
  public:
    // Reads the names of the font files in the folders once.
    explicit WineFonts(const std::vector<std::filesystem::path>& folders);

    // Whether `fontName`, a bare file name as the font list holds it, is one of them (names
    // compared without regard to case, as the platform does). A name with a folder is not.
    bool serves(std::string_view fontName) const;
    // Whether any of Wine's fonts was found: without them, whether Wine serves a name cannot be
    // told (a prefix's own entries name fonts of a package that may be missing, and the folder
    // may be there, empty).
    bool known() const { return !m_foldedNames.empty(); }
    // A bare name of a bitmap font (".fon"): the kind a fresh prefix registers for Wine's own
    // fonts (coure.fon, sserife.fon, serife.fon, smalle.fon).
    static bool isBareBitmapFontName(std::string_view fontName);
    // Whether a font list entry is one that Wine's font code writes for itself at every start:
    // one of its bitmap families ("Courier", "MS Sans Serif", "MS Serif", "Small Fonts") with a
    // bare bitmap font name, whichever file the code page picks. Such an entry stays whatever
    // the host has installed.
    static bool isWinesOwnEntry(std::string_view valueName, std::string_view fontName);

  private:
    std::set<std::u16string> m_foldedNames;
};

} // namespace kestrova::cleaner
