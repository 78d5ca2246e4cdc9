#include "platform/registry/WineEscapes.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kestrova::platform {

namespace {

// The letter escapes, indexed by control code; 0 where a control is written in octal.
constexpr char kControlLetters[32] = {0, 0, 0, 0, 0, 0, 0, 'a', 'b', 't', 'n', 'v', 'f', 'r', 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0,   0,   0,   0,   'e', 0,   0,   0, 0};

// The control code that a letter escape stands for, or the character itself.
char16_t unescapedLetter(char letter)
{
    switch (letter) {
    case 'a':
        return 7;
    case 'b':
        return 8;
    case 't':
        return 9;
    case 'n':
        return 10;
    case 'v':
        return 11;
    case 'f':
        return 12;
    case 'r':
        return 13;
    case 'e':
        return 27;
    default:
        return static_cast<char16_t>(static_cast<unsigned char>(letter));
    }
}

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// Decodes the escape whose character is at *p (just after the backslash); advances p past it.
char16_t decodeEscape(const char*& p, const char* end)
{
    const char c = *p;
    if (c == 'x') {
        const char* digits = p + 1;
        unsigned value = 0;
        int count = 0;
        while (count < 4 && digits + count < end && hexDigitValue(digits[count]) >= 0)
            value = value * 16 + static_cast<unsigned>(hexDigitValue(digits[count++]));
        if (count == 0) {
            ++p;
            return u'x';
        }
        p = digits + count;
        return static_cast<char16_t>(value);
    }
    if (isOctalDigit(c)) {
        unsigned value = 0;
        int count = 0;
        while (count < 3 && p < end && isOctalDigit(*p)) {
            value = value * 8 + static_cast<unsigned>(*p++ - '0');
            ++count;
        }
        return static_cast<char16_t>(value);
    }
    ++p;
    return unescapedLetter(c);
}

} // namespace

namespace {

// Collects output in a small block on the stack and appends it a block at a time, so that the
// common plain characters cost neither a capacity check nor a zero fill each.
template <class String> class BlockAppender {
  public:
    using Unit = typename String::value_type;
    static constexpr std::size_t kBlock = 512;
    static constexpr std::size_t kLongest = 6; // the longest escape

    explicit BlockAppender(String& out) : m_out(out) {}
    ~BlockAppender() { flush(); }
    BlockAppender(const BlockAppender&) = delete;
    BlockAppender& operator=(const BlockAppender&) = delete;

    // Room for at least kLongest more units.
    Unit* room()
    {
        if (m_length + kLongest > kBlock)
            flush();
        return m_block + m_length;
    }
    // How many units fit before the block is full.
    std::size_t space() const { return kBlock - m_length; }
    void advance(std::size_t count) { m_length += count; }
    void put(Unit unit)
    {
        *room() = unit;
        ++m_length;
    }
    void flush()
    {
        m_out.append(m_block, m_length);
        m_length = 0;
    }

  private:
    String& m_out;
    Unit m_block[kBlock];
    std::size_t m_length = 0;
};

// Bytes of 0x80 and above as the platform reads them: UTF-8, where every byte that does not
// belong to a whole, shortest-form sequence of a code point up to U+10FFFF is dropped (a
// sequence cut short is dropped, and reading goes on at the byte that cut it). Encoded
// surrogates are taken as they stand.
void appendAsPlatformReadsUtf8(std::string_view run, std::u16string& out)
{
    std::size_t i = 0;
    while (i < run.size()) {
        const auto lead = static_cast<unsigned char>(run[i]);
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        std::size_t next = i + 1;
        if (length == 0) {
            i = next;
            continue;
        }
        std::uint32_t code = lead & (0xFF >> (length + 1));
        while (next < i + length && next < run.size() && (static_cast<unsigned char>(run[next]) & 0xC0) == 0x80)
            code = (code << 6) | (static_cast<unsigned char>(run[next++]) & 0x3F);
        const bool whole = next == i + length;
        const std::uint32_t shortest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        i = next;
        if (!whole || code < shortest || code > 0x10FFFF)
            continue;
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
}

// Bytes that stand for themselves wherever they are: ASCII but the backslash, the delimiters and
// NUL. The decoder copies runs of them without looking at each byte for anything else.
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 1; c < 0x80; ++c)
        plain[static_cast<std::size_t>(c)] = c != '\\' && c != '"' && c != ']';
    return plain;
}();

} // namespace

std::size_t unescapeWineText(std::string_view text, char delimiter, std::u16string& out)
{
    const std::size_t start = out.size();
    {
        BlockAppender<std::u16string> units(out);
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end) {
            const auto c = static_cast<unsigned char>(*p);
            if (kPlainBytes[c]) {
                char16_t* const room = units.room();
                char16_t* o = room;
                const char* const stop = p + std::min(units.space(), static_cast<std::size_t>(end - p));
                while (p < stop && kPlainBytes[static_cast<unsigned char>(*p)])
                    *o++ = static_cast<unsigned char>(*p++);
                units.advance(static_cast<std::size_t>(o - room));
                continue;
            }
            if (c == static_cast<unsigned char>(delimiter)) {
                units.flush();
                return static_cast<std::size_t>(p + 1 - text.data());
            }
            if (c == '\\' && p + 1 < end && static_cast<unsigned char>(p[1]) < 0x80) {
                ++p;
                units.put(decodeEscape(p, end));
            } else if (c == '\\') {
                ++p; // escapes a raw UTF-8 character, which stands for itself (or ends the text)
            } else if (c >= 0x80) {
                const char* run = p;
                while (p < end && static_cast<unsigned char>(*p) >= 0x80)
                    ++p;
                units.flush();
                appendAsPlatformReadsUtf8(std::string_view(run, static_cast<std::size_t>(p - run)), out);
            } else {
                units.put(c);
                ++p;
            }
        }
    }
    out.resize(start);
    return std::string_view::npos;
}

namespace {

// The units below 0x80 that stand for themselves in the text of one context: printable ASCII but
// the backslash and the context's delimiters.
constexpr std::array<bool, 0x80> plainUnits(char16_t special1, char16_t special2)
{
    std::array<bool, 0x80> plain{};
    for (char16_t unit = 0x20; unit < 0x80; ++unit)
        plain[unit] = unit != u'\\' && unit != special1 && unit != special2;
    return plain;
}

constexpr std::array<bool, 0x80> kPlainInKeyNames = plainUnits(u'[', u']');
constexpr std::array<bool, 0x80> kPlainInQuotes = plainUnits(u'"', u'"');

bool isPlain(char16_t unit, const std::array<bool, 0x80>& plain)
{
    return unit < 0x80 && plain[unit];
}

// Writes the escaped form of a unit that is not plain; `next` is the unit after it, or 0.
std::size_t writeEscape(char* escape, char16_t unit, char16_t next)
{
    constexpr char kHex[] = "0123456789abcdef";
    std::size_t length = 0;
    escape[length++] = '\\';
    if (unit >= 0x80) {
        escape[length++] = 'x';
        const bool full = next < 0x80 && hexDigitValue(static_cast<char>(next)) >= 0;
        int shift = 12;
        while (!full && shift > 0 && ((unit >> shift) & 0xF) == 0)
            shift -= 4;
        for (; shift >= 0; shift -= 4)
            escape[length++] = kHex[(unit >> shift) & 0xF];
    } else if (unit >= 0x20) {
        escape[length++] = static_cast<char>(unit);
    } else if (kControlLetters[unit] != 0) {
        escape[length++] = kControlLetters[unit];
    } else {
        const bool full = next >= u'0' && next <= u'7';
        if (full)
            escape[length++] = '0';
        if (full || unit >= 8)
            escape[length++] = static_cast<char>('0' + (unit >> 3));
        escape[length++] = static_cast<char>('0' + (unit & 7));
    }
    return length;
}

} // namespace

// Runs of plain units are copied in a tight loop as far as the block has room.
void appendEscapedWineText(std::string& out, std::u16string_view units, EscapeContext context)
{
    const std::array<bool, 0x80>& plain = context == EscapeContext::KeyName ? kPlainInKeyNames : kPlainInQuotes;
    BlockAppender<std::string> text(out);
    for (std::size_t i = 0; i < units.size();) {
        const char16_t unit = units[i];
        if (isPlain(unit, plain)) {
            char* const room = text.room();
            char* o = room;
            const std::size_t stop = i + std::min(text.space(), units.size() - i);
            for (; i < stop && isPlain(units[i], plain); ++i)
                *o++ = static_cast<char>(units[i]);
            text.advance(static_cast<std::size_t>(o - room));
            continue;
        }
        text.advance(writeEscape(text.room(), unit, i + 1 < units.size() ? units[i + 1] : u'\0'));
        ++i;
    }
}

} // namespace kestrova::platform
