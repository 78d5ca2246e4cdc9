#include "cleaner/TypeLibraryPhase.h"

#include "cleaner/AbsolutePath.h"
#include "cleaner/DriveKindRule.h"
#include "cleaner/SubkeyWalk.h"
#include "system/RegistryText.h"

#include <algorithm>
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

// Where a library's file is recorded: Typelib\<library>\<major>.<minor>\<locale>\win32. Entries
// order as they are searched: lowest locale first, then lowest major, then lowest minor version.
struct Win32Entry {
    int locale;
    int major;
    int minor;

    auto operator<=>(const Win32Entry&) const = default;
    std::string subPath() const
    {
        return std::to_string(major) + "." + std::to_string(minor) + "\\" + std::to_string(locale) + "\\win32";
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
std::vector<Win32Entry> win32Entries(CleaningContext& context, const std::string& libraryPath)
{
    std::vector<Win32Entry> entries;
    for (const std::string& version : subkeyNames(context, libraryPath)) {
        const auto numbers = versionNumbers(version);
        if (!numbers)
            continue;
        for (const std::string& locale : subkeyNames(context, libraryPath + "\\" + version)) {
            const auto localeDigit = localeNumber(locale);
            if (!localeDigit)
                continue;
            const Win32Entry entry{*localeDigit, numbers->first, numbers->second};
            if (context.registry().hasKey(ClassesRoot, libraryPath + "\\" + entry.subPath()))
                entries.push_back(entry);
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string win32File(CleaningContext& context, const std::string& libraryPath, const Win32Entry& entry)
{
    return context.registry().GetRegValue(libraryPath + "\\" + entry.subPath(), "", ClassesRoot);
}

// Whether another version or locale of the library still has its file: the library is then in
// use, and removing it whole would take the working version with the dead one.
bool anotherEntryLives(CleaningContext& context, const std::string& libraryPath, std::span<const Win32Entry> others)
{
    for (const Win32Entry& entry : others) {
        const FileReferenceVerdict verdict =
            context.references.check(win32File(context, libraryPath, entry), FileReferenceUse::TypeLibWin32).verdict;
        if (verdict == FileReferenceVerdict::Exists || verdict == FileReferenceVerdict::CannotJudge)
            return true;
    }
    return false;
}

bool userLetsItGo(CleaningContext& context, const std::string& file)
{
    const std::string question = std::string(KeepTypeLibraryQuestion) + "\r" + file;
    return context.ui.decide(question, system::Buttons::YesNo, KeepLibrary) == Answer::No;
}

bool mayRemove(CleaningContext& context, const std::string& file)
{
    // Out of reach, a file is not looked for: the user decides whether it is still wanted.
    if (isAbsolutePath(file) && !liesOnLocalDrive(file, context.services.drives))
        return userLetsItGo(context, file);
    switch (context.references.check(file, FileReferenceUse::TypeLibWin32).verdict) {
    case FileReferenceVerdict::Missing: return true;
    case FileReferenceVerdict::NotLocal: return userLetsItGo(context, file);
    case FileReferenceVerdict::Exists:
    case FileReferenceVerdict::CannotJudge: break;
    }
    return false;
}

SubkeyOutcome examine(CleaningContext& context, const std::string& name)
{
    // The key as enumerated, blanks and all: with its blanks cut off it would name another key.
    const std::string libraryPath = std::string(TypeLibKey) + "\\" + context.registry().EnumKeyName;
    // A library as a whole is announced as "Scanning RegistryKey: ", without the blank of the other lines.
    context.view.showProgress("Scanning RegistryKey: \r" + std::string(rootName(ClassesRoot)) + "\\ " + libraryPath);
    if (context.exceptions.excepts(ExceptionSection::TypeLib, name))
        return SubkeyOutcome::Kept;
    const std::vector<Win32Entry> entries = win32Entries(context, libraryPath);
    if (entries.empty()) {
        context.showScanning(ClassesRoot, libraryPath + "\\1.0\\HELPDIR");
        return SubkeyOutcome::Kept;
    }
    context.showScanning(ClassesRoot, libraryPath + "\\" + entries.front().subPath());
    if (!mayRemove(context, win32File(context, libraryPath, entries.front())))
        return SubkeyOutcome::Kept;
    if (anotherEntryLives(context, libraryPath, std::span(entries).subspan(1)))
        return SubkeyOutcome::Kept;
    // A library whose removal did not take is left as it is; the walk goes on with the next one.
    return context.removal.removeKey(ClassesRoot, libraryPath) ? SubkeyOutcome::Removed : SubkeyOutcome::Kept;
}

} // namespace

void TypeLibraryPhase::run(CleaningContext& context)
{
    context.scan().InTypeLibScan = true;
    walkSubkeys(context, ClassesRoot, TypeLibKey,
                [&context](const std::string& name) { return examine(context, name); });
    context.scan().InTypeLibScan = false;
}

} // namespace kestrova::cleaner
