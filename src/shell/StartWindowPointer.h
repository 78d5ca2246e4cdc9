// How the start window answers the pointer: its picture buttons appear only under it.
#pragma once

#include <optional>
#include <string_view>

namespace kestrova::shell {

struct StartButtonsLook {
    bool exitButton = false;     // Command1
    bool continueButton = false; // Command3
    bool continueCaption = true; // Label7, which lies over Command3
};

// The look for the pointer over the named control ("" for the window's background); no value
// for a control that leaves the look as it is (the title, the version, the buttons themselves).
std::optional<StartButtonsLook> startWindowPointerLook(std::string_view control);

} // namespace kestrova::shell
