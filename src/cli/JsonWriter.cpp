/*
 * Turns text into JSON string literals and writes a JSON document piece by piece, keeping only a
 * stack of open containers and whether a key was just written. Every key and value passes through
 * beforeValue, which decides whether a comma is due; begin calls push a container, end calls pop
 * it, and finish asserts that nothing is left open.
 */
#include "cli/JsonWriter.h"

#include <cassert>
#include <ostream>

namespace kestrova::cli {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

// The length of the well-formed UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // The allowed range of the second byte, which the lead byte narrows; for lead 0xE0 the floor
    // becomes 0xA0, so the bytes E0 80 80 give 0 and each of the three is then replaced on its
    // own.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads 0x80 to 0xC1 and 0xF5 to 0xFF reach the else branch, since none can start a
    // well-formed sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

} // namespace

std::string jsonString(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes from 0x80 up are copied only as whole well-formed sequences; a bad byte is
        // replaced alone and the scan goes on at the next byte.
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(text, i);
            json += length ? text.substr(i, length) : Replacement;
            i += length ? length : 1;
            continue;
        }
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\b':
            json += "\\b";
            break;
        case '\f':
            json += "\\f";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                json += "\\u00";
                json += hex[c >> 4];
                json += hex[c & 0xF];
            } else {
                json += static_cast<char>(c);
            }
        }
        ++i;
    }
    return json + "\"";
}

void JsonWriter::beforeValue()
{
    // A value right after its key is already separated by the colon, so no comma is written.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // At the top level there is no container and nothing is written; inside one, a comma precedes
    // every member but the first, so key("a"), value(1), key("b") in an object yields {"a":1,"b".
    if (!m_hasMembers.empty()) {
        if (m_hasMembers.back())
            m_out << ',';
        m_hasMembers.back() = true;
    }
}

void JsonWriter::writeRaw(std::string_view text)
{
    beforeValue();
    m_out << text;
}

void JsonWriter::beginObject()
{
    writeRaw("{");
    m_hasMembers.push_back(false);
}

void JsonWriter::endObject()
{
    assert(!m_hasMembers.empty() && !m_afterKey);
    m_hasMembers.pop_back();
    m_out << '}';
}

void JsonWriter::beginArray()
{
    writeRaw("[");
    m_hasMembers.push_back(false);
}

void JsonWriter::endArray()
{
    assert(!m_hasMembers.empty() && !m_afterKey);
    m_hasMembers.pop_back();
    m_out << ']';
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    beforeValue();
    m_out << jsonString(name) << ':';
    m_afterKey = true;
    return *this;
}

void JsonWriter::value(std::string_view text)
{
    writeRaw(jsonString(text));
}

void JsonWriter::value(std::int64_t number)
{
    writeRaw(std::to_string(number));
}

void JsonWriter::value(std::uint64_t number)
{
    writeRaw(std::to_string(number));
}

void JsonWriter::value(bool flag)
{
    writeRaw(flag ? "true" : "false");
}

void JsonWriter::null()
{
    writeRaw("null");
}

void JsonWriter::value(const std::optional<std::string>& text)
{
    if (text)
        value(std::string_view(*text));
    else
        null();
}

void JsonWriter::finish()
{
    assert(m_hasMembers.empty() && !m_afterKey);
    m_out << '\n' << std::flush;
}

} // namespace kestrova::cli
