/*
 * Builds the texts and checks behind adding an exception, from a table with one row per key kind.
 * A key answer passes the kind's shape rules, then a backslash and control-character test, then
 * the list's own entry check, and last a registry lookup. A DLL answer passes a bare-name test,
 * the same character and entry checks, and a test that the file exists in the system folder. Each
 * check returns the message of the first failure.
 */
#include "cleaner/ExceptionEntry.h"

#include "platform/machine/ProfileText.h"

#include <algorithm>

namespace kestrova::cleaner {

namespace {

// One row per key kind; rootName, parent and the answer joined give the key's full name.
struct KeyKindText {
    ExceptionSection section;
    std::string_view promptLine;
    std::string_view exampleLine;
    system::RegRoot root;
    std::string_view rootName; // as the messages show it, with its trailing backslash
    std::string_view parent;   // the key below the root that holds the answer, "" for the root
    std::string_view confirmationStart;
};

constexpr std::string_view GuidExample = "EXAMPLE: {0002DF01-0000-0000-C000-000000000046}";

// Indexes by the enum's numeric value, so a kind added to the enum needs its row at the same
// position; Clsid, the first kind, maps to the ClassKey section.
const KeyKindText& kindText(ExceptionKeyKind kind)
{
    // In the order of ExceptionKeyKind.
    static const KeyKindText texts[] = {
        {ExceptionSection::ClassKey,
         "Enter the CLSID Key that you do not want NT Kestrova to read or remove.", GuidExample,
         system::ClassesRoot, "HKEY_CLASSES_ROOT\\", "CLSID\\",
         "Do you want NT Kestrova not to read or remove the key "},
        {ExceptionSection::TypeLib,
         "Enter the TypeLib Key that you do not want NT Kestrova to read or remove.", GuidExample,
         system::ClassesRoot, "HKEY_CLASSES_ROOT\\", "TypeLib\\",
         "Do you want NT Kestrova not to read or remove the key "},
        {ExceptionSection::Extension,
         "Enter the file extension Key that you do not want Kestrova to read or remove.", "EXAMPLE: .txt",
         system::ClassesRoot, "HKEY_CLASSES_ROOT\\", "",
         "Do you want Kestrova not to read or remove the key "},
        {ExceptionSection::AppPaths,
         "Enter the App Paths Key that you do not want Kestrova to read or remove.", "EXAMPLE: Tavrine.exe",
         system::LocalMachine, "HKEY_LOCAL_MACHINE\\", "Software\\Microsoft\\Windows\\Currentversion\\App Paths\\",
         "Do you want Kestrova not to read or remove the key "},
    };
    return texts[static_cast<int>(kind)];
}

bool holdsControlCharacter(std::string_view text)
{
    // The cast keeps bytes of 0x80 and above, such as parts of UTF-8 letters, from reading as
    // negative and counting as control characters.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// The rules of the kind, each with the message of its failure.
std::optional<std::string> kindRuleProblem(ExceptionKeyKind kind, std::string_view answer)
{
    if (kind == ExceptionKeyKind::Extension)
        return answer.starts_with('.') ? std::nullopt
                                       : std::optional<std::string>(
                                             "The Key you entered is not valid, it does not start with a period (.)");
    if (kind == ExceptionKeyKind::AppPaths)
        return std::nullopt;
    // Only Clsid and TypeLib reach here. The brace tests run before the length test, so "{abc"
    // gets the message about "}" rather than the one about length.
    if (!answer.starts_with('{'))
        return "The Key you entered is not valid, it does not contain the charactor {";
    if (!answer.ends_with('}'))
        return "The Key you entered is not valid, it does not contain the charactor }";
    // 38 is the 36 characters of a GUID in its usual form plus its two braces.
    if (answer.size() != 38)
        return "The Key you entered is not a valid Key, it does not contain the correct number of charactors, 38.";
    return std::nullopt;
}

// A text that the exception list cannot hold as one key, with the reason.
std::optional<std::string> entryNameProblem(ExceptionSection section, std::string_view name)
{
    // Uses the same check that write applies for add, with ExceptedValue as the value, so an
    // answer that passes here is not refused when it is written.
    if (platform::Status valid = platform::checkProfileEntry(sectionName(section), name, ExceptedValue); !valid)
        return valid.error().message;
    return std::nullopt;
}

std::string fullKeyName(const KeyKindText& text, std::string_view answer)
{
    // Example: Extension, whose parent is empty, gives HKEY_CLASSES_ROOT\.txt for the answer
    // ".txt".
    return std::string(text.rootName) + std::string(text.parent) + std::string(answer);
}

} // namespace

ExceptionSection keyEntrySection(ExceptionKeyKind kind) { return kindText(kind).section; }

std::string keyEntryPrompt(ExceptionKeyKind kind)
{
    const KeyKindText& text = kindText(kind);
    return std::string(text.promptLine) + "\r" + std::string(text.exampleLine);
}

std::optional<std::string> keyEntryProblem(ExceptionKeyKind kind, std::string_view answer,
                                           system::RegistryAccess& registry, system::ScanState& scan)
{
    if (auto problem = kindRuleProblem(kind, answer))
        return problem;
    // A backslash would name a key further down: the entry would match no key a scan looks up.
    if (answer.find('\\') != std::string_view::npos)
        return "The Key you entered is not valid, it contains a backslash (\\). Enter the name of one Key only.";
    if (holdsControlCharacter(answer))
        return "The Key you entered is not valid, it contains a control character.";
    const KeyKindText& text = kindText(kind);
    if (auto problem = entryNameProblem(text.section, answer))
        return problem;
    scan.scanKey = std::string(text.parent) + std::string(answer);
    scan.scanSubPath.clear();
    scan.scanValueName.clear();
    std::string valueName;
    // valueName only receives what RegKeyExists writes back and is not used.
    if (!registry.RegKeyExists(text.root, "", valueName))
        return "The Key " + fullKeyName(text, answer) + " does not exist. Check your entry and try again.";
    return std::nullopt;
}

std::string keyEntryConfirmation(ExceptionKeyKind kind, std::string_view answer)
{
    const KeyKindText& text = kindText(kind);
    // Names the key with its root, as the existence message does.
    return std::string(text.confirmationStart) + fullKeyName(text, answer);
}

std::string dllEntryPrompt()
{
    return "Enter the DLL file that you do not want NT Kestrova to register in the future.\r"
           "EXAMPLE: odbccu32.dll";
}

// The bare-name test runs before entryNameProblem, so an answer that holds a path gets the folder
// message even when the list could hold it.
std::optional<std::string> dllEntryProblem(std::string_view answer, std::string_view systemDir,
                                           const system::FileServices& files)
{
    // Only a file of the system folder itself may be named, never one reached through a path.
    if (answer.find_first_of("\\/") != std::string_view::npos || answer.find("..") != std::string_view::npos)
        return "The file name you entered is not valid. Enter the name of a file of the system folder only, "
               "without a folder or \"..\".";
    if (holdsControlCharacter(answer))
        return "The file name you entered is not valid, it contains a control character.";
    if (auto problem = entryNameProblem(ExceptionSection::BadFiles, answer))
        return problem;
    // Example: systemDir C:\Windows\System32 and answer x.dll give C:\Windows\System32\x.dll, the
    // same path the confirmation names.
    const std::string path = std::string(systemDir) + "\\" + std::string(answer);
    if (!files.FileExists(path))
        return "The file " + path + " does not exist. Check your entry and try again.";
    return std::nullopt;
}

std::string dllEntryConfirmation(std::string_view answer, std::string_view systemDir)
{
    return "Do you want NT Kestrova not to attempt to register the file " + std::string(systemDir) + "\\" +
           std::string(answer);
}

} // namespace kestrova::cleaner
