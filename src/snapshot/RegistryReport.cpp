/*
 * Formats registry changes for the text report. registrySectionLines goes through the five change
 * lists in a fixed order and passes each finished line to the caller's callback, so the caller
 * decides where the lines go. Each value's data goes through shownData, which picks a form by
 * registry type and falls back to hex bytes when a number's size does not fit its type. Text taken
 * from the registry passes through oneLine before cut shortens it, so a path, name or string
 * cannot break a report line.
 */
#include "snapshot/RegistryReport.h"

#include "platform/TextEncoding.h"
#include "platform/registry/ValueTypeName.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

namespace kestrova::snapshot {

using platform::RegValueData;

namespace {

// Added by both cut and hexBytes, so shortened data can be told apart from data that happens to
// end there.
constexpr std::string_view kMark = " ...";

// One line's worth of text: line breaks are shown escaped so that they cannot end the line.
std::string oneLine(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Only \n and \r are escaped, and a backslash already in the text is kept as it is.
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string cut(std::string text)
{
    if (text.size() <= kShownDataLength)
        return text;
    // The byte at `end` is the first one dropped. While it is a UTF-8 continuation byte (10xxxxxx)
    // the cut moves back: a two-byte character starting at index 119 moves end from 120 to 119,
    // and the whole character goes.
    std::size_t end = kShownDataLength;
    // Never inside a UTF-8 sequence.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    text += kMark;
    return text;
}

std::string stringData(const RegValueData& value)
{
    // The text stops at the first NUL, so a string stored with its terminator and one stored
    // without it show the same, and anything after an embedded NUL is not shown.
    std::u16string text = platform::utf16FromBytes(value.data);
    if (const std::size_t end = text.find(u'\0'); end != std::u16string::npos)
        text.resize(end);
    return platform::toUtf8(text);
}

// The strings of a list, separated by spaces, as the editor shows them on one line.
std::string multiStringData(const RegValueData& value)
{
    const std::u16string units = platform::utf16FromBytes(value.data);
    std::string out;
    std::size_t start = 0;
    while (start < units.size()) {
        std::size_t end = units.find(u'\0', start);
        if (end == std::u16string::npos)
            end = units.size();
        // An empty string ends the list, as the closing double NUL does: "a\0b\0\0" gives "a b".
        if (end == start)
            break;
        if (!out.empty())
            out += ' ';
        out += platform::toUtf8(std::u16string_view(units).substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::uint64_t littleEndian(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t number = 0;
    // Bytes are read from last to first, so the first byte is the lowest: {0x2a, 0, 0, 0} gives
    // 42. Callers check the size first, which keeps the value within 64 bits.
    for (std::size_t i = bytes.size(); i > 0; --i)
        number = (number << 8) | bytes[i - 1];
    return number;
}

std::string hexBytes(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        return "(zero-length binary value)";
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // Only what is shown is formatted: binary data can be megabytes long.
    const std::size_t shown = std::min(bytes.size(), kShownDataLength / 3 + 1);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0)
            out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    if (shown < bytes.size())
        out += kMark;
    return out;
}

std::string typedData(const RegValueData& value)
{
    return typeName(value.type) + "  " + shownData(value);
}

std::string quotedName(std::string_view name)
{
    return name.empty() ? std::string("(Default)") : "\"" + std::string(name) + "\"";
}

std::string valueLine(const RegistryValueChange& change)
{
    return oneLine(change.keyPath) + "  " + oneLine(quotedName(change.name));
}

void keySection(std::string_view title, const std::vector<RegistryKeyChange>& keys,
                const std::function<void(std::string_view)>& line)
{
    if (keys.empty())
        return;
    line({});
    line(title);
    for (const RegistryKeyChange& key : keys)
        line(oneLine(key.path) + (key.isLink ? " (link)" : ""));
}

void valueSection(std::string_view title, const std::vector<RegistryValueChange>& values,
                  const std::function<void(std::string_view)>& line)
{
    if (values.empty())
        return;
    line({});
    line(title);
    for (const RegistryValueChange& change : values) {
        // A changed value has both sides. An added value has only after and a deleted one only
        // before, and its single line shows whichever side is there.
        if (change.before && change.after) {
            line(valueLine(change));
            line("    was:  " + typedData(*change.before));
            line("    now:  " + typedData(*change.after));
        } else {
            line(valueLine(change) + "  " + typedData(change.after ? *change.after : *change.before));
        }
    }
}

} // namespace

std::string typeName(std::uint32_t type)
{
    if (const auto name = platform::valueTypeName(type))
        return std::string(*name);
    char text[24];
    // An unknown type 0x4000 shows as REG_0x4000. 24 characters hold the prefix and all eight hex
    // digits of any 32-bit type.
    std::snprintf(text, sizeof text, "REG_0x%x", type);
    return text;
}

std::string shownData(const RegValueData& value)
{
    char number[64];
    switch (value.type) {
    case platform::REG_SZ:
    case platform::REG_EXPAND_SZ:
        return cut(oneLine(stringData(value)));
    case platform::REG_MULTI_SZ:
        return cut(oneLine(multiStringData(value)));
    case platform::REG_DWORD:
        // Data that is not exactly four bytes falls through to the hex bytes below. Four bytes
        // 0x2a 0 0 0 show as 0x0000002a (42).
        if (value.data.size() != 4)
            break;
        std::snprintf(number, sizeof number, "0x%08" PRIx64 " (%" PRIu64 ")", littleEndian(value.data),
                      littleEndian(value.data));
        return number;
    case platform::REG_QWORD:
        if (value.data.size() != 8)
            break;
        std::snprintf(number, sizeof number, "0x%016" PRIx64 " (%" PRIu64 ")", littleEndian(value.data),
                      littleEndian(value.data));
        return number;
    default:
        break;
    }
    return hexBytes(value.data);
}

void registrySectionLines(const RegistryChanges& changes, const std::function<void(std::string_view)>& line)
{
    // Keys come before values in this fixed order. An empty list is left out together with its
    // heading.
    keySection(">>>>>>>Registry keys that have been added", changes.keysAdded, line);
    keySection(">>>>>>>Registry keys that have been deleted", changes.keysDeleted, line);
    valueSection(">>>>>>>Registry values that have been added", changes.valuesAdded, line);
    valueSection(">>>>>>>Registry values that have been deleted", changes.valuesDeleted, line);
    valueSection(">>>>>>>Registry values that have been changed", changes.valuesChanged, line);
}

std::string undoFileLine(std::string_view windowsPath)
{
    return "Registry undo file: " + std::string(windowsPath);
}

std::string redoFileLine(std::string_view windowsPath)
{
    return "Registry redo file: " + std::string(windowsPath);
}

std::string registryNotComparedLine(std::string_view reason)
{
    return "The registry was not compared: " + std::string(reason);
}

} // namespace kestrova::snapshot
