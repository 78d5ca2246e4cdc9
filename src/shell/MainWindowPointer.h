// How the main window answers the pointer: the panel lights up under it, the tool label under it
// turns bold, and the description line tells what that tool does.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kestrova::shell {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb DarkRed{192, 0, 0};
inline constexpr Rgb LightCyan{128, 255, 255};

// The nine tool labels on the panel, by their control names.
inline constexpr std::array<std::string_view, 9> ToolLabels = {
    "findFileErrors", "viewRegistryChanges", "undoRegistryChanges", "startupGroup", "takeSnapshot",
    "viewSavedSnapshots", "help", "viewSavedKeys", "exit",
};

struct PointerLook {
    Rgb panel;                 // the tool panel
    Rgb toolText;              // the text of all nine tool labels
    std::string_view boldTool; // the one bold tool label (an entry of ToolLabels), or empty
    std::string description;   // for the description line, unless a run is showing its progress there
};

// The look for the pointer over the named control ("" for the window's background). The panel,
// its icons and the tool labels light the panel; every other control restores the resting look.
PointerLook pointerLook(std::string_view control, std::string_view systemDir);

} // namespace kestrova::shell
