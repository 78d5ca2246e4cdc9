/*
 * Builds the variable table a program on the machine would see and expands %NAME% references with
 * it. read fills the table in a fixed order: the folder variables from the registry, the 32-bit
 * program folders when asked, the profile variables from the user's Desktop folder, then the
 * system and user environment keys. Each value is expanded with what was set before it, so this
 * order decides what a reference resolves to. Names match regardless of ASCII case, and a later
 * set replaces an earlier one.
 */
#include "system/MachineEnvironment.h"

#include "platform/TextEncoding.h"
#include "system/RegistryText.h"
#include "system/WellKnownKeys.h"

namespace kestrova::system {

using namespace platform;

void MachineEnvironment::set(std::string_view name, std::string value)
{
    m_variables[asciiLower(name)] = std::move(value);
}

std::optional<std::string> MachineEnvironment::lookup(std::string_view name) const
{
    const auto found = m_variables.find(asciiLower(name));
    if (found == m_variables.end())
        return std::nullopt;
    return found->second;
}

std::string MachineEnvironment::expand(std::string_view text) const
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Each pair of % marks is one reference. In "%a%%b%" the first reference closes at the
        // second %, and scanning resumes at the third, so both a and b are expanded.
        const std::size_t open = text.find('%', i);
        if (open == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, open - i));
        const std::size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            // An unclosed % and everything after it are copied unchanged.
            out.append(text.substr(open));
            break;
        }
        const auto value = lookup(text.substr(open + 1, close - open - 1));
        // An unknown name keeps both its % marks, so "%x%" stays "%x%". Scanning goes on past its
        // closing %, which therefore never opens a new reference.
        out += value ? *value : std::string(text.substr(open, close - open + 1));
        i = close + 1;
    }
    return out;
}

namespace {

void setFromRegistry(MachineEnvironment& environment, Registry& registry, RegHandle root,
                     std::string_view keyPath, std::string_view valueName, std::string_view variable)
{
    const auto value = readStringValue(registry, root, keyPath, valueName);
    // An empty or missing value leaves any earlier setting of the variable in place.
    if (value && !value->empty())
        environment.set(variable, environment.expand(*value));
}

// Every value of an environment key, expanded with what is known so far.
void addEnvironmentKey(MachineEnvironment& environment, Registry& registry, RegHandle root, std::string_view keyPath)
{
    OpenKey key(registry, root, keyPath, KEY_READ);
    if (!key.ok())
        return;
    std::string name;
    RegValueData value;
    // Values are read by index until the first index that does not succeed.
    for (std::uint32_t index = 0; registry.enumValue(key.handle(), index, name, value) == ERROR_SUCCESS; ++index) {
        // Only string values become variables. The user key is read after the system key, so its
        // values replace system values of the same name.
        if (value.type == REG_SZ || value.type == REG_EXPAND_SZ)
            environment.set(name, environment.expand(textFromRegistryString(value.data)));
    }
}

// A 32-bit program's %ProgramFiles% and %CommonProgramFiles% are the "(x86)" folders: as its own
// view of the registry records them, else as the machine's view records them for it.
void useProgramFoldersOf32BitView(MachineEnvironment& environment, Registry& registry)
{
    const struct {
        std::string_view x86Variable;
        std::string_view ownValue;
        std::string_view variable;
    } folders[] = {
        {"ProgramFiles(x86)", "ProgramFilesDir", "ProgramFiles"},
        {"CommonProgramFiles(x86)", "CommonFilesDir", "CommonProgramFiles"},
    };
    for (const auto& folder : folders) {
        // The machine's "(x86)" folder is set first; the 32-bit view's own value, when present and
        // not empty, then replaces it.
        if (const auto x86 = environment.lookup(folder.x86Variable))
            environment.set(folder.variable, *x86);
        setFromRegistry(environment, registry, HKEY_LOCAL_MACHINE, keys::Wow64WindowsCurrentVersion, folder.ownValue,
                        folder.variable);
    }
}

} // namespace

MachineEnvironment MachineEnvironment::read(Registry& registry, const std::string& windowsDir, bool of32BitView)
{
    MachineEnvironment environment;
    // These come first so that registry values written with %SystemRoot% or %windir% can expand.
    environment.set("SystemRoot", windowsDir);
    environment.set("windir", windowsDir);
    // The drive letter and colon: "C:\windows" gives "C:".
    environment.set("SystemDrive", windowsDir.substr(0, 2));
    const struct {
        RegHandle root;
        std::string_view key;
        std::string_view value;
        std::string_view variable;
    } derived[] = {
        {HKEY_LOCAL_MACHINE, keys::WindowsCurrentVersion, "ProgramFilesDir", "ProgramFiles"},
        {HKEY_LOCAL_MACHINE, keys::WindowsCurrentVersion, "ProgramFilesDir", "ProgramW6432"},
        {HKEY_LOCAL_MACHINE, keys::WindowsCurrentVersion, "ProgramFilesDir (x86)", "ProgramFiles(x86)"},
        {HKEY_LOCAL_MACHINE, keys::WindowsCurrentVersion, "CommonFilesDir", "CommonProgramFiles"},
        {HKEY_LOCAL_MACHINE, keys::WindowsCurrentVersion, "CommonFilesDir", "CommonProgramW6432"},
        {HKEY_LOCAL_MACHINE, keys::WindowsCurrentVersion, "CommonFilesDir (x86)", "CommonProgramFiles(x86)"},
        {HKEY_LOCAL_MACHINE, keys::ShellFolders, "Common AppData", "ProgramData"},
        {HKEY_LOCAL_MACHINE, keys::ShellFolders, "Common AppData", "ALLUSERSPROFILE"},
        {HKEY_LOCAL_MACHINE, keys::ProfileList, "Public", "PUBLIC"},
        {HKEY_CURRENT_USER, keys::ShellFolders, "AppData", "APPDATA"},
        // Older programs of this family wrote %UserAppData% for the same folder.
        {HKEY_CURRENT_USER, keys::ShellFolders, "AppData", "UserAppData"},
        {HKEY_CURRENT_USER, keys::ShellFolders, "Local AppData", "LOCALAPPDATA"},
    };
    for (const auto& entry : derived)
        setFromRegistry(environment, registry, entry.root, entry.key, entry.value, entry.variable);
    // ProgramFiles and ProgramW6432 both came from ProgramFilesDir; only ProgramFiles is changed
    // here.
    if (of32BitView)
        useProgramFoldersOf32BitView(environment, registry);
    const auto desktop = readStringValue(registry, HKEY_CURRENT_USER, keys::ShellFolders, "Desktop");
    // The profile is the Desktop folder's parent. "C:\Users\owner\Desktop" gives USERPROFILE
    // "C:\Users\owner", HOMEDRIVE "C:", HOMEPATH "\Users\owner" and USERNAME "owner".
    if (desktop && desktop->ends_with("\\Desktop")) {
        // 8 is the length of "\Desktop".
        const std::string profile = desktop->substr(0, desktop->size() - 8);
        environment.set("USERPROFILE", profile);
        environment.set("HOMEDRIVE", profile.substr(0, 2));
        environment.set("HOMEPATH", profile.substr(2));
        environment.set("USERNAME", profile.substr(profile.rfind('\\') + 1));
    }
    // The registry environment comes last, so its entries override the derived folder variables.
    addEnvironmentKey(environment, registry, HKEY_LOCAL_MACHINE, keys::SystemEnvironment);
    addEnvironmentKey(environment, registry, HKEY_CURRENT_USER, keys::UserEnvironment);
    return environment;
}

} // namespace kestrova::system
