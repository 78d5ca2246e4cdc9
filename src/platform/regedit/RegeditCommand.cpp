#include "platform/regedit/RegeditCommand.h"

#include "platform/regedit/RegImport.h"
#include "platform/regedit/RegKeyExport.h"
#include "platform/regedit/RegeditArguments.h"
#include "platform/regedit/RegeditMessages.h"

namespace kestrova::platform {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kWrongUsage = 2;

int fail(std::ostream& err, const std::string& message)
{
    err << "kestrova: " << message << '\n';
    return kFailed;
}

} // namespace

int runRegeditCommand(Machine& machine, const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const auto request = parseRegeditArguments(arguments);
    if (!request) {
        // Argument errors exit with 2 rather than 1, so a caller can tell wrong usage apart from
        // an action that failed.
        err << "kestrova: " << request.error().message << '\n';
        return kWrongUsage;
    }
    if (request->action == RegeditRequest::Action::Export) {
        Status exported = exportKey(machine.registry(), request->key, RegFileFormat::Version5, request->file);
        return exported ? kDone : fail(err, exportFailed(request->key, exported.error()));
    }
    // The same host path is passed both as the file to read and as the name the import reports.
    const auto imported = importRegFileAndSave(machine.registry(), request->file, request->file);
    if (!imported)
        return fail(err, importFailed(request->file, imported.error()));
    // A note from a successful import still goes to err, even with /S, and the exit status stays
    // 0.
    if (!imported->note.empty())
        err << "kestrova: " << imported->note << '\n';
    if (!request->silent)
        out << importSucceeded(request->file) << '\n';
    return kDone;
}

} // namespace kestrova::platform
