/*
 * Runs regedit.exe inside the process. RegeditStandIn is what the launcher holds, and every copy
 * of it shares one RegeditProgram through a shared_ptr. run parses the arguments and then exports
 * or imports. Windows paths of the machine are mapped to host paths, and the user is reached only
 * through the RegeditInteraction callbacks.
 */
#include "platform/regedit/RegeditProgram.h"

#include "platform/regedit/RegImport.h"
#include "platform/regedit/RegKeyExport.h"
#include "platform/regedit/RegeditArguments.h"
#include "platform/regedit/RegeditMessages.h"

#include <optional>
#include <utility>

namespace kestrova::platform {

namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;

} // namespace

class RegeditProgram {
  public:
    RegeditProgram(Machine& machine, RegeditInteraction interaction)
        : m_machine(machine), m_interaction(std::move(interaction))
    {
    }

    // The osVersion callback is asked on each call, so an export uses the format of the version in
    // effect when it runs.
    RegFileFormat exportFormat() const { return formatForOsVersion(m_interaction.osVersion()); }

    int run(const std::vector<std::string>& arguments)
    {
        const auto request = parseRegeditArguments(arguments);
        if (!request) {
            // Argument errors are shown through inform and exit with 1, not with a separate usage
            // code.
            m_interaction.inform(request.error().message);
            return kFailed;
        }
        return request->action == RegeditRequest::Action::Export ? exportKeyTo(*request) : importFrom(*request);
    }

  private:
    // Sets `error` when the path cannot be mapped, so both actions can report that case through
    // the same failure path as a failed export or import.
    std::optional<std::filesystem::path> hostPathOf(const std::string& windowsPath, Error& error) const
    {
        auto host = m_machine.paths().toHostPath(windowsPath);
        if (!host)
            error = Error{"the path names no file of this machine", windowsPath};
        return host;
    }

    int exportKeyTo(const RegeditRequest& request)
    {
        Error error;
        if (const auto host = hostPathOf(request.file, error)) {
            // The folder's cached listing takes the file, instead of being read again at the next look.
            const PathResolver::OwnChange change(m_machine.paths(), host->parent_path());
            Status exported = exportKey(m_machine.registry(), request.key, exportFormat(), *host);
            // The folder is told about the file before the export result is checked, so this
            // happens even when the export failed.
            change.done({host->filename().string()});
            if (exported)
                return kSucceeded;
            error = exported.error();
        }
        // Both an unmappable path and a failed export reach this line; an export is never silent,
        // because the argument parser refuses /E together with /S.
        m_interaction.inform(exportFailed(request.key, error));
        return kFailed;
    }

    int importFrom(const RegeditRequest& request)
    {
        // Answering No is not a failure: nothing is imported and the exit code is 0.
        if (!request.silent && !m_interaction.confirm(importQuestion(request.file)))
            return kSucceeded;
        Error error;
        if (const auto host = hostPathOf(request.file, error)) {
            // The host path is the file that is read, and the machine path as the user typed it is
            // the name used in what the import reports.
            const auto imported = importRegFileAndSave(m_machine.registry(), *host, request.file);
            if (imported) {
                if (!request.silent)
                    m_interaction.inform(importSucceeded(request.file));
                return kSucceeded;
            }
            error = imported.error();
        }
        // With /S a failure shows nothing, so only the exit code 1 tells of it.
        if (!request.silent)
            m_interaction.inform(importFailed(request.file, error));
        return kFailed;
    }

    Machine& m_machine;
    RegeditInteraction m_interaction;
};

RegeditStandIn::RegeditStandIn(Machine& machine, RegeditInteraction interaction)
    : m_program(std::make_shared<RegeditProgram>(machine, std::move(interaction)))
{
}

// The show style is ignored; every copy runs the same shared program.
int RegeditStandIn::operator()(const std::vector<std::string>& arguments, int) const
{
    return m_program->run(arguments);
}

RegFileFormat RegeditStandIn::exportFormat() const
{
    return m_program->exportFormat();
}

StandInProgram makeRegeditProgram(Machine& machine, RegeditInteraction interaction)
{
    return RegeditStandIn(machine, std::move(interaction));
}

void registerRegedit(Machine& machine, RegeditInteraction interaction)
{
    machine.launcher().registerProgram("regedit.exe", makeRegeditProgram(machine, std::move(interaction)));
}

} // namespace kestrova::platform
