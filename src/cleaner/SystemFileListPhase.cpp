#include "cleaner/SystemFileListPhase.h"

#include "cleaner/AbsolutePath.h"
#include "cleaner/DriveKindRule.h"
#include "cleaner/ExtensionProgram.h"
#include "cleaner/FolderTest.h"
#include "cleaner/UnresolvedReference.h"
#include "cleaner/ValueWalk.h"
#include "cleaner/WineFonts.h"
#include "platform/TextEncoding.h"

#include <functional>
#include <optional>
#include <string>

namespace kestrova::cleaner {

namespace {

using system::RegRoot;

constexpr std::string_view ScanningText = "Scanning Registry Key: \r";

// The texts shown before each value's name, spaced as the run has always shown them.
constexpr std::string_view KnownDllsLabel =
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs\\ ";
constexpr std::string_view KnownDllsFallbackLabel =
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\SessionManager\\KnownDLLs\\ ";
constexpr std::string_view KnownDllsOpeningLabel =
    "HKEY_LOCAL_MACHINE\\ System\\CurrentControlSet\\Control\\SessionManager\\KnownDLLs\\ ";
constexpr std::string_view SharedDllsLabel =
    "HKEY_LOCAL_MACHINE\\ Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\\r";
constexpr std::string_view FontsLabel =
    "HKEY_LOCAL_MACHINE\\ Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts\\ ";
constexpr std::string_view ExtensionsLabel =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Extensions ";

// Why a value is dead, nothing when the file it names is found; `data` is the value as
// GetRegValue reads it, `files` tests files as the programs of the list's view find them.
using FileTest = std::function<std::optional<RemovalReason>(const std::string& name, const std::string& data,
                                                            const ViewedFiles& files)>;

// The reason of a value whose file was looked for: nothing when it was found. named: the text of
// the value that names the file, as read.
std::optional<RemovalReason> missingUnlessFound(bool found, std::string named)
{
    if (found)
        return std::nullopt;
    return RemovalReason{std::move(named), std::string(removalWhy::MissingFile)};
}

// Walks one list, given by its key in the machine's own view, in the current view; false when
// its key cannot be opened there (or the view has no list of its own).
bool scanList(CleaningContext& context, std::string_view ownPath, std::string_view label, const FileTest& whyDead)
{
    const RegistryView& view = context.registryView;
    const auto keyPath = view.keyPath(RegRoot::LocalMachine, ownPath);
    if (!keyPath || !context.scansKey(RegRoot::LocalMachine, ownPath))
        return false;
    // The 32-bit view's lists are shown by the paths they have there.
    const std::string shown = view.is32BitView() ? "HKEY_LOCAL_MACHINE\\ " + *keyPath + "\\ " : std::string(label);
    const ViewedFiles files(context.services.files, context.fileView(RegRoot::LocalMachine, ownPath),
                            context.folders().windowsDir);
    return walkValues(context, RegRoot::LocalMachine, *keyPath, [&](const std::string& name) {
        context.view.showProgress(std::string(ScanningText) + shown + name);
        const std::string data = context.registry().GetRegValue(*keyPath, name, RegRoot::LocalMachine);
        const auto reason = whyDead(name, data, files);
        if (!reason)
            return ValueOutcome::Kept;
        // Recorded with its type and bytes before it goes.
        return context.removal.removeValue(RegRoot::LocalMachine, *keyPath, name, *reason) ? ValueOutcome::Removed
                                                                                           : ValueOutcome::Kept;
    });
}

// A file that a list's test did not find may be only out of reach: named through a variable the
// machine does not define, or on a drive that is not a local disk. These scans ask nobody, so
// its value stays.
bool mayBeOnlyOutOfReach(CleaningContext& context, std::string_view path)
{
    return holdsUnresolvedReference(path, path) ||
           (isAbsolutePath(path) && !liesOnLocalDrive(path, context.services.drives));
}

bool foundOrOutOfReach(CleaningContext& context, std::string_view name, const std::vector<std::string>& folders,
                       const ViewedFiles& files)
{
    return foundInFolders(name, folders, files) || mayBeOnlyOutOfReach(context, name);
}

// The file a KnownDLLs value names: ".dll" is added unless the fourth character from the end is
// a dot.
std::string knownDllFile(std::string data)
{
    constexpr std::size_t dotFromEnd = 4;
    if (data.size() < dotFromEnd || data[data.size() - dotFromEnd] != '.')
        data += ".dll";
    return data;
}

// The values that name the folder of the known DLLs rather than a DLL.
bool namesDllFolder(std::string_view name)
{
    return platform::equalsIgnoringAsciiCase(name, "DllDirectory") ||
           platform::equalsIgnoringAsciiCase(name, "DllDirectory32");
}

std::vector<std::string> knownDllFolders(const system::Folders& folders)
{
    const std::string& system = folders.systemDir;
    return {system,
            folders.windowsDir,
            system + "\\inetsrv",
            folders.altSystemDir,
            system + "\\setup",
            system + "\\Drivers",
            system + "\\MTS",
            folders.windowsDir + "\\CatRoot\\{F750E6C3-38EE-11D1-85E5-00C04FC295EE}",
            system + "\\ras"};
}

void scanKnownDlls(CleaningContext& context)
{
    if (!context.scansKey(RegRoot::LocalMachine, KnownDllsKey))
        return; // System keys have one view
    context.view.showProgress(std::string(ScanningText) + std::string(KnownDllsOpeningLabel));
    const auto folders = knownDllFolders(context.folders());
    const FileTest whyDead = [&](const std::string& name, const std::string& data, const ViewedFiles& files) {
        return missingUnlessFound(
            namesDllFolder(name) || foundOrOutOfReach(context, knownDllFile(data), folders, files), data);
    };
    if (!scanList(context, KnownDllsKey, KnownDllsLabel, whyDead))
        scanList(context, KnownDllsFallbackKey, KnownDllsFallbackLabel, whyDead);
}

void scanSharedDlls(CleaningContext& context)
{
    scanList(context, SharedDllsKey, SharedDllsLabel, [&](const std::string& name, const std::string&,
                                                          const ViewedFiles& files) {
        // A path without its drive may name a file on any drive: the count is not kept for it.
        if (name.starts_with('\\'))
            return std::optional<RemovalReason>(RemovalReason{name, std::string(removalWhy::NoDrive)});
        return missingUnlessFound(foundOrOutOfReach(context, name, {}, files), name);
    });
}

void scanFonts(CleaningContext& context, const WineFonts& wineFonts)
{
    const std::vector<std::string> fontsFolder{context.folders().windowsDir + "\\fonts"};
    scanList(context, FontsKey, FontsLabel, [&](const std::string& name, const std::string& data,
                                                const ViewedFiles& files) {
        // A bare bitmap font name is kept when Wine's fonts cannot be found: it may be one of
        // Wine's own, which the prefix registers whether or not their package is installed.
        // Wine's own families stay in any case: Wine writes them again at its next start.
        const bool mayBeWines = wineFonts.serves(data) || WineFonts::isWinesOwnEntry(name, data) ||
                                (!wineFonts.known() && WineFonts::isBareBitmapFontName(data));
        return missingUnlessFound(data.empty() || mayBeWines || foundOrOutOfReach(context, data, fontsFolder, files),
                                  data);
    });
}

void scanExtensions(CleaningContext& context)
{
    const system::Folders& folders = context.folders();
    const std::vector<std::string> programFolders{folders.windowsDir, folders.systemDir, folders.altSystemDir};
    scanList(context, ExtensionsKey, ExtensionsLabel,
             [&](const std::string&, const std::string& data, const ViewedFiles& files) {
                 return missingUnlessFound(foundOrOutOfReach(context, extensionProgram(data), programFolders, files),
                                           data);
             });
}

} // namespace

SystemFileListPhase::SystemFileListPhase(std::vector<std::filesystem::path> wineFontFolders)
    : m_wineFontFolders(std::move(wineFontFolders))
{
}

SystemFileListPhase::SystemFileListPhase() : SystemFileListPhase(installedWineFontFolders()) {}

void SystemFileListPhase::run(CleaningContext& context)
{
    scanKnownDlls(context);
    scanSharedDlls(context);
    if (!context.options.skipFontCheck)
        scanFonts(context, WineFonts(m_wineFontFolders));
    // Remembered for the main window's next start; a store that cannot be written is no reason
    // to stop the run.
    static_cast<void>(context.services.settings.WriteSetting("Kestrova", "Content", "CheckFonts",
                                                             context.options.skipFontCheck ? "1" : "0"));
    scanExtensions(context);
}

} // namespace kestrova::cleaner
