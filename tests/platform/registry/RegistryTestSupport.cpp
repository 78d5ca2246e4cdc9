/*
 * Test helpers that parse Wine hive text into a fresh in-memory root key plus header, write it
 * back through the writer, and build REG_SZ value bytes.
 */
#include "RegistryTestSupport.h"

#include "platform/TextEncoding.h"
#include "platform/registry/LineReader.h"
#include "platform/registry/WineRegistryParser.h"
#include "platform/registry/WineRegistryWriter.h"

namespace kestrova::platform::testing {

Result<ParsedText> parseText(std::string_view text, FileTime loadTime)
{
    // The parser fills an empty-named root with no parent. loadTime is passed to both the root and
    // the parser.
    ParsedText parsed{{}, RegistryKey::create(u"", nullptr, loadTime)};
    LineReader lines(text);
    auto header = parseWineRegistry(lines, *parsed.root, "test.reg", loadTime);
    // On failure the parser's error is returned as is, and the header is taken only on success.
    if (!header)
        return header.error();
    parsed.header = std::move(header.value());
    return parsed;
}

std::string roundTrip(std::string_view text)
{
    const auto parsed = parseText(text);
    // The "refused: " prefix lets a test compare a refusal as one string.
    if (!parsed)
        return "refused: " + parsed.error().describe();
    return writeWineRegistry(parsed->header, *parsed->root);
}

std::vector<std::uint8_t> storedString(std::u16string_view text)
{
    auto bytes = bytesFromUtf16(text);
    // Two zero bytes are the UTF-16 terminator; for example, u"2" becomes bytes 32 00 00 00.
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

} // namespace kestrova::platform::testing
