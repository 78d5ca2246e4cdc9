#include "cleaner/TypeLibraryPhase.h"

#include "cleaner/AbsolutePath.h"
#include "cleaner/DriveKindRule.h"
#include "cleaner/SharedKeyValue.h"
#include "cleaner/SubkeyWalk.h"
#include "system/RegistryText.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kestrova::cleaner {

namespace {

using system::Answer;
using system::ClassesRoot;

constexpr std::string_view TypeLibKey = "Typelib";
// Without a person to ask, the library stays unless removal of what is uncertain was asked for.
constexpr system::UnattendedAnswers KeepLibrary{Answer::Yes, Answer::No};

// The platforms a library records a file for, in the order they are searched.
constexpr std::array<std::string_view, 3> Platforms = {"win32", "win64", "win16"};
constexpr std::size_t Win64 = 1;

// Where a library's file is recorded: Typelib\<library>\<major>.<minor>\<locale>\<platform>.
// Entries order as they are searched: lowest locale first, then lowest major, then lowest minor
// version, then platform.
struct LibraryEntry {
    int locale;
    int major;
    int minor;
    std::size_t platform; // in Platforms

    auto operator<=>(const LibraryEntry&) const = default;
    std::string subPath() const
    {
        return std::to_string(major) + "." + std::to_string(minor) + "\\" + std::to_string(locale) + "\\" +
               std::string(Platforms[platform]);
    }
};

std::optional<int> digit(char character, char lowest)
{
    if (character < lowest || character > '9')
        return std::nullopt;
    return character - '0';
}

// "M.N" with a major version from 1 to 9 and a minor one from 0 to 9.
std::optional<std::pair<int, int>> versionNumbers(std::string_view name)
{
    if (name.size() != 3 || name[1] != '.')
        return std::nullopt;
    const auto major = digit(name[0], '1');
    const auto minor = digit(name[2], '0');
    if (!major || !minor)
        return std::nullopt;
    return std::pair{*major, *minor};
}

std::optional<int> localeNumber(std::string_view name)
{
    return name.size() == 1 ? digit(name[0], '0') : std::nullopt;
}

std::vector<std::string> subkeyNames(CleaningContext& context, const std::string& keyPath)
{
    platform::Registry& registry = context.machine.registry();
    const system::OpenKey key(registry, platform::HKEY_CLASSES_ROOT, keyPath, platform::KEY_SIX_RIGHTS);
    std::vector<std::string> names;
    std::string name;
    for (std::uint32_t index = 0; key.ok() && registry.enumKey(key.handle(), index, name) == platform::ERROR_SUCCESS;
         ++index)
        names.push_back(name);
    return names;
}

// The entries that trying every candidate path would reach, in search order, found from the
// versions and locales the library has: a few reads instead of up to 900 for a library whose
// entries all lie outside the search.
std::vector<LibraryEntry> libraryEntries(CleaningContext& context, const std::string& libraryPath)
{
    std::vector<LibraryEntry> entries;
    for (const std::string& version : subkeyNames(context, libraryPath)) {
        const auto numbers = versionNumbers(version);
        if (!numbers)
            continue;
        for (const std::string& locale : subkeyNames(context, libraryPath + "\\" + version)) {
            const auto localeDigit = localeNumber(locale);
            if (!localeDigit)
                continue;
            for (std::size_t platform = 0; platform < Platforms.size(); ++platform) {
                const LibraryEntry entry{*localeDigit, numbers->first, numbers->second, platform};
                if (context.registry().hasKey(ClassesRoot, libraryPath + "\\" + entry.subPath()))
                    entries.push_back(entry);
            }
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string entryFile(CleaningContext& context, const std::string& libraryPath, const LibraryEntry& entry)
{
    return context.registry().GetRegValue(libraryPath + "\\" + entry.subPath(), "", ClassesRoot);
}

// A 64-bit file is only for 64-bit programs; the others are read through the library key's view.
FileView entryView(const LibraryEntry& entry, FileView libraryView)
{
    return entry.platform == Win64 ? FileView::Native : libraryView;
}

// Whether another version or locale of the library still has its file: the library is then in
// use, and removing it whole would take the working version with the dead one.
bool anotherEntryLives(CleaningContext& context, const std::string& libraryPath, std::span<const LibraryEntry> others,
                       FileView libraryView)
{
    for (const LibraryEntry& entry : others) {
        const FileView view = entryView(entry, libraryView);
        const FileReferenceVerdict verdict =
            context.references.check(entryFile(context, libraryPath, entry), FileReferenceUse::TypeLibWin32, view)
                .verdict;
        if (verdict == FileReferenceVerdict::Exists || verdict == FileReferenceVerdict::CannotJudge)
            return true;
        const std::string entryKey = libraryPath + "\\" + entry.subPath();
        if (foundThrough32BitVariables(context, ClassesRoot, entryKey, FileReferenceUse::TypeLibWin32, view))
            return true;
    }
    return false;
}

// The reason to remove a library whose file is out of reach, when the user lets it go.
std::optional<RemovalReason> userLetsItGo(CleaningContext& context, const std::string& file)
{
    const std::string question = std::string(KeepTypeLibraryQuestion) + "\r" + file;
    if (context.ui.decide(question, system::Buttons::YesNo, KeepLibrary) != Answer::No)
        return std::nullopt;
    return RemovalReason{file, std::string(removalWhy::NotOnLocalDriveConfirmed)};
}

// Why the library may go, nothing when it stays. entryKey: the entry whose default value `file` is.
std::optional<RemovalReason> mayRemove(CleaningContext& context, const std::string& entryKey, const std::string& file,
                                       FileView view)
{
    // Out of reach, a file is not looked for: the user decides whether it is still wanted.
    if (isAbsolutePath(file) && !liesOnLocalDrive(file, context.services.drives))
        return userLetsItGo(context, file);
    switch (context.references.check(file, FileReferenceUse::TypeLibWin32, view).verdict) {
    case FileReferenceVerdict::Missing:
        if (foundThrough32BitVariables(context, ClassesRoot, entryKey, FileReferenceUse::TypeLibWin32, view))
            break;
        return RemovalReason{file, std::string(removalWhy::MissingFile)};
    case FileReferenceVerdict::NotLocal: return userLetsItGo(context, file);
    case FileReferenceVerdict::Exists:
    case FileReferenceVerdict::CannotJudge: break;
    }
    return std::nullopt;
}

// libraries: the view's Typelib key; libraryView: how its files are looked for.
SubkeyOutcome examine(CleaningContext& context, const std::string& name, const std::string& libraries,
                      FileView libraryView)
{
    // The key as enumerated, blanks and all: with its blanks cut off it would name another key.
    const std::string libraryPath = libraries + "\\" + context.registry().enumKeyName;
    // A library as a whole is announced as "Scanning RegistryKey: ", without the blank of the other lines.
    context.view.showProgress("Scanning RegistryKey: \r" + std::string(rootName(ClassesRoot)) + "\\ " + libraryPath);
    if (context.exceptions.excepts(ExceptionSection::TypeLib, name))
        return SubkeyOutcome::Kept;
    const std::vector<LibraryEntry> entries = libraryEntries(context, libraryPath);
    if (entries.empty()) {
        context.showScanning(ClassesRoot, libraryPath + "\\1.0\\HELPDIR");
        return SubkeyOutcome::Kept;
    }
    context.showScanning(ClassesRoot, libraryPath + "\\" + entries.front().subPath());
    const LibraryEntry& first = entries.front();
    const auto reason = mayRemove(context, libraryPath + "\\" + first.subPath(), entryFile(context, libraryPath, first),
                                  entryView(first, libraryView));
    if (!reason || anotherEntryLives(context, libraryPath, std::span(entries).subspan(1), libraryView))
        return SubkeyOutcome::Kept;
    // A library whose removal did not take is left as it is; the walk goes on with the next one.
    return context.removal.removeKey(ClassesRoot, libraryPath, *reason) ? SubkeyOutcome::Removed : SubkeyOutcome::Kept;
}

} // namespace

void TypeLibraryPhase::run(CleaningContext& context)
{
    if (!context.scansKey(ClassesRoot, TypeLibKey))
        return;
    const std::string libraries = context.registryView.classesPath(TypeLibKey);
    const FileView libraryView = context.fileView(ClassesRoot, TypeLibKey);
    context.scan().inTypeLibScan = true;
    walkSubkeys(context, ClassesRoot, libraries,
                [&](const std::string& name) { return examine(context, name, libraries, libraryView); });
    context.scan().inTypeLibScan = false;
}

} // namespace kestrova::cleaner
