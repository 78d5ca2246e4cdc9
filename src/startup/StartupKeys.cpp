/*
 * Holds the fixed table of startup keys and the lookups on it. startupKeys returns one static
 * array, built on first use. Its order is both the order the editor visits the keys and the order
 * findStartupKey searches them, so the first entry that matches a command-line name wins.
 * findStartupKey splits the name at its first backslash into root and path and compares both
 * without regard to ASCII case. savedStringType decides which registry type an entry's text is
 * written back with.
 */
#include "startup/StartupKeys.h"

#include "platform/TextEncoding.h"

namespace kestrova::startup {

using platform::equalsIgnoringAsciiCase;

// Each entry holds the root, the path below it, the editor's shown path, the command line's full
// path and whether the key is created when missing. Only the first two entries, the machine's Run
// and RunServices, have that flag on.
const std::array<StartupKey, 12>& startupKeys()
{
    // The shown paths are the texts users of the editor know, odd spellings and the blank after
    // the root included; those of the 32-bit view say so.
    static const std::array<StartupKey, 12> keys{{
        {system::LocalMachine, R"(Software\Microsoft\Windows\CurrentVersion\Run)",
         R"(HKEY_LOCAL_MACHINE\ Software\Microsoft\Windows\Currentversion\Run\)",
         R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run)", true},
        {system::LocalMachine, R"(Software\Microsoft\Windows\CurrentVersion\RunServices)",
         R"(HKEY_LOCAL_MACHINE\ Software\Microsoft\Windows\Currentversion\RunServices\)",
         R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\RunServices)", true},
        {system::CurrentUser, R"(Software\Microsoft\Windows\CurrentVersion\RunServices)",
         R"(HKEY_CURRENT_USER\ Software\Microsoft\Windows\Currentversion\RunServices\)",
         R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\RunServices)", false},
        {system::CurrentUser, R"(Software\Microsoft\Windows\CurrentVersion\Run)",
         R"(HKEY_CUURENT_USER\ Software\Microsoft\Windows\Currentversion\Run\)",
         R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run)", false},
        {system::LocalMachine, R"(Software\Microsoft\Windows\CurrentVersion\RunOnce)",
         R"(HKEY_LOCAL_MACHINE\ Software\Microsoft\Windows\Currentversion\RunOnce\)",
         R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\RunOnce)", false},
        {system::LocalMachine, R"(Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Run)",
         R"(32-bit view: HKEY_LOCAL_MACHINE\ Software\Wow6432Node\Microsoft\Windows\Currentversion\Run\)",
         R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Run)", false},
        {system::LocalMachine, R"(Software\Wow6432Node\Microsoft\Windows\CurrentVersion\RunServices)",
         R"(32-bit view: HKEY_LOCAL_MACHINE\ Software\Wow6432Node\Microsoft\Windows\Currentversion\RunServices\)",
         R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\RunServices)", false},
        {system::LocalMachine, R"(Software\Wow6432Node\Microsoft\Windows\CurrentVersion\RunOnce)",
         R"(32-bit view: HKEY_LOCAL_MACHINE\ Software\Wow6432Node\Microsoft\Windows\Currentversion\RunOnce\)",
         R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\RunOnce)", false},
        // The keys that start a program once more, last, so that a key's last part alone keeps
        // naming the key it named before them.
        {system::CurrentUser, R"(Software\Microsoft\Windows\CurrentVersion\RunOnce)",
         R"(HKEY_CURRENT_USER\ Software\Microsoft\Windows\Currentversion\RunOnce\)",
         R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\RunOnce)", false},
        {system::LocalMachine, R"(Software\Microsoft\Windows\CurrentVersion\RunServicesOnce)",
         R"(HKEY_LOCAL_MACHINE\ Software\Microsoft\Windows\Currentversion\RunServicesOnce\)",
         R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\RunServicesOnce)", false},
        {system::CurrentUser, R"(Software\Microsoft\Windows\CurrentVersion\RunServicesOnce)",
         R"(HKEY_CURRENT_USER\ Software\Microsoft\Windows\Currentversion\RunServicesOnce\)",
         R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\RunServicesOnce)", false},
        {system::LocalMachine, R"(Software\Wow6432Node\Microsoft\Windows\CurrentVersion\RunServicesOnce)",
         R"(32-bit view: HKEY_LOCAL_MACHINE\ Software\Wow6432Node\Microsoft\Windows\Currentversion\RunServicesOnce\)",
         R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\RunServicesOnce)", false},
    }};
    return keys;
}

namespace {

// Any root other than LocalMachine is treated as CurrentUser; each root accepts its long name and
// its four-letter short form.
bool namesRoot(std::string_view name, system::RegRoot root)
{
    if (root == system::LocalMachine)
        return equalsIgnoringAsciiCase(name, "HKEY_LOCAL_MACHINE") || equalsIgnoringAsciiCase(name, "HKLM");
    return equalsIgnoringAsciiCase(name, "HKEY_CURRENT_USER") || equalsIgnoringAsciiCase(name, "HKCU");
}

// Returns everything after the last backslash, say Run for a Run key's path. With no backslash,
// rfind gives npos, npos + 1 wraps to 0, and the whole path is returned.
std::string_view lastPart(std::string_view path)
{
    return path.substr(path.rfind('\\') + 1);
}

} // namespace

const StartupKey* findStartupKey(std::string_view name)
{
    // Only one trailing backslash is dropped, so "HKLM\Run\" finds the Run key while "HKLM\Run\\"
    // does not.
    if (name.ends_with('\\'))
        name.remove_suffix(1);
    // A bare root such as "HKLM", or "HKLM\" after the trim, has no separator and names no key.
    const auto separator = name.find('\\');
    if (separator == std::string_view::npos)
        return nullptr;
    const std::string_view root = name.substr(0, separator);
    const std::string_view path = name.substr(separator + 1);
    // Both the whole path and its last part are tried for each key in table order. "hkcu\run"
    // stops at the user's Run key, and "HKLM\RunOnce" stops at the machine's own RunOnce before
    // the 32-bit view's, which can only be named by its whole path.
    for (const StartupKey& key : startupKeys())
        if (namesRoot(root, key.root) &&
            (equalsIgnoringAsciiCase(path, key.path) || equalsIgnoringAsciiCase(path, lastPart(key.path))))
            return &key;
    return nullptr;
}

// Only REG_EXPAND_SZ is kept; any other stored type maps to REG_SZ, so a REG_MULTI_SZ or binary
// value edited as text is saved back as a plain string.
std::int32_t savedStringType(std::uint32_t storedType)
{
    return storedType == platform::REG_EXPAND_SZ ? platform::REG_EXPAND_SZ : platform::REG_SZ;
}

} // namespace kestrova::startup
