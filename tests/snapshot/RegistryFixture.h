// A machine made from the hives of a real Wine prefix (tests/data/regsnap), and the helpers the
// registry snapshot's tests read and change it with.
#pragma once

#include "platform/registry/Registry.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::snapshot::testing {

// The hives after one run of a program in a fresh prefix, and after the next run.
inline constexpr std::string_view kWineRun1 = "wine-run1";
inline constexpr std::string_view kWineRun2 = "wine-run2";

// Copies the fixture's three hives into `prefix`.
void copyFixtureHives(std::string_view fixture, const std::filesystem::path& prefix);

std::unique_ptr<platform::Registry> loadRegistry(const std::filesystem::path& prefix);

// Every key and value below the snapshot's three roots, one line each, as the registry's own
// interface shows them: links are listed by name and not followed.
std::vector<std::string> registryDump(platform::Registry& registry);

std::vector<std::uint8_t> bytes(std::initializer_list<int> values);
std::vector<std::uint8_t> utf16z(std::u16string_view text); // with its terminating NUL

// Sets a value, creating the key; fails the test on an error.
void setValue(platform::Registry& registry, platform::RegHandle root, std::string_view key, std::string_view name,
              std::uint32_t type, const std::vector<std::uint8_t>& data);

} // namespace kestrova::snapshot::testing
