#include "cleaner/UninstallEntryPhase.h"

#include "cleaner/AbsolutePath.h"
#include "cleaner/AppPathPhase.h"
#include "cleaner/DriveKindRule.h"
#include "cleaner/ExceptionOffer.h"
#include "cleaner/InstallerPackage.h"
#include "cleaner/ProgIdFiles.h"
#include "cleaner/QuotedPathController.h"
#include "cleaner/SubkeyWalk.h"
#include "cleaner/UnresolvedReference.h"

#include <optional>
#include <string>

namespace kestrova::cleaner {

namespace {

using system::RegRoot;

// An entry's key, and how the files it names are looked for.
struct EntryKey {
    RegRoot root;
    std::string path; // the entry's key, below the root
    FileView files;
};

std::string valueOf(CleaningContext& context, const EntryKey& entry, std::string_view name)
{
    return context.registry().GetRegValue(entry.path, name, entry.root);
}

bool isInstallerProduct(CleaningContext& context, const EntryKey& entry, std::string_view name)
{
    if (packedProductCode(name))
        return true;
    const std::string flag = valueOf(context, entry, "WindowsInstaller");
    return context.registry().regIsDword && flag == "1";
}

// The program's folder: InstallLocation when the entry gives one, else the folder of its icon,
// else the folder of its uninstaller (many installers write no more than the uninstaller's
// command); nothing when none names one.
std::optional<std::string> programFolder(CleaningContext& context, const EntryKey& entry,
                                         const std::string& uninstaller)
{
    std::string folder = withoutOuterQuotes(valueOf(context, entry, "InstallLocation"));
    if (folder.empty()) {
        // The file a DisplayIcon value names: "C:\dir\app.exe,0", with quotes or without.
        std::string file = withoutOuterQuotes(iconFileReference(valueOf(context, entry, "DisplayIcon")));
        if (file.empty())
            file = uninstaller;
        const auto separator = file.rfind('\\');
        if (separator == std::string::npos)
            return std::nullopt;
        folder = file.substr(0, separator);
    }
    while (folder.size() > 3 && folder.ends_with('\\'))
        folder.pop_back();
    return folder.empty() ? std::nullopt : std::optional<std::string>(folder);
}

FileReferenceVerdict folderVerdict(CleaningContext& context, const std::string& folder, FileView view)
{
    const ViewedFiles files(context.services.files, view, context.folders().windowsDir);
    if (files.FolderExists(folder))
        return FileReferenceVerdict::Exists;
    if (holdsUnresolvedReference(folder, folder) || !isAbsolutePath(folder))
        return FileReferenceVerdict::CannotJudge;
    if (!liesOnLocalDrive(folder, context.services.drives))
        return FileReferenceVerdict::NotLocal;
    return FileReferenceVerdict::Missing;
}

// Why the entry of a program (not an installer product) may go, nothing while it stays: its
// uninstaller and its folder are both gone, or out of reach and the user agrees.
std::optional<RemovalReason> whyProgramIsGone(CleaningContext& context, const EntryKey& entry, std::string_view name)
{
    const std::string uninstaller = valueOf(context, entry, "UninstallString");
    if (uninstaller.empty())
        return std::nullopt;
    // An uninstaller is started as the shell starts any command: the same folders are searched.
    const FileReferenceResult program =
        context.references.check(uninstaller, FileReferenceUse::OpenCommand, entry.files);
    if (program.verdict == FileReferenceVerdict::Exists || program.verdict == FileReferenceVerdict::CannotJudge)
        return std::nullopt;
    const auto folder = programFolder(context, entry, program.path);
    if (!folder)
        return std::nullopt;
    const FileReferenceVerdict verdict = folderVerdict(context, *folder, entry.files);
    if (verdict == FileReferenceVerdict::Missing && program.verdict == FileReferenceVerdict::Missing)
        return RemovalReason{uninstaller, std::string(removalWhy::MissingUninstallerAndFolder)};
    if (verdict != FileReferenceVerdict::Missing && verdict != FileReferenceVerdict::NotLocal)
        return std::nullopt;
    // The entry's key before its program: on a terminal there is no window line naming it.
    if (!agreesToRemoveOutOfReach(context, fullKeyPath(entry.root, entry.path) + "\r" + program.path)) {
        offerException(context, DoNotReadKeyQuestion, ExceptionSection::Uninstall, name);
        return std::nullopt;
    }
    return RemovalReason{uninstaller, std::string(removalWhy::NotOnLocalDriveConfirmed)};
}

// Why an installer product's entry may go, nothing while it stays: its cached package is gone
// and a person says so.
std::optional<RemovalReason> whyProductIsGone(CleaningContext& context, const EntryKey& entry, std::string_view name)
{
    const auto packed = packedProductCode(name);
    const auto package = packed ? cachedPackageOf(context.machine.registry(), *packed) : std::nullopt;
    if (package && (context.services.files.FileExists(*package) || holdsUnresolvedReference(*package, *package)))
        return std::nullopt;
    const std::string shown = fullKeyPath(entry.root, entry.path) + "\r" + valueOf(context, entry, "DisplayName");
    // Unattended, the entry stays even when uncertain entries are to be removed.
    if (context.ui.decide(std::string(RemoveInstallerProductQuestion) + "\r" + shown, system::Buttons::YesNo,
                          {system::Answer::No, system::Answer::No}) != system::Answer::Yes) {
        offerException(context, DoNotReadKeyQuestion, ExceptionSection::Uninstall, name);
        return std::nullopt;
    }
    return RemovalReason{package.value_or(std::string(name)),
                         std::string(removalWhy::MissingInstallerPackageConfirmed)};
}

SubkeyOutcome examineEntry(CleaningContext& context, RegRoot root, const std::string& uninstallPath,
                           const std::string& name, FileView files)
{
    if (context.exceptions.excepts(ExceptionSection::Uninstall, name))
        return SubkeyOutcome::Kept;
    const EntryKey entry{root, uninstallPath + "\\" + name, files};
    context.showScanning(root, entry.path);
    const auto gone = isInstallerProduct(context, entry, name) ? whyProductIsGone(context, entry, name)
                                                               : whyProgramIsGone(context, entry, name);
    if (!gone)
        return SubkeyOutcome::Kept;
    RemovalReason reason = *gone;
    reason.kind = removalKind::UninstallEntry;
    return context.removal.removeKey(root, entry.path, reason) ? SubkeyOutcome::Removed : SubkeyOutcome::Kept;
}

} // namespace

void UninstallEntryPhase::run(CleaningContext& context)
{
    if (context.options.skipUninstallEntries)
        return;
    // The user's list has no 32-bit view of its own: it is read once, in the machine's view.
    for (const RegRoot root : {RegRoot::LocalMachine, RegRoot::CurrentUser}) {
        const auto uninstallPath = context.registryView.keyPath(root, UninstallKey);
        if (!uninstallPath || !context.scansKey(root, UninstallKey))
            continue;
        const FileView files = context.fileView(root, UninstallKey);
        walkSubkeys(context, root, *uninstallPath,
                    [&](const std::string& name) { return examineEntry(context, root, *uninstallPath, name, files); });
    }
}

} // namespace kestrova::cleaner
