// A machine folder with the three hive files, loaded through the registry's public interface.
#pragma once

#include "RegistryTestSupport.h"

#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kestrova::platform::testing {

std::string hiveText(std::string_view root, std::string_view body);
// The lines that make a key a link to the target (an absolute registry path).
std::string linkLines(std::u16string_view target);

class RegistryFixture : public ::testing::Test {
  protected:
    HiveFiles files() const { return HiveFiles{m_folder.path()}; }
    void writeSystem(std::string_view body) { writeFile(files().system(), hiveText("REGISTRY\\\\Machine", body)); }
    void writeUser(std::string_view sid, std::string_view body)
    {
        writeFile(files().user(), hiveText("REGISTRY\\\\User\\\\" + std::string(sid), body));
    }
    void writeUserDefault(std::string_view body)
    {
        writeFile(files().userDefault(), hiveText("REGISTRY\\\\User\\\\.Default", body));
    }
    std::unique_ptr<Registry> load() const;

    // Small probes that return the status, for tables of expectations.
    static WinStatus openStatus(Registry& registry, RegHandle root, std::string_view path,
                                std::uint32_t access = KEY_READ, LinkHandling lastComponent = LinkHandling::Follow);
    static std::string stringValue(Registry& registry, RegHandle root, std::string_view path, std::string_view name);
    static std::vector<std::string> subkeyNames(Registry& registry, RegHandle root, std::string_view path);

    TempFolder m_folder;
};

} // namespace kestrova::platform::testing
