#include "shell/StartWindowPointer.h"

namespace kestrova::shell {

std::optional<StartButtonsLook> startWindowPointerLook(std::string_view control)
{
    if (control == "Label6")
        return StartButtonsLook{true, false, true};
    if (control == "Label7")
        return StartButtonsLook{false, true, false};
    if (control.empty() || control == "Label3" || control == "Label5")
        return StartButtonsLook{false, false, true};
    return std::nullopt;
}

} // namespace kestrova::shell
