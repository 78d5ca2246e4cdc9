// Where Windows Installer keeps the package of an installed product: every product has a copy
// of its .msi in the Windows folder's Installer folder, named by LocalPackage among the
// product's install properties, which are kept per user (the machine's own installs under the
// system account) below Installer\UserData in the machine's own registry view, whatever the
// product's platform.
#pragma once

#include "platform/registry/Registry.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

inline constexpr std::string_view InstallerUserDataKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData";

// The product code in braces ("{6B5F00C1-0000-4000-8000-000000000064}") packed as the
// installer's records name it: the first three groups reversed, the two characters of each byte
// of the last two swapped ("1C00F5B6000000040800000000000046"). Nothing for a name that is no
// product code.
std::optional<std::string> packedProductCode(std::string_view name);

// The LocalPackage of the product (by its packed code) in the records of any user, as stored;
// nothing when no user's records name one.
std::optional<std::string> cachedPackageOf(platform::Registry& registry, std::string_view packedCode);

} // namespace kestrova::cleaner
