#include "snapshot/RegistryNoise.h"

#include "platform/TextEncoding.h"

namespace kestrova::snapshot {

namespace {

// The device classes; a device's own key is one level below its class (...\{class GUID}\0000).
constexpr std::string_view kDeviceClasses = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\";

bool startsWithIgnoringCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && platform::equalsIgnoringAsciiCase(text.substr(0, start.size()), start);
}

} // namespace

bool isRewrittenByWine(std::string_view keyPath, std::string_view valueName)
{
    if (!platform::equalsIgnoringAsciiCase(valueName, "DriverDateData") ||
        !startsWithIgnoringCase(keyPath, kDeviceClasses))
        return false;
    // Exactly two levels below the device classes: the class, then the device.
    const std::string_view below = keyPath.substr(kDeviceClasses.size());
    const std::size_t separator = below.find('\\');
    return separator != std::string_view::npos && separator > 0 && separator + 1 < below.size() &&
           below.find('\\', separator + 1) == std::string_view::npos;
}

} // namespace kestrova::snapshot
