// The system file list phase of a cleaning run: the flat lists of files that the system keeps in
// HKEY_LOCAL_MACHINE — KnownDLLs, SharedDLLs, Fonts and Extensions, in that order — walked one
// value at a time. A value whose file can no longer be found is recorded in the undo file and
// removed. The phase asks nothing and consults no exception list; "Do not check Fonts" (skipFontCheck)
// skips the font list, and the choice is remembered as the setting "CheckFonts".
#pragma once

#include "cleaner/CleaningPhase.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace kestrova::cleaner {

inline constexpr std::string_view KnownDllsKey = "System\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs";
// Opened when the first spelling cannot be.
inline constexpr std::string_view KnownDllsFallbackKey =
    "System\\CurrentControlSet\\Control\\SessionManager\\KnownDLLs";
inline constexpr std::string_view SharedDllsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
inline constexpr std::string_view FontsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
inline constexpr std::string_view ExtensionsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Extensions";

class SystemFileListPhase final : public CleaningPhase {
  public:
    // wineFontFolders: the host folders from which Wine serves its own fonts; a bare font name
    // found there counts as present.
    explicit SystemFileListPhase(std::vector<std::filesystem::path> wineFontFolders);
    // The Wine font folders of this host.
    SystemFileListPhase();

    void run(CleaningContext& context) override;

  private:
    std::vector<std::filesystem::path> m_wineFontFolders;
};

} // namespace kestrova::cleaner
