// The one layer through which the program reads, tests, writes, enumerates and removes registry
// entries. Callers name a location as a root code, a key path and a value name, and read the
// results from the shared members right after each call.
#pragma once

#include "platform/registry/Registry.h"
#include "system/Folders.h"
#include "system/MachineEnvironment.h"
#include "system/ScanState.h"
#include "system/UserInterface.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::system {

// Root codes of every registry operation.
enum RegRoot : std::int32_t {
    ClassesRoot = 1,
    LocalMachine = 2,
    CurrentUser = 3,
    Users = 4,
    CurrentConfig = 5,
    DynData = 6,
};

inline constexpr std::string_view NoMoreKeys = "NO_MORE_KEYS";
inline constexpr std::string_view BadKey = "BAD_KEY";

class RegistryAccess {
public:
    RegistryAccess(platform::Registry& registry, const Folders& folders, ScanState& scan, UserInterface& ui);

    // Whether the key (and, with a name, the value) exists. With an empty key path it tests
    // scanKey + scanSubPath and sets valueName to scanValueName. Sets regFound likewise.
    bool RegKeyExists(std::int32_t root, std::string_view keyPath, std::string& valueName);
    // Whether the key, and the value when one is named ("" is the default value), exist; leaves
    // the shared results alone.
    bool hasKey(std::int32_t root, std::string_view keyPath);
    bool hasValue(std::int32_t root, std::string_view keyPath, std::string_view valueName);
    // The value as text (numbers as decimal text); "" when the key or value is missing. Sets
    // regValue and the type flags.
    std::string GetRegValue(std::string_view keyPath, std::string_view valueName, std::int32_t root);
    // Writes one value into an existing key: type 1 as a string, 3 as a 4-byte binary number,
    // 4 as a dword, 2 as an expandable string. Returns the platform's status (0 when written);
    // a value of type 3 or 4 that is not a number is refused with ERROR_INVALID_PARAMETER.
    platform::WinStatus SetRegValue(std::string_view keyPath, std::string_view valueName, std::string_view value,
                                    std::int32_t root, std::int32_t type);
    // Creates the key with every missing key on its path; an existing key stays unchanged.
    void CreateRegKey(std::string_view keyPath, std::int32_t root);
    // Removes one value; a missing key stays missing.
    void DeleteRegValue(std::string_view keyPath, std::string_view valueName, std::int32_t root);
    // Removes the key with its whole subtree.
    void DeleteRegKey(std::string_view keyPath, std::int32_t root);
    // Leaves the name of subkey number index of key (a root code 1 to 6, or a handle the caller
    // opened) in enumKeyName, or NO_MORE_KEYS, or BAD_KEY.
    void EnumRegSubKey(std::uint32_t index, std::uint32_t key);
    // The path of a special folder as the registry records it; name is lower-cased in place.
    // When the registry records none, tells the user and ends the program.
    std::string GetSpecialFolder(std::string& name);

    // The platform handle of a root code, or nothing for a code outside 1 to 6.
    static std::optional<platform::RegHandle> rootHandle(std::int32_t root);
    // The machine's environment changed (or windowsDir did): read it again at the next expansion.
    void forgetEnvironment() { m_environment.reset(); }
    // Expansions name the program folders a 32-bit program on a 64-bit machine sees
    // (%ProgramFiles% is then the "(x86)" folder), or the machine's own.
    void useProgramFoldersOf32BitView(bool use)
    {
        if (use != m_programFoldersOf32BitView)
            m_environment.reset();
        m_programFoldersOf32BitView = use;
    }

    std::string regValue;
    bool regFound = false;
    bool regIsString = false;
    bool regIsExpand = false;
    bool regIsDword = false;
    bool regIsBinary = false;
    bool regIsMulti = false;
    std::string enumKeyName;

private:
    void clearTypeFlags();
    std::string render(const platform::RegValueData& value);
    std::string expand(const std::string& text);
    void removeSubtree(platform::RegHandle root, const std::string& keyPath);

    platform::Registry& m_registry;
    const Folders& m_folders;
    ScanState& m_scan;
    UserInterface& m_ui;
    std::optional<MachineEnvironment> m_environment;
    bool m_programFoldersOf32BitView = false;
};

} // namespace kestrova::system
