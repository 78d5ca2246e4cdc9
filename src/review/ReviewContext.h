// What the review tools work with: the machine's services and paths, the user, and the
// application folder where the Keys folder of saved undo files lies.
#pragma once

#include "platform/machine/PathResolver.h"
#include "system/SystemServices.h"
#include "system/UserInterface.h"

#include <string>

namespace kestrova::review {

struct ReviewContext {
    system::SystemServices& services; // with the folders loaded
    const platform::PathResolver& paths;
    system::UserInterface& ui;
    std::string appDir;
};

} // namespace kestrova::review
