/*
 * Turns a .reg file's bytes into RegFileContent in one pass. parseRegFile decodes the bytes into
 * RegTextLines and hands them to Parser. Parser first finds the header, then reads each later line
 * as a blank, a comment, a key line or a value line. A value line attaches to the key section read
 * last. Every error carries the file name and m_entryLine, and the first error ends the parse with
 * no content returned.
 */
#include "platform/regedit/RegFileParser.h"

#include "platform/TextEncoding.h"
#include "platform/regedit/RegEscapes.h"
#include "platform/regedit/RegTextLines.h"
#include "platform/regedit/RegValueParser.h"

#include <utility>

namespace kestrova::platform {

namespace {

std::u16string_view trimBlanks(std::u16string_view line)
{
    const std::size_t start = skipBlanks(line, 0);
    std::size_t end = line.size();
    while (end > start && isBlank(line[end - 1]))
        --end;
    return line.substr(start, end - start);
}

// The path between the brackets. Key names are not escaped and may hold brackets, so a line
// that ends in ] takes everything up to that last bracket; otherwise a ; comment may follow the
// first ] that ends the path.
Result<std::u16string_view> keyLinePath(std::u16string_view line)
{
    // The caller has already seen the opening [, so the path runs from index 1 to the last
    // bracket. For example, [HKEY_CURRENT_USER\a]b] gives HKEY_CURRENT_USER\a]b.
    if (line.ends_with(u']'))
        return line.substr(1, line.size() - 2);
    // Each ] is tried in turn, and the first one followed (past blanks) by ; ends the path. For
    // example, [A]x] ;c gives A]x, because the ] at index 2 is followed by x.
    for (std::size_t close = line.find(u']'); close != std::u16string_view::npos; close = line.find(u']', close + 1))
        if (const std::size_t after = skipBlanks(line, close + 1); after < line.size() && line[after] == u';')
            return line.substr(1, close - 1);
    if (line.find(u']') == std::u16string_view::npos)
        return Error{"the key line has no closing ]"};
    return Error{"unexpected text after the closing ] of the key line"};
}

// The keys that hold a whole hive: the roots, and below HKEY_USERS each user's hive.
bool isHiveRoot(const FullKeyPath& path)
{
    // HKEY_USERS\x has no further backslash, so it is a hive root; HKEY_USERS\x\Software is not.
    return path.below.empty() || (path.root == HKEY_USERS && path.below.find('\\') == std::string::npos);
}

class Parser {
  public:
    Parser(RegTextLines lines, std::string fileName) : m_lines(std::move(lines)), m_fileName(std::move(fileName)) {}

    Result<RegFileContent> parse()
    {
        // Later lines are read only once a valid header has been found.
        if (Status header = readHeader(); !header)
            return header.error();
        std::u16string_view line;
        while (m_lines.next(line)) {
            // Recorded before the entry is read, because m_lines is also handed to readValueData.
            // The key or value and its errors keep the line where the entry began.
            m_entryLine = m_lines.lineNumber();
            if (Status entry = readEntry(trimBlanks(line)); !entry)
                return entry.error();
        }
        return std::move(m_content);
    }

  private:
    Error error(std::string message) const { return Error{std::move(message), m_fileName, m_entryLine}; }
    Error error(const Error& cause) const { return error(cause.message); }

    Status readHeader()
    {
        std::u16string_view line;
        do {
            if (!m_lines.next(line))
                return Error{"the file is empty: a registry file starts with REGEDIT4 or " +
                                 std::string(kVersion5Header),
                             m_fileName, 0};
            line = trimBlanks(line);
        } while (line.empty());
        m_entryLine = m_lines.lineNumber();
        const auto format = formatOfHeader(line);
        if (!format)
            return error("not a registry file: the first line must be REGEDIT4 or " + std::string(kVersion5Header));
        m_content.format = *format;
        // The coding is taken from the lines after the header is read, so the content records how
        // the file's bytes were decoded.
        m_content.coding = m_lines.coding();
        return {};
    }

    Status readEntry(std::u16string_view line)
    {
        if (line.empty() || line.starts_with(u';'))
            return {};
        if (line.starts_with(u'['))
            return readKeyLine(line);
        if (line.starts_with(u'"') || line.starts_with(u'@'))
            return readValueLine(line);
        return error("not a key, value or comment line");
    }

    Status readKeyLine(std::u16string_view line)
    {
        auto inside = keyLinePath(line);
        if (!inside)
            return error(inside.error());
        std::u16string_view path = inside.value();
        RegFileKey key;
        key.line = m_entryLine;
        // [-path] marks the key and its subtree for deletion. The minus is dropped before the path
        // is split into root and subpath.
        key.remove = path.starts_with(u'-');
        if (key.remove)
            path.remove_prefix(1);
        auto split = splitFullKeyPath(toUtf8(path));
        if (!split)
            return error("the key is not under a root (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, "
                         "HKEY_USERS or HKEY_CURRENT_CONFIG, written in full)");
        // Deleting a whole hive is refused while parsing, so such a file is rejected before
        // anything is applied.
        if (key.remove && isHiveRoot(*split))
            return error("a root key or a user's hive cannot be deleted");
        key.path = std::move(split).value();
        m_content.keys.push_back(std::move(key));
        return {};
    }

    Status readValueLine(std::u16string_view line)
    {
        // Values belong to the last key section. Before any key line, or after a [-path] section,
        // there is no key to hold them.
        if (m_content.keys.empty() || m_content.keys.back().remove)
            return error("a value line must follow the line of its key");
        RegFileValue value;
        value.line = m_entryLine;
        // The @ of the default value is one unit long, so the search for = starts at 1 and the
        // name stays empty.
        std::size_t position = 1;
        if (line.starts_with(u'"')) {
            auto name = readQuotedText(line, 0);
            if (!name)
                return error(name.error());
            value.name = toUtf8(name->text);
            position = name->end;
        }
        position = skipBlanks(line, position);
        if (position == line.size() || line[position] != u'=')
            return error("the value name must be followed by =");
        // Blanks after = are skipped before the data is read. readValueData is given the value to
        // complete with its type and bytes.
        if (Status data = readValueData(line, skipBlanks(line, position + 1), m_lines, value); !data)
            return error(data.error());
        m_content.keys.back().values.push_back(std::move(value));
        return {};
    }

    RegTextLines m_lines;
    std::string m_fileName;
    int m_entryLine = 0;
    RegFileContent m_content;
};

} // namespace

Result<RegFileContent> parseRegFile(std::string_view bytes, std::string fileNameForErrors)
{
    return parseRegFile(bytes, std::move(fileNameForErrors), RegFileReading{});
}

Result<RegFileContent> parseRegFile(std::string_view bytes, std::string fileNameForErrors,
                                    const RegFileReading& reading)
{
    auto lines = RegTextLines::decode(bytes, reading);
    if (!lines)
        return Error{lines.error().message, std::move(fileNameForErrors), 0};
    return Parser(std::move(lines).value(), std::move(fileNameForErrors)).parse();
}

} // namespace kestrova::platform
