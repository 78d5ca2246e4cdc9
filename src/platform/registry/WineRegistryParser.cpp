#include "platform/registry/WineRegistryParser.h"

#include "platform/TextEncoding.h"
#include "platform/registry/HiveTreeBuilder.h"
#include "platform/registry/Registry.h"
#include "platform/registry/WineEscapes.h"

#include <cstring>
#include <vector>

namespace kestrova::platform {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimLeft(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

bool isBlankLine(std::string_view text)
{
    return trimLeft(text).empty();
}

bool consume(std::string_view& text, std::string_view prefix)
{
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Reads 1 to maxDigits hex digits; false when there are none or more.
bool consumeHexNumber(std::string_view& text, std::size_t maxDigits, std::uint64_t& value)
{
    std::size_t count = 0;
    value = 0;
    while (count < text.size() && hexDigitValue(text[count]) >= 0) {
        if (++count > maxDigits)
            return false;
        value = value * 16 + static_cast<std::uint64_t>(hexDigitValue(text[count - 1]));
    }
    text.remove_prefix(count);
    return count > 0;
}

enum class HexLine { Done, Continues, Malformed };

// Appends the bytes of one line of hex data. Room for as many bytes as the line can hold is made
// once; the run of "xx," that is most of a line is decoded by table without a check per byte,
// and only the line's end (its last byte, a continuation, anything malformed) step by step.
HexLine decodeHexLine(std::string_view text, std::vector<std::uint8_t>& data)
{
    const std::size_t start = data.size();
    data.resize(start + text.size() / 3 + 1); // n bytes take at least 3n - 1 characters
    std::uint8_t* out = data.data() + start;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (end - p >= 3) {
        const int high = kHexDigitValues[static_cast<unsigned char>(p[0])];
        const int low = kHexDigitValues[static_cast<unsigned char>(p[1])];
        if ((high | low) < 0 || p[2] != ',')
            break;
        *out++ = static_cast<std::uint8_t>(high << 4 | low);
        p += 3;
    }
    HexLine result = HexLine::Done;
    while (true) {
        const std::string_view rest(p, static_cast<std::size_t>(end - p));
        if (isBlankLine(rest))
            break;
        if (rest.front() == '\\' && isBlankLine(rest.substr(1))) {
            result = HexLine::Continues;
            break;
        }
        const int high = hexDigitValue(rest.front());
        const int low = rest.size() > 1 ? hexDigitValue(rest[1]) : -1;
        if ((high | low) < 0) {
            result = HexLine::Malformed;
            break;
        }
        *out++ = static_cast<std::uint8_t>(high << 4 | low);
        p += 2;
        if (isBlankLine(std::string_view(p, static_cast<std::size_t>(end - p))))
            break;
        if (*p++ != ',') {
            result = HexLine::Malformed;
            break;
        }
    }
    data.resize(static_cast<std::size_t>(out - data.data()));
    return result;
}

// A short, printable quotation of a line for a message.
std::string quoted(std::string_view line)
{
    constexpr std::size_t kMaxShown = 60;
    std::string shown;
    for (const char c : line.substr(0, kMaxShown))
        shown += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    return "'" + shown + (line.size() > kMaxShown ? "...'" : "'");
}

class Parser {
  public:
    Parser(LineReader& lines, RegistryKey& root, std::string_view fileName, FileTime loadTime)
        : m_lines(lines), m_root(root), m_tree(root), m_fileName(fileName), m_loadTime(loadTime)
    {
    }

    Result<std::string> run();

  private:
    Status readHeader(std::string& header, std::string_view& firstKeyLine, bool& haveKey);
    Status parseLine(std::string_view line, std::string_view text);
    Status parseKeyLine(std::string_view text);
    void closeBlock();
    Status parseOption(std::string_view text);
    Status parseValue(std::string_view text);
    Status parseData(std::string_view text);
    Status parseString(std::string_view text, std::uint32_t type);
    Status parseDword(std::string_view text);
    Status parseHex(std::string_view text, std::uint32_t type);
    Status store(std::uint32_t type, std::span<const std::uint8_t> data);
    Error error(std::string message) const { return Error{std::move(message), m_fileName, m_lines.lineNumber()}; }
    Error readFailure() const
    {
        return Error{std::string("cannot read: ") + std::strerror(m_lines.readError()), m_fileName, 0};
    }

    LineReader& m_lines;
    RegistryKey& m_root;
    HiveTreeBuilder m_tree;
    std::string m_fileName;
    FileTime m_loadTime;
    RegistryKey* m_key = nullptr;     // the key of the last key line; set before any other line
    // The block of m_key: from its key line to the end of the last line since that is not blank.
    std::uint64_t m_blockStart = 0;
    std::uint64_t m_blockEnd = 0;
    std::vector<RegistryKey*> m_path; // the keys on its path below the root
    std::u16string m_units;           // scratch for unescaped text
    std::u16string m_name;            // scratch for a value name
    std::vector<std::uint8_t> m_data; // scratch for hex data
};

Result<std::string> Parser::run()
{
    std::string header;
    std::string_view line;
    bool haveKey = false;
    if (Status status = readHeader(header, line, haveKey); !status)
        return status.error();
    for (bool more = haveKey; more; more = m_lines.next(line)) {
        const std::string_view text = trimLeft(line);
        if (text.empty())
            continue;
        if (Status status = parseLine(line, text); !status)
            return status.error();
        m_blockEnd = m_lines.lineEnd(); // past the last line read: a hex value may take several
    }
    if (m_lines.readError() != 0)
        return readFailure();
    closeBlock();
    m_tree.finish();
    return header;
}

// Keeps everything before the first key line as written; stops with that line in firstKeyLine.
Status Parser::readHeader(std::string& header, std::string_view& firstKeyLine, bool& haveKey)
{
    std::string_view line;
    const bool haveFirst = m_lines.next(line);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (!haveFirst || line != kWineRegistrySignature) {
        if (m_lines.readError() != 0)
            return readFailure();
        return Error{"not a registry file: the first line is not \"" + std::string(kWineRegistrySignature) + "\"",
                     m_fileName, 1};
    }
    header.assign(line).push_back('\n');
    while (m_lines.next(line)) {
        const std::string_view text = trimLeft(line);
        if (text.starts_with('[')) {
            if (header.ends_with("\n\n"))
                header.pop_back(); // the empty line before the first key belongs to that key
            firstKeyLine = line;
            haveKey = true;
            return {};
        }
        if (text.starts_with('@') || text.starts_with('"'))
            return error("a value before the first key");
        if (!text.empty() && !text.starts_with(';') && !text.starts_with('#'))
            return error("unrecognized line " + quoted(line));
        header.append(line).push_back('\n');
    }
    return {};
}

// A line that is not blank; `text` is the line from its first character that is not a blank.
Status Parser::parseLine(std::string_view line, std::string_view text)
{
    switch (text.front()) {
    case ';':
        return {};
    case '[':
        return parseKeyLine(text.substr(1));
    case '#':
        return parseOption(text.substr(1));
    case '@':
    case '"':
        return parseValue(text);
    default:
        return error("unrecognized line " + quoted(line));
    }
}

// "[path] seconds": the path escaped, its components joined by "\\"; the seconds optional.
Status Parser::parseKeyLine(std::string_view text)
{
    m_units.clear();
    const std::size_t length = unescapeWineText(text, ']', m_units);
    if (length == std::string_view::npos)
        return error("unterminated key name");
    std::string_view rest = trimLeft(text.substr(length));
    FileTime time = m_loadTime;
    if (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
        std::uint64_t seconds = 0;
        while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
            seconds = seconds * 10 + static_cast<std::uint64_t>(rest.front() - '0');
            if (seconds > UINT32_MAX)
                return error("malformed key line: the time is out of range");
            rest.remove_prefix(1);
        }
        time = fileTimeFromUnixSeconds(static_cast<std::uint32_t>(seconds));
    }
    if (!isBlankLine(rest))
        return error("malformed key line");

    RegistryKey* key = &m_root;
    std::size_t depth = 0;
    std::u16string_view path = m_units;
    while (!path.empty()) {
        const std::size_t separator = path.find(u'\\');
        const std::u16string_view name = path.substr(0, separator);
        path = separator == std::u16string_view::npos ? std::u16string_view() : path.substr(separator + 1);
        if (name.empty() || (separator != std::u16string_view::npos && path.empty()))
            return error("malformed key line: an empty key name in the path");
        if (depth == kMaxKeyDepth)
            return error("malformed key line: the key is nested too deep");
        // Files list keys depth first, so the path mostly repeats the previous key's.
        if (depth < m_path.size() && (m_path[depth]->name() == name || equalFolded(m_path[depth]->name(), name))) {
            key = m_path[depth];
        } else {
            m_path.resize(depth);
            key = &m_tree.subkey(*key, name, time);
            m_path.push_back(key);
        }
        ++depth;
    }
    m_path.resize(depth);
    m_tree.setTime(*key, time);
    closeBlock();
    m_key = key;
    m_blockStart = m_lines.lineStart();
    return {};
}

// A block whose last line has no '\n' (at the end of the file) is not kept: a block written
// after it would run on from its last line.
void Parser::closeBlock()
{
    if (m_key && !(m_lines.endsWithoutNewline() && m_blockEnd == m_lines.lineEnd()))
        m_tree.keepFileText(*m_key, m_blockStart, m_blockEnd - m_blockStart);
}

// "#time=<hex>", "#class=\"...\"", "#link"; other options are the platform's and are passed by.
Status Parser::parseOption(std::string_view text)
{
    if (consume(text, "time=")) {
        std::uint64_t time = 0;
        if (!consumeHexNumber(text, 16, time) || !isBlankLine(text))
            return error("malformed #time line");
        m_tree.setTime(*m_key, time);
    } else if (consume(text, "class=\"")) {
        m_units.clear();
        const std::size_t length = unescapeWineText(text, '"', m_units);
        if (length == std::string_view::npos)
            return error("unterminated class string");
        if (!isBlankLine(text.substr(length)))
            return error("malformed #class line");
        m_key->setKeyClass(m_units);
    } else if (consume(text, "link")) {
        if (!isBlankLine(text))
            return error("malformed #link line");
        m_key->setLink(true);
    }
    return {};
}

// The platform reads a line only up to a NUL byte: a name cut short there makes the line no value
// at all, and data cut short makes the value one of type REG_NONE without data.
Status Parser::parseValue(std::string_view text)
{
    const std::size_t nul = text.find('\0');
    const bool cut = nul != std::string_view::npos;
    text = text.substr(0, nul);
    m_name.clear();
    if (text.front() == '@') {
        text.remove_prefix(1);
    } else {
        const std::size_t length = unescapeWineText(text.substr(1), '"', m_name);
        if (length == std::string_view::npos)
            return cut ? Status() : error("unterminated value name");
        text.remove_prefix(1 + length);
    }
    text = trimLeft(text);
    if (!consume(text, "="))
        return cut ? Status() : error("malformed value line: no '=' after the name");
    text = trimLeft(text);
    if (Status parsed = parseData(text); !parsed) {
        if (!cut)
            return parsed;
        return store(REG_NONE, {});
    }
    return {};
}

Status Parser::parseData(std::string_view text)
{
    if (consume(text, "\"") || consume(text, "str:\""))
        return parseString(text, REG_SZ);
    if (consume(text, "str(2):\""))
        return parseString(text, REG_EXPAND_SZ);
    if (consume(text, "str(7):\""))
        return parseString(text, REG_MULTI_SZ);
    if (consume(text, "dword:"))
        return parseDword(text);
    if (consume(text, "hex:"))
        return parseHex(text, REG_BINARY);
    std::uint64_t type = 0;
    if (consume(text, "hex(") && consumeHexNumber(text, 8, type) && consume(text, "):"))
        return parseHex(text, static_cast<std::uint32_t>(type));
    return error("malformed value line: unknown data form");
}

// String data is stored with its terminator, which the file leaves out; the units are the
// little-endian bytes as they lie (RegistryValue.h holds the host to that).
Status Parser::parseString(std::string_view text, std::uint32_t type)
{
    m_units.clear();
    const std::size_t length = unescapeWineText(text, '"', m_units);
    if (length == std::string_view::npos)
        return error("unterminated string");
    if (!isBlankLine(text.substr(length)))
        return error("malformed value line: text after the string");
    m_units.push_back(u'\0');
    return store(type, std::span(reinterpret_cast<const std::uint8_t*>(m_units.data()), m_units.size() * 2));
}

Status Parser::parseDword(std::string_view text)
{
    std::uint64_t value = 0;
    if (!consumeHexNumber(text, 8, value) || !isBlankLine(text))
        return error("malformed dword value");
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return store(REG_DWORD, bytes);
}

// Two-digit bytes separated by commas; a "\" where a byte could start continues on the next line.
Status Parser::parseHex(std::string_view text, std::uint32_t type)
{
    m_data.clear();
    while (true) {
        const HexLine line = decodeHexLine(text, m_data);
        if (line == HexLine::Malformed)
            return error("malformed hex data");
        if (line == HexLine::Done)
            break;
        std::string_view next;
        if (!m_lines.next(next))
            return error("hex data continues past the end of the file");
        text = trimLeft(next);
    }
    return store(type, m_data);
}

Status Parser::store(std::uint32_t type, std::span<const std::uint8_t> data)
{
    m_tree.setValue(*m_key, m_name, type, data);
    return {};
}

} // namespace

Result<std::string> parseWineRegistry(LineReader& lines, RegistryKey& root, std::string_view fileName,
                                      FileTime loadTime)
{
    return Parser(lines, root, fileName, loadTime).run();
}

} // namespace kestrova::platform
