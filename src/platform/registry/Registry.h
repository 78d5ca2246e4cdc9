// The registry of one machine folder: its three hive files loaded into one tree, reached through
// handles with the platform's semantics and status codes.
//
// Names cross this interface as UTF-8; value data crosses it as the stored bytes (string types
// are little-endian UTF-16 with their terminator, exactly as stored).
#pragma once

#include "platform/Result.h"
#include "platform/WinError.h"
#include "platform/registry/RegistryWalker.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform {

using RegHandle = std::uint32_t;

inline constexpr RegHandle HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr RegHandle HKEY_CURRENT_USER = 0x80000001;
inline constexpr RegHandle HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr RegHandle HKEY_USERS = 0x80000003;
inline constexpr RegHandle HKEY_PERFORMANCE_DATA = 0x80000004;
inline constexpr RegHandle HKEY_CURRENT_CONFIG = 0x80000005;
inline constexpr RegHandle HKEY_DYN_DATA = 0x80000006;

inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_NOTIFY = 0x0010;
inline constexpr std::uint32_t KEY_CREATE_LINK = 0x0020;
// The six rights that every open of the system's service layer asks for, also for reads.
inline constexpr std::uint32_t KEY_SIX_RIGHTS = 0x003F;
inline constexpr std::uint32_t KEY_READ = 0x00020019;

inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_DWORD_BIG_ENDIAN = 5;
inline constexpr std::uint32_t REG_LINK = 6;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_RESOURCE_LIST = 8;
inline constexpr std::uint32_t REG_QWORD = 11;

enum class LinkHandling { Follow, OpenLinkItself };

struct RegValueData {
    std::uint32_t type = REG_NONE;
    std::vector<std::uint8_t> data;
    bool operator==(const RegValueData&) const = default;
};

struct RegKeyInfo {
    std::uint32_t subKeyCount = 0;
    std::uint32_t maxSubKeyNameLength = 0;   // in UTF-16 units, as the platform counts
    std::uint32_t valueCount = 0;
    std::uint32_t maxValueNameLength = 0;    // in UTF-16 units
    std::uint32_t maxValueDataLength = 0;    // in bytes
    std::uint64_t lastWriteTime = 0;         // FILETIME: 100 ns since 1601
};

// Where the hives of a machine folder live.
struct HiveFiles {
    std::filesystem::path prefix; // the machine folder (a Wine prefix)
    std::filesystem::path system() const { return prefix / "system.reg"; }
    std::filesystem::path user() const { return prefix / "user.reg"; }
    std::filesystem::path userDefault() const { return prefix / "userdef.reg"; }
};

class Registry {
public:
    // Loads system.reg (HKLM), user.reg (HKCU and HKU\<its SID>) and userdef.reg (HKU\.Default).
    // A missing hive file loads as an empty hive and is created when it is first saved. A file
    // that is not a valid registry file is refused with its name and line.
    static Result<std::unique_ptr<Registry>> load(const HiveFiles& files);
    virtual ~Registry() = default;

    // Opens an existing key below parent (a root handle or an open handle). Link keys on the
    // way are followed; the last component too, unless it is asked for itself (so that a
    // subtree removal can remove a link without reaching into its target). Asking for a right
    // to write on a hive whose file cannot be written fails with ERROR_ACCESS_DENIED.
    virtual WinStatus openKey(RegHandle parent, std::string_view path, std::uint32_t access, RegHandle& opened,
                              LinkHandling lastComponent = LinkHandling::Follow) = 0;
    // Opens the key, creating it and every missing key on its path.
    virtual WinStatus createKey(RegHandle parent, std::string_view path, RegHandle& opened) = 0;
    virtual WinStatus closeKey(RegHandle handle) = 0;

    virtual WinStatus queryValue(RegHandle key, std::string_view name, RegValueData& value) = 0;
    virtual WinStatus setValue(RegHandle key, std::string_view name, std::uint32_t type,
                               std::span<const std::uint8_t> data) = 0;
    virtual WinStatus deleteValue(RegHandle key, std::string_view name) = 0;
    // Removes one key that has no subkeys (ERROR_ACCESS_DENIED when it has some). A link key
    // named by path is removed itself; its target is left alone.
    virtual WinStatus deleteKey(RegHandle parent, std::string_view path) = 0;

    // By index, in the order the registry keeps them; ERROR_NO_MORE_ITEMS past the end.
    virtual WinStatus enumKey(RegHandle key, std::uint32_t index, std::string& name) = 0;
    virtual WinStatus enumValue(RegHandle key, std::uint32_t index, std::string& name,
                                RegValueData& value) = 0;
    virtual WinStatus queryInfoKey(RegHandle key, RegKeyInfo& info) = 0;
    // Shows the key and its whole subtree to the walker, in the order enumKey and enumValue
    // give, without opening a key or copying a name (see RegistryWalker).
    virtual WinStatus walkTree(RegHandle key, RegistryWalker& walker) = 0;

    // Makes a symbolic-link key at path whose target is an absolute registry path such as
    // "\Registry\Machine\Software\Classes\Wow6432Node".
    virtual WinStatus createLink(RegHandle parent, std::string_view path, std::string_view target) = 0;

    // Whether any hive changed since it was loaded or last saved.
    virtual bool hasChanges() const = 0;
    // Refuses, with a message, when the registry may not be written now: a wineserver runs on the
    // machine folder, or a changed hive's file was changed on disk since it was loaded.
    virtual Status checkWritable() const = 0;
    // Saves every changed hive atomically (after checkWritable()). Unchanged hives are not touched.
    virtual Status save() = 0;
    // Runs before a save writes any hive file, and the save refuses when it fails: a writer whose
    // records must reach the disk before the changes they record (the undo file) puts them there,
    // whoever saves. One at a time; an empty function removes it.
    virtual void setBeforeSave(std::function<Status()> hook) = 0;

    // Refuses, with a message that names the file, when a hive's file (or its folder) could not
    // be written when it was loaded: no change to it could ever be saved.
    virtual Status checkFilesWritable() const = 0;
    // For a preview, or changes whose records were lost: from now on every hive may be changed in
    // memory, also one whose file cannot be written, and save() refuses, saying why not.
    virtual void keepChangesInMemory(std::string whyNotSaved) = 0;
};

// The registry's hook before each save, for the length of a scope.
class ScopedBeforeSave {
  public:
    ScopedBeforeSave(Registry& registry, std::function<Status()> hook) : m_registry(registry)
    {
        m_registry.setBeforeSave(std::move(hook));
    }
    ~ScopedBeforeSave() { m_registry.setBeforeSave({}); }
    ScopedBeforeSave(const ScopedBeforeSave&) = delete;
    ScopedBeforeSave& operator=(const ScopedBeforeSave&) = delete;

  private:
    Registry& m_registry;
};

} // namespace kestrova::platform
