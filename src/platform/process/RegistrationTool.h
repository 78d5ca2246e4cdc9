// The component registration programs that the machine's regsvr32.exe and regocx32.exe stand
// for, run in process. They cannot run a component's code: for each file named they check that it
// is a program image that exports the entry points the request calls (DllRegisterServer, or
// DllUnregisterServer with /u, and DllInstall with /i), and answer with the platform tool's
// messages.
//
//   regsvr32 [/u] [/s] [/n] [/i[:cmdline]] file...   tells success and failure, nothing with /s
//   regocx32 [/u] [/s] [/n] [/i[:cmdline]] file...   tells failures only, nothing with /s
//
// Files are Windows paths of the machine. Exit code 0 when every file passed, otherwise that of
// the first failure: 1 wrong arguments, 3 a file that cannot be loaded, 4 a missing entry point.
#pragma once

#include "platform/Machine.h"

#include <functional>
#include <string_view>

namespace kestrova::platform {

// What the registration programs need from whoever shows them.
struct RegistrationToolInteraction {
    std::function<void(std::string_view message)> inform; // a message with OK
};

enum class RegistrationTool {
    Regsvr32, // the system's tool: a message for every outcome
    Regocx32, // the quiet one that setup programs use: a message only when a file fails
};

StandInProgram makeRegistrationTool(Machine& machine, RegistrationTool tool, RegistrationToolInteraction interaction);
// Registers both programs, as "regsvr32.exe" and "regocx32.exe", with the machine's launcher.
void registerRegistrationTools(Machine& machine, RegistrationToolInteraction interaction);

} // namespace kestrova::platform
