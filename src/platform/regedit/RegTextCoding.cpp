/*
 * Converts between UTF-16 text and the bytes of a .reg file in each of the three codings, and
 * gives the byte-order mark each coding's file starts with; codingOfFormat and regFileBytes
 * combine these to turn a whole file's text into its bytes.
 */
#include "platform/regedit/RegTextCoding.h"

#include "platform/TextEncoding.h"

#include <bit>
#include <cstdint>
#include <span>

namespace kestrova::platform {

std::u16string RegTextCoding::decode(std::string_view bytes) const
{
    switch (m_kind) {
    case Kind::Utf16:
        return utf16FromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    case Kind::Utf8:
        return toUtf16(bytes);
    case Kind::Ansi:
        break;
    }
    // The Ansi case breaks out of the switch, so the code-page conversion after it is its result.
    return decodeAnsi(bytes, m_codePage);
}

std::string RegTextCoding::encode(std::u16string_view text) const
{
    switch (m_kind) {
    case Kind::Utf16: {
        // The units as they stand in memory, when that is little-endian: exports of a whole hive
        // run to tens of megabytes, and every undo record goes through here.
        if constexpr (std::endian::native == std::endian::little)
            return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        // On a big-endian host each unit is written low byte first: unit 0x00E9 gives bytes E9 00.
        std::string bytes(text.size() * 2, '\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
        }
        return bytes;
    }
    case Kind::Utf8:
        return toUtf8(text);
    case Kind::Ansi:
        break;
    }
    return encodeAnsi(text, m_codePage);
}

std::string_view RegTextCoding::fileStart() const
{
    switch (m_kind) {
    case Kind::Utf16:
        return kUtf16Bom;
    case Kind::Utf8:
        return kUtf8Bom;
    case Kind::Ansi:
        break;
    }
    // A code-page file carries no mark, so it starts with nothing.
    return {};
}

RegTextCoding codingOfFormat(RegFileFormat format, unsigned codePage)
{
    // Every format other than Version5 gets the code-page coding.
    return format == RegFileFormat::Version5 ? RegTextCoding::utf16() : RegTextCoding::ansi(codePage);
}

std::string regFileBytes(std::string_view text, const RegTextCoding& coding)
{
    std::string bytes(coding.fileStart());
    bytes += coding.encode(toUtf16(text));
    return bytes;
}

} // namespace kestrova::platform
