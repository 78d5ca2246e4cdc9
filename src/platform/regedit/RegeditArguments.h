// The registry editor's arguments: "/E file key" exports, "/S file" imports silently, "file"
// imports after asking. Switches start with / or - and are matched without regard to case.
#pragma once

#include "platform/Result.h"

#include <string>
#include <vector>

namespace kestrova::platform {

struct RegeditRequest {
    enum class Action { Export, Import };

    Action action = Action::Import;
    bool silent = false; // /S
    std::string file;
    std::string key; // the key to export
};

// Refuses an unknown switch and a wrong number of arguments, with one line that says so.
Result<RegeditRequest> parseRegeditArguments(const std::vector<std::string>& arguments);

} // namespace kestrova::platform
