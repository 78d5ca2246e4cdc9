#include "cleaner/AppPathPhase.h"

#include "cleaner/QuotedPathController.h"
#include "cleaner/SharedKeyValue.h"
#include "cleaner/SubkeyWalk.h"

#include <optional>
#include <string>

namespace kestrova::cleaner {

namespace {

using system::RegRoot;

constexpr std::string_view FolderListValue = "path";

// The program a default value names. The value is tested with its outer quotes dropped, and as
// read as well: a quoted program followed by arguments is found only in the second form.
FileReferenceResult checkProgram(const FileReferenceCheck& references, std::string_view asRead,
                                 std::string_view unquoted, FileView view)
{
    FileReferenceResult result = references.check(unquoted, FileReferenceUse::AppPath, view);
    if (result.verdict == FileReferenceVerdict::Exists || asRead == unquoted)
        return result;
    FileReferenceResult quoted = references.check(asRead, FileReferenceUse::AppPath, view);
    const bool keepsTheKey =
        quoted.verdict == FileReferenceVerdict::Exists || quoted.verdict == FileReferenceVerdict::CannotJudge;
    return keepsTheKey ? quoted : result;
}

// What the phase learned about one program key: the verdict on its program, and the text a
// question about it shows.
struct ProgramFinding {
    FileReferenceResult program;
    std::string shown;
};

// Nothing when the user passed the key over in the quoted-path dialog.
std::optional<ProgramFinding> findProgram(CleaningContext& context, const std::string& keyPath, const std::string& name,
                                          FileView view)
{
    system::RegistryAccess& registry = context.registry();
    std::string asRead = registry.GetRegValue(keyPath, "", RegRoot::LocalMachine);
    std::string value = withoutOuterQuotes(asRead);
    FileReferenceResult program = checkProgram(context.references, asRead, value, view);
    if (program.verdict != FileReferenceVerdict::Exists && value.starts_with('"')) {
        if (askAboutQuotedPath(context, RegRoot::LocalMachine, value, DoNotVerifyCaption))
            return std::nullopt;
        // Saving and verifying promises to verify the entry as it now stands.
        asRead = registry.regValue;
        value = withoutOuterQuotes(asRead);
        program = checkProgram(context.references, asRead, value, view);
    }
    if (value.empty()) {
        // The program is the key's name in one of the folders of its ";"-ended folder list.
        const std::string folders = registry.GetRegValue(keyPath, FolderListValue, RegRoot::LocalMachine);
        program = context.references.checkInFolderList(folders, name, view);
        return ProgramFinding{program, program.path};
    }
    return ProgramFinding{std::move(program), std::move(value)};
}

// Why the key may go, nothing when it stays.
std::optional<RemovalReason> mayRemove(CleaningContext& context, const ProgramFinding& finding)
{
    switch (finding.program.verdict) {
    case FileReferenceVerdict::Missing:
        return RemovalReason{finding.shown, std::string(removalWhy::MissingFile)};
    case FileReferenceVerdict::NotLocal:
        if (agreesToRemoveOutOfReach(context, finding.shown))
            return RemovalReason{finding.shown, std::string(removalWhy::NotOnLocalDriveConfirmed)};
        break;
    case FileReferenceVerdict::Exists:
    case FileReferenceVerdict::CannotJudge:
        break;
    }
    return std::nullopt;
}

SubkeyOutcome examineProgramKey(CleaningContext& context, const std::string& name, FileView view)
{
    system::ScanState& scan = context.scan();
    scan.scanSubPath = name;
    scan.scanValueName.clear();
    if (context.exceptions.excepts(ExceptionSection::AppPaths, name))
        return SubkeyOutcome::Kept;
    const std::string keyPath = scan.scanKey + name;
    context.showScanning(RegRoot::LocalMachine, keyPath);
    std::string valueName;
    if (!context.registry().RegKeyExists(RegRoot::LocalMachine, "", valueName))
        return SubkeyOutcome::Kept;
    const auto finding = findProgram(context, keyPath, name, view);
    if (!finding)
        return SubkeyOutcome::Kept;
    if (finding->program.verdict != FileReferenceVerdict::Exists &&
        foundThrough32BitVariables(context, RegRoot::LocalMachine, keyPath, FileReferenceUse::AppPath, view))
        return SubkeyOutcome::Kept;
    const auto reason = mayRemove(context, *finding);
    if (!reason)
        return SubkeyOutcome::Kept;
    // The key goes to the undo file whole: every value with its type and bytes, and its subkeys.
    return context.removal.removeKey(RegRoot::LocalMachine, keyPath, *reason) ? SubkeyOutcome::Removed
                                                                              : SubkeyOutcome::Kept;
}

} // namespace

bool agreesToRemoveOutOfReach(CleaningContext& context, std::string_view shown)
{
    return context.ui.decide(std::string(RemoveOutOfReachProgramQuestion) + "\r" + std::string(shown),
                             system::Buttons::YesNo, {system::Answer::No, system::Answer::Yes}) == system::Answer::Yes;
}

void AppPathPhase::run(CleaningContext& context)
{
    if (!context.scansKey(RegRoot::LocalMachine, AppPathsKey))
        return;
    const RegistryView& view = context.registryView;
    const std::string programs = view.keyPath(RegRoot::LocalMachine, AppPathsKey).value_or(std::string(AppPathsKey));
    const FileView fileView = context.fileView(RegRoot::LocalMachine, AppPathsKey);
    system::ScanState& scan = context.scan();
    scan.inClassScan = false;
    scan.scanKey = view.is32BitView() ? programs + "\\" : std::string(AppPathsScanKey);
    scan.scanValueName.clear();
    context.registry().enumKeyName.clear();
    walkSubkeys(context, RegRoot::LocalMachine, programs,
                [&](const std::string& name) { return examineProgramKey(context, name, fileView); });
}

} // namespace kestrova::cleaner
