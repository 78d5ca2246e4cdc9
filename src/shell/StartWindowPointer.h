// How the start window answers the pointer: its picture buttons appear only under it.
#pragma once

#include <optional>
#include <string_view>

namespace kestrova::shell {

struct StartButtonsLook {
    bool exitButton = false;
    bool continueButton = false;
    bool continueCaption = true; // which lies over the continue button
};

// The look for the pointer over the named control ("" for the window's background); no value
// for a control that leaves the look as it is (the title, the version, the buttons themselves).
std::optional<StartButtonsLook> startWindowPointerLook(std::string_view control);

} // namespace kestrova::shell
