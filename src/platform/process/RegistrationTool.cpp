#include "platform/process/RegistrationTool.h"

#include "platform/process/PeImage.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kestrova::platform {

namespace {

constexpr int kSucceeded = 0;
constexpr int kWrongArguments = 1;
constexpr int kLoadFailed = 3;
constexpr int kEntryPointMissing = 4;

// Lines of the message are separated by carriage returns, like the other messages built here.
constexpr std::string_view kUsage =
    "Usage: regsvr32 [/u] [/s] [/n] [/i[:cmdline]] dllname\r"
    "/u - Unregister server\r"
    "/s - Silent; display no message boxes\r"
    "/i - Call DllInstall passing it an optional [cmdline]; when used with /u calls dll uninstall\r"
    "/n - do not call DllRegisterServer; this option must be used with /i";

struct RegistrationRequest {
    bool unregister = false; // /u
    bool silent = false;     // /s
    bool skipServer = false; // /n: DllInstall alone
    bool install = false;    // /i: DllInstall too
    std::vector<std::string> files;
    // Only the first problem found is kept.
    std::string wrongUse; // what is wrong with the arguments, "" when nothing
};

bool isSwitch(std::string_view argument)
{
    // A lone "/" or "-" is taken as a file name; "-s" counts as a switch like "/s".
    return argument.size() >= 2 && (argument[0] == '/' || argument[0] == '-');
}

// Switches are told apart by their first letter, in any case ("/S", "/silent"); "/i" may carry
// the text for DllInstall after a colon.
RegistrationRequest parseRequest(const std::vector<std::string>& arguments)
{
    RegistrationRequest request;
    for (const std::string& argument : arguments) {
        if (!isSwitch(argument)) {
            request.files.push_back(argument);
            continue;
        }
        // Only the letter after the sign decides the switch, so "/silent" is /s, and any text
        // after "/i", such as ":cmdline", is not kept.
        switch (std::tolower(static_cast<unsigned char>(argument[1]))) {
        case 'u':
            request.unregister = true;
            break;
        case 's':
            request.silent = true;
            break;
        case 'n':
            request.skipServer = true;
            break;
        case 'i':
            request.install = true;
            break;
        default:
            // Only the first unrecognized flag is reported.
            if (request.wrongUse.empty())
                request.wrongUse = "Unrecognized flag: " + argument + "\r\r" + std::string(kUsage);
        }
    }
    // The checks run in order: an unknown flag, then no file, then /n without /i, which shows the
    // usage alone.
    if (request.wrongUse.empty() && request.files.empty())
        request.wrongUse = "No DLL name specified.\r\r" + std::string(kUsage);
    if (request.wrongUse.empty() && request.skipServer && !request.install)
        request.wrongUse = std::string(kUsage);
    return request;
}

// The entry points the platform's tool would call, in the order it calls them.
std::vector<std::string_view> entryPoints(const RegistrationRequest& request)
{
    // With /u /i this gives DllInstall then DllUnregisterServer; /i alone gives DllRegisterServer
    // then DllInstall; /n reaches here only together with /i, since parseRequest rejects it
    // otherwise.
    const std::string_view server = request.unregister ? "DllUnregisterServer" : "DllRegisterServer";
    if (request.skipServer)
        return {"DllInstall"};
    if (!request.install)
        return {server};
    // Installing follows the registration; uninstalling comes before the unregistration.
    if (request.unregister)
        return {"DllInstall", server};
    return {server, "DllInstall"};
}

// {"DllRegisterServer", "DllInstall"} becomes "DllRegisterServer and DllInstall".
std::string joinedWithAnd(const std::vector<std::string_view>& names)
{
    std::string joined;
    for (const std::string_view name : names) {
        if (!joined.empty())
            joined += " and ";
        joined += name;
    }
    return joined;
}

class RegistrationProgram {
  public:
    RegistrationProgram(Machine& machine, RegistrationTool tool, RegistrationToolInteraction interaction)
        : m_machine(machine), m_tool(tool), m_interaction(std::move(interaction))
    {
    }

    int run(const std::vector<std::string>& arguments)
    {
        const RegistrationRequest request = parseRequest(arguments);
        if (!request.wrongUse.empty()) {
            tellFailure(request, request.wrongUse);
            return kWrongArguments;
        }
        // Every file is processed even after a failure, but the first failure's code is kept: a
        // file failing with 3 and then one failing with 4 give 3.
        int exitCode = kSucceeded;
        for (const std::string& file : request.files) {
            const int fileOutcome = registerFile(request, file);
            if (exitCode == kSucceeded)
                exitCode = fileOutcome;
        }
        return exitCode;
    }

  private:
    int registerFile(const RegistrationRequest& request, const std::string& file)
    {
        const auto exported = load(file);
        if (!exported) {
            tellFailure(request, "LoadLibrary(\"" + file + "\") failed - " + exported.error().message);
            return kLoadFailed;
        }
        const std::vector<std::string_view> calls = entryPoints(request);
        for (const std::string_view entry : calls) {
            // Checking stops at the first entry point not exported; names are compared
            // case-sensitively.
            if (std::find(exported->begin(), exported->end(), entry) == exported->end()) {
                tellFailure(request, file + " was loaded, but the " + std::string(entry) +
                                         " entry point was not found.\r\rThis file can not be " +
                                         (request.unregister ? "unregistered." : "registered."));
                return kEntryPointMissing;
            }
        }
        // Regocx32 never reports success, and neither tool does with /s.
        if (m_tool == RegistrationTool::Regsvr32 && !request.silent)
            m_interaction.inform(joinedWithAnd(calls) + " in " + file + " succeeded.");
        return kSucceeded;
    }

    // The names the file exports, or the reason the platform's loader gives for refusing it.
    Result<std::vector<std::string>> load(const std::string& file) const
    {
        // Failures are checked in order and given the loader's wording: a missing path or
        // non-regular file, then an unreadable file, then a file that is not a PE image, whose
        // parse message is dropped.
        const auto host = m_machine.paths().toHostPath(file);
        struct stat info {};
        if (!host || ::stat(host->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return Error{"The specified module could not be found."};
        if (::access(host->c_str(), R_OK) != 0)
            return Error{"Access is denied."};
        auto names = exportedNames(*host);
        if (!names)
            return Error{file + " is not a valid Win32 application."};
        return names;
    }

    void tellFailure(const RegistrationRequest& request, const std::string& message)
    {
        if (!request.silent)
            m_interaction.inform(message);
    }

    Machine& m_machine;
    RegistrationTool m_tool;
    RegistrationToolInteraction m_interaction;
};

} // namespace

StandInProgram makeRegistrationTool(Machine& machine, RegistrationTool tool, RegistrationToolInteraction interaction)
{
    // The shared_ptr lets every copy of the returned function use one RegistrationProgram; it
    // holds the Machine by reference, so the machine must outlive it.
    auto program = std::make_shared<RegistrationProgram>(machine, tool, std::move(interaction));
    return [program](const std::vector<std::string>& arguments, int) { return program->run(arguments); };
}

void registerRegistrationTools(Machine& machine, RegistrationToolInteraction interaction)
{
    machine.launcher().registerProgram("regsvr32.exe",
                                       makeRegistrationTool(machine, RegistrationTool::Regsvr32, interaction));
    machine.launcher().registerProgram(
        "regocx32.exe", makeRegistrationTool(machine, RegistrationTool::Regocx32, std::move(interaction)));
}

} // namespace kestrova::platform
