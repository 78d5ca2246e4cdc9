/*
 * Maps the name of the control under the pointer to which of the start window's picture buttons
 * and Continue caption show; a name it does not know keeps the current look.
 */
#include "shell/StartWindowPointer.h"

namespace kestrova::shell {

std::optional<StartButtonsLook> startWindowPointerLook(std::string_view control)
{
    if (control == "exitCaption")
        return StartButtonsLook{true, false, true};
    if (control == "continueCaption")
        return StartButtonsLook{false, true, false};
    if (control.empty() || control == "description" || control == "advice")
        return StartButtonsLook{false, false, true};
    return std::nullopt;
}

} // namespace kestrova::shell
