// A registry that passes everything to a real one, except the faults a test asks for.
#pragma once

#include "platform/registry/Registry.h"

#include <memory>
#include <set>
#include <string>

namespace kestrova::startup::testing {

// Every Registry call goes to the wrapped registry, except for three faults a test can switch on.
// These are value enumeration at chosen indexes, value deletion, and opening one path. The real
// registry does all other work, so changes made through this wrapper land in it, and hasChanges
// and save report them.
class FaultyRegistry final : public platform::Registry {
  public:
    explicit FaultyRegistry(std::unique_ptr<platform::Registry> real) : m_real(std::move(real)) {}

    // The check comes before the real call. So a listed index fails even past the last real value:
    // with three values, indexes 3 and 4 fail too instead of reporting the end of the list.
    std::set<std::uint32_t> failingValueIndexes; // enumValue fails there with ERROR_MORE_DATA
    bool refuseValueDeletes = false;             // deleteValue is denied
    // Matched exactly as the caller passes it, whatever the parent handle. So it is denied under
    // both HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
    std::string unopenablePath;                  // openKey of this path is denied

    platform::WinStatus openKey(platform::RegHandle parent, std::string_view path, std::uint32_t access,
                                platform::RegHandle& opened,
                                platform::LinkHandling lastComponent = platform::LinkHandling::Follow) override
    {
        // Left empty, no path is denied and every open reaches the real registry.
        if (!unopenablePath.empty() && path == unopenablePath)
            return platform::ERROR_ACCESS_DENIED;
        return m_real->openKey(parent, path, access, opened, lastComponent);
    }
    platform::WinStatus createKey(platform::RegHandle parent, std::string_view path,
                                  platform::RegHandle& opened) override
    {
        return m_real->createKey(parent, path, opened);
    }
    platform::WinStatus closeKey(platform::RegHandle handle) override { return m_real->closeKey(handle); }
    platform::WinStatus queryValue(platform::RegHandle key, std::string_view name,
                                   platform::RegValueData& value) override
    {
        return m_real->queryValue(key, name, value);
    }
    platform::WinStatus setValue(platform::RegHandle key, std::string_view name, std::uint32_t type,
                                 std::span<const std::uint8_t> data) override
    {
        return m_real->setValue(key, name, type, data);
    }
    platform::WinStatus deleteValue(platform::RegHandle key, std::string_view name) override
    {
        // A denied delete never reaches the real registry, so the value stays and no change is
        // marked.
        return refuseValueDeletes ? platform::ERROR_ACCESS_DENIED : m_real->deleteValue(key, name);
    }
    platform::WinStatus deleteKey(platform::RegHandle parent, std::string_view path) override
    {
        return m_real->deleteKey(parent, path);
    }
    platform::WinStatus enumKey(platform::RegHandle key, std::uint32_t index, std::string& name) override
    {
        return m_real->enumKey(key, index, name);
    }
    platform::WinStatus walkTree(platform::RegHandle key, platform::RegistryWalker& walker) override
    {
        return m_real->walkTree(key, walker);
    }
    platform::WinStatus enumValue(platform::RegHandle key, std::uint32_t index, std::string& name,
                                  platform::RegValueData& value) override
    {
        // ERROR_MORE_DATA is returned without touching name or value, so the caller sees whatever
        // they held before.
        if (failingValueIndexes.contains(index))
            return platform::ERROR_MORE_DATA;
        return m_real->enumValue(key, index, name, value);
    }
    platform::WinStatus queryInfoKey(platform::RegHandle key, platform::RegKeyInfo& info) override
    {
        return m_real->queryInfoKey(key, info);
    }
    platform::WinStatus createLink(platform::RegHandle parent, std::string_view path, std::string_view target) override
    {
        return m_real->createLink(parent, path, target);
    }
    // Change tracking and saving are the real registry's own. A test can check that failed
    // operations left hasChanges false.
    bool hasChanges() const override { return m_real->hasChanges(); }
    platform::Status checkWritable() const override { return m_real->checkWritable(); }
    platform::Status save() override { return m_real->save(); }
    void setBeforeSave(std::function<platform::Status()> hook) override { m_real->setBeforeSave(std::move(hook)); }
    platform::Status checkFilesWritable() const override { return m_real->checkFilesWritable(); }
    void keepChangesInMemory(std::string whyNotSaved) override { m_real->keepChangesInMemory(std::move(whyNotSaved)); }

  private:
    // Owned here; the wrapped registry lives exactly as long as the wrapper.
    std::unique_ptr<platform::Registry> m_real;
};

} // namespace kestrova::startup::testing
