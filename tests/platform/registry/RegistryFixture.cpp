/*
 * Builds hive file texts for the fixture's writers and gives small probes that each open a key,
 * read what they need and close the handle again. A probe leaves no handle open and reports a
 * failure as its returned value instead of stopping the test, so tables of expectations can run
 * every row. load() records a failure without stopping, so a caller must still check the pointer
 * it returns.
 */
#include "RegistryFixture.h"

#include "platform/TextEncoding.h"

namespace kestrova::platform::testing {

std::string hiveText(std::string_view root, std::string_view body)
{
    return "WINE REGISTRY Version 2\n;; All keys relative to " + std::string(root) + "\n\n#arch=win64\n" +
           std::string(body);
}

// Each byte of the target's UTF-16 form becomes two lowercase hex digits and a comma. The last
// comma is then replaced by the line's '\n', so the list ends without a trailing comma.
std::string linkLines(std::u16string_view target)
{
    std::string lines = "#link\n\"SymbolicLinkValue\"=hex(6):";
    constexpr char digits[] = "0123456789abcdef";
    for (const std::uint8_t byte : bytesFromUtf16(target))
        lines.append({digits[byte >> 4], digits[byte & 15], ','});
    lines.back() = '\n';
    return lines;
}

// A failed load is recorded as a non-fatal failure with its description, and null is returned, so
// a test must assert on the pointer before using it.
std::unique_ptr<Registry> RegistryFixture::load() const
{
    auto registry = Registry::load(files());
    EXPECT_TRUE(registry) << registry.error().describe();
    return registry ? std::move(registry).value() : nullptr;
}

// The handle is closed when the open succeeds, so a table of probes leaves no handles behind and
// only the status is compared.
WinStatus RegistryFixture::openStatus(Registry& registry, RegHandle root, std::string_view path, std::uint32_t access,
                                      LinkHandling lastComponent)
{
    RegHandle handle = 0;
    const WinStatus status = registry.openKey(root, path, access, handle, lastComponent);
    if (status == ERROR_SUCCESS)
        registry.closeKey(handle);
    return status;
}

// The text of a string value without its terminator, or "<status N>" when it cannot be read.
std::string RegistryFixture::stringValue(Registry& registry, RegHandle root, std::string_view path,
                                         std::string_view name)
{
    RegHandle handle = 0;
    WinStatus status = registry.openKey(root, path, KEY_READ, handle);
    RegValueData value;
    if (status == ERROR_SUCCESS) {
        status = registry.queryValue(handle, name, value);
        registry.closeKey(handle);
    }
    if (status != ERROR_SUCCESS)
        return "<status " + std::to_string(status) + ">";
    // Only one trailing NUL is dropped. Data stored without a terminator comes out whole.
    std::u16string text = utf16FromBytes(value.data);
    if (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return toUtf8(text);
}

// Indexes count up from 0 until the first status that is not success. A key that cannot be opened
// gives the one-entry list "<cannot open>", so a comparison fails and shows why.
std::vector<std::string> RegistryFixture::subkeyNames(Registry& registry, RegHandle root, std::string_view path)
{
    std::vector<std::string> names;
    RegHandle handle = 0;
    if (registry.openKey(root, path, KEY_READ, handle) != ERROR_SUCCESS)
        return {"<cannot open>"};
    std::string name;
    for (std::uint32_t index = 0; registry.enumKey(handle, index, name) == ERROR_SUCCESS; ++index)
        names.push_back(name);
    registry.closeKey(handle);
    return names;
}

} // namespace kestrova::platform::testing
