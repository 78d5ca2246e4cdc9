// The registry of a machine folder laid out as a Wine prefix: system.reg under
// \Registry\Machine, user.reg under \Registry\User\<its SID>, userdef.reg under
// \Registry\User\.Default, reached through the predefined roots and a table of open handles.
#pragma once

#include "platform/registry/HandleTable.h"
#include "platform/registry/Hive.h"
#include "platform/registry/KeyPath.h"
#include "platform/registry/Registry.h"

#include <array>
#include <optional>

namespace kestrova::platform {

// The SID that names the user's hive when user.reg does not say (the platform's own default).
inline constexpr std::u16string_view kDefaultUserSid = u"S-1-5-21-0-0-0-1000";

class WineRegistry final : public Registry {
  public:
    static Result<std::unique_ptr<Registry>> open(const HiveFiles& files);

    WinStatus openKey(RegHandle parent, std::string_view path, std::uint32_t access, RegHandle& opened,
                      LinkHandling lastComponent) override;
    WinStatus createKey(RegHandle parent, std::string_view path, RegHandle& opened) override;
    WinStatus closeKey(RegHandle handle) override;

    WinStatus queryValue(RegHandle key, std::string_view name, RegValueData& value) override;
    WinStatus setValue(RegHandle key, std::string_view name, std::uint32_t type,
                       std::span<const std::uint8_t> data) override;
    WinStatus deleteValue(RegHandle key, std::string_view name) override;
    WinStatus deleteKey(RegHandle parent, std::string_view path) override;

    WinStatus enumKey(RegHandle key, std::uint32_t index, std::string& name) override;
    WinStatus enumValue(RegHandle key, std::uint32_t index, std::string& name, RegValueData& value) override;
    WinStatus walkTree(RegHandle key, RegistryWalker& walker) override;
    WinStatus queryInfoKey(RegHandle key, RegKeyInfo& info) override;

    WinStatus createLink(RegHandle parent, std::string_view path, std::string_view target) override;

    bool hasChanges() const override;
    Status checkWritable() const override;
    Status save() override;
    void setBeforeSave(std::function<Status()> hook) override { m_beforeSave = std::move(hook); }
    Status checkFilesWritable() const override;
    void keepChangesInMemory(std::string whyNotSaved) override;

  private:
    enum HiveIndex { SystemHive, UserHive, UserDefaultHive, HiveCount };
    using Hives = std::array<std::unique_ptr<Hive>, HiveCount>;

    // A key reached through a handle, with the rights that handle carries.
    struct Target {
        KeyPtr key;
        std::uint32_t access = 0;
    };
    // A predefined root: a key and the path below it that the root stands for.
    struct PredefinedRoot {
        KeyPtr base;
        std::u16string_view below;
    };

    WineRegistry(HiveFiles files, Hives hives, std::u16string userSid, FileTime loadTime);

    std::optional<PredefinedRoot> predefinedRoot(RegHandle handle) const;
    WinStatus resolve(RegHandle handle, Target& target) const;
    // As resolve, and checks that the handle carries `rights` and, for writing, that the hive may be written.
    WinStatus resolve(RegHandle handle, std::uint32_t rights, Target& target) const;
    // As resolve, creating the key a predefined root stands for when it is missing.
    WinStatus resolveForCreate(RegHandle handle, Target& target);
    WinStatus createPath(KeyPtr& key, std::span<const std::u16string_view> components, std::uint32_t access);

    HiveFiles m_files;
    Hives m_hives;
    KeyPtr m_top;   // above \Registry
    KeyPtr m_users; // \Registry\User
    KeyWalker m_walker;
    HandleTable m_handles;
    std::function<Status()> m_beforeSave;
};

} // namespace kestrova::platform
