/*
 * Reads the platform's version from the registry: CurrentVersion parsed as "major.minor", replaced
 * by the CurrentMajorVersionNumber and CurrentMinorVersionNumber dwords when the major one exists,
 * and 6.1 when neither gives a number. formatOsVersion pads the text with a zero when it is short.
 */
#include "system/VersionInfo.h"

#include "system/RegistryText.h"
#include "system/WellKnownKeys.h"

#include <charconv>

namespace kestrova::system {

namespace {

constexpr std::int32_t PlatformNt = 2;
// What a new prefix reports when the registry records no version: Windows 7.
constexpr std::uint32_t DefaultMajor = 6;
constexpr std::uint32_t DefaultMinor = 1;

// Parses "6.1" into its two numbers.
bool parseVersion(const std::string& text, std::uint32_t& major, std::uint32_t& minor)
{
    const char* end = text.data() + text.size();
    auto [afterMajor, majorError] = std::from_chars(text.data(), end, major);
    // Only digits, a dot and digits with nothing after pass: "6" and "6.1a" fail.
    if (majorError != std::errc() || afterMajor == end || *afterMajor != '.')
        return false;
    auto [afterMinor, minorError] = std::from_chars(afterMajor + 1, end, minor);
    return minorError == std::errc() && afterMinor == end;
}

} // namespace

void VersionInfo::GetOsVersion()
{
    std::uint32_t major = DefaultMajor;
    std::uint32_t minor = DefaultMinor;
    const auto recorded = readStringValue(m_registry, platform::HKEY_LOCAL_MACHINE,
                                          keys::WindowsNtCurrentVersion, "CurrentVersion");
    // A parse that failed after reading the major number has already overwritten it, so both are
    // set back.
    if (!recorded || !parseVersion(*recorded, major, minor)) {
        major = DefaultMajor;
        minor = DefaultMinor;
    }
    // Windows 10 and later keep "6.3" in CurrentVersion for old programs and record the real
    // numbers beside it.
    const auto newMajor = readDwordValue(m_registry, platform::HKEY_LOCAL_MACHINE, keys::WindowsNtCurrentVersion,
                                         "CurrentMajorVersionNumber");
    const auto newMinor = readDwordValue(m_registry, platform::HKEY_LOCAL_MACHINE, keys::WindowsNtCurrentVersion,
                                         "CurrentMinorVersionNumber");
    if (newMajor) {
        major = *newMajor;
        // A major number without a minor one gives minor 0: 10 alone becomes "10.0".
        minor = newMinor.value_or(0);
    }
    osPlatformId = PlatformNt;
    osVersion = formatOsVersion(major, minor);
}

std::string formatOsVersion(std::uint32_t major, std::uint32_t minor)
{
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    // 6.1 gives "6.1", three characters, so "6.10"; 10.0 is four characters and stays "10.0".
    if (text.size() < 4)
        text += "0";
    return text;
}

} // namespace kestrova::system
