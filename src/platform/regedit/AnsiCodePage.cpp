#include "platform/regedit/AnsiCodePage.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <iconv.h>

namespace kestrova::platform {

namespace {

constexpr std::array<unsigned, 14> kKnownCodePages = {874,  932,  936,  949,  950,  1250, 1251,
                                                      1252, 1253, 1254, 1255, 1256, 1257, 1258};

constexpr std::string_view kCodePageKey = "System\\CurrentControlSet\\Control\\Nls\\CodePage";

std::string iconvName(unsigned codePage)
{
    return "CP" + std::to_string(codePage);
}

// One iconv conversion, closed when the scope ends.
class Converter {
  public:
    Converter(const std::string& to, const std::string& from) : m_cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can from `in` into `out`; false when it stopped at input it cannot
    // convert (an undefined or cut-off sequence), with `in` left at that input. What is
    // converted is all in `out` either way: code pages 1255 and 1258 hold a character back
    // until they know no combining mark follows, and that character is let out here.
    bool convert(std::string_view& in, std::string& out)
    {
        std::array<char, 4096> buffer;
        while (!in.empty()) {
            char* source = const_cast<char*>(in.data());
            std::size_t sourceLeft = in.size();
            char* target = buffer.data();
            std::size_t targetLeft = buffer.size();
            const std::size_t result = iconv(m_cd, &source, &sourceLeft, &target, &targetLeft);
            out.append(buffer.data(), buffer.size() - targetLeft);
            in.remove_prefix(in.size() - sourceLeft);
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                flush(out);
                return false;
            }
        }
        flush(out);
        return true;
    }

  private:
    // Lets out a character held back and returns to the initial state.
    void flush(std::string& out)
    {
        std::array<char, 64> buffer;
        char* target = buffer.data();
        std::size_t targetLeft = buffer.size();
        iconv(m_cd, nullptr, nullptr, &target, &targetLeft);
        out.append(buffer.data(), buffer.size() - targetLeft);
    }

    iconv_t m_cd;
};

std::u16string unitsOf(const std::string& utf16le)
{
    return utf16FromBytes(std::span(reinterpret_cast<const std::uint8_t*>(utf16le.data()), utf16le.size()));
}

} // namespace

bool isKnownAnsiCodePage(unsigned codePage)
{
    return std::ranges::find(kKnownCodePages, codePage) != kKnownCodePages.end();
}

std::u16string decodeAnsi(std::string_view bytes, unsigned codePage)
{
    Converter converter("UTF-16LE", iconvName(codePage));
    // A C library without the code page's conversion module: UTF-8, the reading of old.
    if (!converter.ok())
        return toUtf16(bytes);
    std::string utf16le;
    while (!converter.convert(bytes, utf16le) && !bytes.empty()) {
        // An undefined byte stands for the character of its own value.
        const auto byte = static_cast<unsigned char>(bytes.front());
        utf16le += static_cast<char>(byte);
        utf16le += '\0';
        bytes.remove_prefix(1);
    }
    return unitsOf(utf16le);
}

std::string encodeAnsi(std::u16string_view text, unsigned codePage)
{
    Converter converter(iconvName(codePage), "UTF-16LE");
    if (!converter.ok())
        return toUtf8(text);
    const std::vector<std::uint8_t> units = bytesFromUtf16(text);
    std::string_view rest(reinterpret_cast<const char*>(units.data()), units.size());
    std::string out;
    while (!converter.convert(rest, out) && rest.size() >= 2) {
        const char16_t unit =
            static_cast<char16_t>(static_cast<unsigned char>(rest[0]) | static_cast<unsigned char>(rest[1]) << 8);
        // A character that stands for a byte the code page leaves undefined is that byte again.
        const char byte = static_cast<char>(unit);
        out += unit < 0x100 && decodeAnsi(std::string_view(&byte, 1), codePage) == std::u16string(1, unit) ? byte : '?';
        // A surrogate pair is one character; a lone surrogate is one unit.
        const bool pair = rest.size() >= 4 && (static_cast<unsigned char>(rest[1]) & 0xFC) == 0xD8 &&
                          (static_cast<unsigned char>(rest[3]) & 0xFC) == 0xDC;
        rest.remove_prefix(std::min<std::size_t>(rest.size(), pair ? 4 : 2));
    }
    return out;
}

MachineCodePage machineAnsiCodePage(Registry& registry)
{
    RegHandle key = 0;
    RegValueData value;
    bool read = false;
    if (registry.openKey(HKEY_LOCAL_MACHINE, kCodePageKey, KEY_QUERY_VALUE, key) == ERROR_SUCCESS) {
        read = registry.queryValue(key, "ACP", value) == ERROR_SUCCESS && value.type == REG_SZ;
        registry.closeKey(key);
    }
    std::string text;
    if (read) {
        text = toUtf8(utf16FromBytes(value.data));
        text = text.substr(0, text.find('\0'));
    }
    unsigned codePage = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), codePage);
    if (read && error == std::errc() && end == text.data() + text.size() && isKnownAnsiCodePage(codePage))
        return {codePage, {}};
    const std::string named = read ? "names code page \"" + text + "\", which is not known" : "names no code page";
    return {kDefaultAnsiCodePage,
            "The machine " + named + "; 8-bit registry files are read and written in code page 1252."};
}

} // namespace kestrova::platform
