/*
 * Turns a braced product code into the installer's packed form and looks that code up in each
 * user's installed-product records to find the cached package. packedProductCode checks and packs
 * the code in one pass, and cachedPackageOf takes its result as a key name.
 */
#include "cleaner/InstallerPackage.h"

#include "system/RegistryText.h"

#include <array>
#include <cctype>
#include <cstddef>

namespace kestrova::cleaner {

namespace {

constexpr std::string_view LocalPackageValue = "LocalPackage";

bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::optional<std::string> packedProductCode(std::string_view name)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: the groups' lengths, and which are kept whole.
    constexpr std::array<std::size_t, 5> groupLengths{8, 4, 4, 4, 12};
    // 38 is 32 hex digits, 4 dashes and 2 braces.
    if (name.size() != 38 || name.front() != '{' || name.back() != '}')
        return std::nullopt;
    std::string packed;
    std::size_t at = 1;
    for (std::size_t group = 0; group < groupLengths.size(); ++group) {
        const std::string_view digits = name.substr(at, groupLengths[group]);
        for (const char c : digits)
            if (!isHexDigit(c))
                return std::nullopt;
        at += groupLengths[group];
        // No dash follows the fifth group; the closing brace at index 37 comes next and was
        // already checked.
        if (group + 1 < groupLengths.size() && name[at++] != '-')
            return std::nullopt;
        if (group < 3) {
            packed.append(digits.rbegin(), digits.rend());
        } else {
            // Each byte's two digits are swapped: "8000" becomes "0800".
            for (std::size_t i = 0; i < digits.size(); i += 2)
                packed += {digits[i + 1], digits[i]};
        }
    }
    // Upper-cased so lowercase input packs to the same text as uppercase.
    for (char& c : packed)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return packed;
}

std::optional<std::string> cachedPackageOf(platform::Registry& registry, std::string_view packedCode)
{
    const system::OpenKey userData(registry, platform::HKEY_LOCAL_MACHINE, InstallerUserDataKey, platform::KEY_READ);
    if (!userData.ok())
        return std::nullopt;
    std::string user;
    for (std::uint32_t index = 0; registry.enumKey(userData.handle(), index, user) == platform::ERROR_SUCCESS;
         ++index) {
        const std::string properties = user + "\\Products\\" + std::string(packedCode) + "\\InstallProperties";
        auto package = system::readStringValue(registry, userData.handle(), properties, LocalPackageValue);
        // An empty LocalPackage in one user's records does not end the search; the next user is
        // tried.
        if (package && !package->empty())
            return package;
    }
    return std::nullopt;
}

} // namespace kestrova::cleaner
