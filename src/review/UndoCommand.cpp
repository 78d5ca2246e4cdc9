/*
 * Implements the undo subcommand. runUndoCommand checks the words that follow undo, then picks
 * either the machine's undo file or the named file. It imports that file into the machine's
 * registry through importRegFileAndSave and prints a count summary. Each error goes to err as one
 * line prefixed with kestrova: through fail, which also returns the exit status.
 */
#include "review/UndoCommand.h"

#include "platform/regedit/RegImport.h"
#include "system/UndoFile.h"

#include <ostream>

namespace kestrova::review {

namespace {

// These three values are the exit statuses described in UndoCommandHelp.
constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int WrongUsage = 2;

int fail(std::ostream& err, const std::string& message, int status)
{
    err << "kestrova: " << message << '\n';
    return status;
}

std::string counted(std::size_t count, std::string_view one, std::string_view many)
{
    // Example: a count of 1 gives "1 key created", and a count of 0 gives "0 keys created".
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string summaryText(const std::string& file, const platform::ImportSummary& summary)
{
    std::string text = "Restored from " + file + ": " + counted(summary.keysCreated, "key created", "keys created") +
                       ", " + counted(summary.keysChanged, "key changed", "keys changed") + ", " +
                       counted(summary.valuesSet, "value set", "values set");
    // An undo file only adds; a file given by name may also remove.
    if (summary.keysDeleted > 0)
        text += ", " + counted(summary.keysDeleted, "key deleted", "keys deleted");
    if (summary.valuesDeleted > 0)
        text += ", " + counted(summary.valuesDeleted, "value deleted", "values deleted");
    return text + ".";
}

} // namespace

int runUndoCommand(system::SystemServices& services, platform::Machine& machine,
                   const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    // --help is honoured only as the sole argument; next to another word it falls through to the
    // count check.
    if (arguments.size() == 1 && arguments[0] == "--help") {
        out << UndoCommandHelp;
        return Done;
    }
    if (arguments.size() > 1)
        return fail(err, "undo takes at most one file (see kestrova --help)", WrongUsage);
    // A lone "-" is taken as a file name, not as an option.
    if (!arguments.empty() && arguments[0].size() > 1 && arguments[0].starts_with('-'))
        return fail(err, "undo: unknown option " + arguments[0], WrongUsage);

    std::string shownName;
    std::filesystem::path hostFile;
    if (arguments.empty()) {
        shownName = system::undoFilePath(services.folders);
        const auto host = machine.paths().toHostPath(shownName);
        // The undo file must map to a host path and must also exist as seen through the machine's
        // file services.
        if (!host || !services.files.FileExists(shownName))
            return fail(err, "There is no undo file.", Failed);
        hostFile = *host;
    } else {
        shownName = arguments[0];
        // A given file is used as a host path exactly as typed, without mapping, and is shown
        // under the same name.
        hostFile = arguments[0];
    }
    const auto imported = platform::importRegFileAndSave(machine.registry(), hostFile, shownName);
    if (!imported)
        return fail(err, imported.error().describe(), Failed);
    // A non-empty note is printed to err but does not change the exit status.
    if (!imported->note.empty())
        err << "kestrova: " << imported->note << '\n';
    out << summaryText(shownName, *imported) << '\n';
    return Done;
}

} // namespace kestrova::review
