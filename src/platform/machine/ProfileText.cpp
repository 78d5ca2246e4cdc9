/*
 * Splits profile bytes into lines that each keep their own ending, after turning a UTF-16LE text
 * with a byte-order mark into UTF-8, and writes them back in the same encoding. Every query
 * classifies lines on the fly with parseLine as a section header, a key or other. findSection and
 * findKey give line positions for keys and set. value goes through a lazily built index that keeps
 * the first section and the first key of each name. set checks the entry, drops that index, and
 * then rewrites a key's line, inserts a new key after the section's last key, or appends a new
 * section.
 */
#include "platform/machine/ProfileText.h"

#include "platform/TextEncoding.h"

namespace kestrova::platform {

namespace {

// "\n" is absent because the text is already split on it; "\r" is present, so a stray carriage
// return is trimmed.
constexpr std::string_view blanks = " \t\r\v\f";
constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16Mark = "\xFF\xFE";

std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

struct ParsedLine {
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    std::string_view name;
    std::string_view value;
    // valueStart is an offset into the untrimmed line, so set can keep the name, the "=" and their
    // blanks exactly as stored.
    std::size_t valueStart = std::string_view::npos; // after "=" and its blanks; npos without "="
};

ParsedLine parseLine(std::string_view text)
{
    const std::string_view content = trim(text);
    if (content.empty() || content.front() == ';')
        return {};
    if (content.front() == '[') {
        // For "[ Name ] rest" the name is "Name": blanks inside are trimmed and text after "]" is
        // ignored.
        const auto close = content.find(']');
        if (close != std::string_view::npos)
            return {ParsedLine::Kind::Section, trim(content.substr(1, close - 1)), {}, std::string_view::npos};
        // A "[" without its "]" opens no section; the platform reads the line as a key.
    }
    // The search runs on the raw line so that offsets match valueStart. Only the first "=" splits
    // the line, so "a=b=c" gives the name "a" and the value "b=c".
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return {ParsedLine::Kind::Key, content, {}, std::string_view::npos};
    std::size_t valueStart = text.find_first_not_of(blanks, equals + 1);
    // For "key=   " valueStart is the line's length, so a new value is written after the blanks.
    if (valueStart == std::string_view::npos)
        valueStart = text.size();
    return {ParsedLine::Kind::Key, trim(text.substr(0, equals)), trim(text.substr(equals + 1)), valueStart};
}

std::string_view unquote(std::string_view value)
{
    // Only one matching pair of quotes is removed: 'x' gives x, while "x' and a lone quote stay as
    // written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

Error refusal(const std::string& what, std::string_view reason)
{
    return Error{what + " cannot be stored in an INI file: " + std::string(reason) + ".", {}, 0};
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::optional<std::string_view> nameProblem(std::string_view name)
{
    if (trim(name).empty())
        return "it is empty";
    if (name.find_first_of("=[]") != std::string_view::npos)
        return "it holds one of the characters = [ ]";
    // The explicit length 3 keeps the NUL in the set of characters searched for; a plain literal
    // would end before it.
    if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return "it holds a line break or a NUL character";
    return std::nullopt;
}

} // namespace

Status checkProfileEntry(std::string_view section, std::string_view key, std::string_view value)
{
    if (const auto problem = nameProblem(section))
        return refusal("The section name " + quoted(section), *problem);
    if (const auto problem = nameProblem(key))
        return refusal("The key name " + quoted(key), *problem);
    // nameProblem has already refused a blank key, so the trimmed key is not empty and front() is
    // valid.
    if (trim(key).front() == ';')
        return refusal("The key name " + quoted(key), "it begins with \";\" and would read as a comment");
    // "=", "[" and "]" are allowed in a value, since the line begins with the key and only the
    // first "=" splits it.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return refusal("The value for " + quoted(key), "it holds a line break or a NUL character");
    return Status::success();
}

ProfileText ProfileText::parse(std::string_view bytes)
{
    ProfileText profile;
    std::string text;
    // The UTF-16 mark is tested first. The rest of that text is worked on as UTF-8, and bytes()
    // turns it back into UTF-16.
    if (bytes.starts_with(utf16Mark)) {
        profile.m_encoding = Encoding::Utf16LittleEndian;
        bytes.remove_prefix(utf16Mark.size());
        text = toUtf8(utf16FromBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
    } else if (bytes.starts_with(utf8Mark)) {
        profile.m_encoding = Encoding::Utf8WithMark;
        text = bytes.substr(utf8Mark.size());
    } else {
        text = bytes;
    }

    std::size_t start = 0;
    // Empty input gives no lines, and a final newline adds no empty line. "a\r\nb" gives {"a",
    // "\r\n"} and {"b", ""}.
    while (start < text.size()) {
        const auto newline = text.find('\n', start);
        if (newline == std::string::npos) {
            profile.m_lines.push_back({text.substr(start), ""});
            break;
        }
        // A line ends in CRLF only when "\r" comes directly before the "\n"; a "\r" anywhere else
        // stays in the text.
        const bool crlf = newline > start && text[newline - 1] == '\r';
        const std::size_t textEnd = crlf ? newline - 1 : newline;
        profile.m_lines.push_back({text.substr(start, textEnd - start), crlf ? "\r\n" : "\n"});
        start = newline + 1;
    }
    return profile;
}

std::string ProfileText::bytes() const
{
    std::string text;
    for (const auto& line : m_lines)
        text += line.text + line.ending;
    switch (m_encoding) {
    case Encoding::Utf8:
        return text;
    case Encoding::Utf8WithMark:
        return std::string(utf8Mark) + text;
    case Encoding::Utf16LittleEndian: {
        const auto units = bytesFromUtf16(toUtf16(text));
        return std::string(utf16Mark) + std::string(units.begin(), units.end());
    }
    }
    return text;
}

std::optional<ProfileText::Range> ProfileText::findSection(std::string_view section) const
{
    const std::string_view wanted = trim(section);
    for (std::size_t header = 0; header < m_lines.size(); ++header) {
        const ParsedLine line = parseLine(m_lines[header].text);
        if (line.kind != ParsedLine::Kind::Section || !equalsIgnoringAsciiCase(line.name, wanted))
            continue;
        std::size_t end = header + 1;
        // The range runs to the next header of any name; a later section with the same name is not
        // part of it.
        while (end < m_lines.size() && parseLine(m_lines[end].text).kind != ParsedLine::Kind::Section)
            ++end;
        return Range{header, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> ProfileText::findKey(const Range& range, std::string_view key) const
{
    const std::string_view wanted = trim(key);
    for (std::size_t index = range.header + 1; index < range.end; ++index) {
        const ParsedLine line = parseLine(m_lines[index].text);
        if (line.kind == ParsedLine::Kind::Key && equalsIgnoringAsciiCase(line.name, wanted))
            return index;
    }
    return std::nullopt;
}

std::optional<std::string> ProfileText::value(std::string_view section, std::string_view key) const
{
    // Going through the index means a value always comes from the first section of its name and
    // the first key of its name there.
    const ValueIndex& index = valueIndex();
    const auto found = index.find(indexKey(section, key));
    if (found == index.end())
        return std::nullopt;
    return found->second;
}

std::string ProfileText::indexKey(std::string_view section, std::string_view key)
{
    // Lines are split on "\n", so no name holds one, and distinct section and key pairs never
    // share a key. For example, "Foo" and "Bar" give "foo\nbar". Only ASCII letters are lowered.
    std::string joined = std::string(trim(section)) + "\n" + std::string(trim(key));
    for (char& c : joined)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return joined;
}

// The first section of a name counts, and in it the first key of a name.
const ProfileText::ValueIndex& ProfileText::valueIndex() const
{
    if (m_valueIndex)
        return *m_valueIndex;
    ValueIndex index;
    std::unordered_map<std::string, bool> sectionsSeen;
    std::string_view section;
    bool sectionCounts = false; // keys before the first section are ignored
    for (const Line& stored : m_lines) {
        const ParsedLine line = parseLine(stored.text);
        if (line.kind == ParsedLine::Kind::Section) {
            section = line.name;
            // A section header is keyed as "name\n". A repeated name fails try_emplace, so its
            // keys are skipped.
            sectionCounts = sectionsSeen.try_emplace(indexKey(section, {}), true).second;
        } else if (line.kind == ParsedLine::Kind::Key && sectionCounts) {
            // try_emplace keeps the first key of a name and ignores any later duplicate.
            index.try_emplace(indexKey(section, line.name), unquote(line.value));
        }
    }
    return m_valueIndex.emplace(std::move(index));
}

std::vector<std::string> ProfileText::keys(std::string_view section) const
{
    std::vector<std::string> names;
    const auto range = findSection(section);
    if (!range)
        return names;
    for (std::size_t index = range->header + 1; index < range->end; ++index) {
        const ParsedLine line = parseLine(m_lines[index].text);
        // Duplicate keys and keys without "=" are all listed.
        if (line.kind == ParsedLine::Kind::Key)
            names.emplace_back(line.name);
    }
    return names;
}

std::string ProfileText::newLineEnding() const
{
    // Inserted lines take the first ending found in the file. CRLF is used only when no line has
    // an ending, as in an empty file or a single line without a newline.
    for (const auto& line : m_lines)
        if (!line.ending.empty())
            return line.ending;
    return "\r\n";
}

void ProfileText::insertLine(std::size_t position, std::string text)
{
    const std::string ending = newLineEnding();
    // The line before may be a last line without an ending; it gets one so the new line does not
    // join onto it.
    if (position > 0 && m_lines[position - 1].ending.empty())
        m_lines[position - 1].ending = ending;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(position), Line{std::move(text), ending});
}

Status ProfileText::set(std::string_view section, std::string_view key, std::string_view value)
{
    if (auto valid = checkProfileEntry(section, key, value); !valid)
        return valid;
    // The index is dropped before any edit, so the next value() rebuilds it from the edited lines.
    m_valueIndex.reset();
    const std::string newKeyLine = std::string(trim(key)) + "=" + std::string(value);

    const auto range = findSection(section);
    if (!range) {
        // A blank line separates the new section from a last line that holds text.
        if (!m_lines.empty() && !trim(m_lines.back().text).empty())
            insertLine(m_lines.size(), "");
        insertLine(m_lines.size(), "[" + std::string(trim(section)) + "]");
        insertLine(m_lines.size(), newKeyLine);
        return Status::success();
    }

    if (const auto index = findKey(*range, key)) {
        std::string& text = m_lines[*index].text;
        const ParsedLine line = parseLine(text);
        // A key without "=" gets "=value" after its trimmed name, which drops the line's leading
        // blanks.
        if (line.valueStart == std::string_view::npos)
            text = std::string(trim(text)) + "=" + std::string(value);
        else
            text = text.substr(0, line.valueStart) + std::string(value);
        return Status::success();
    }

    std::size_t position = range->header + 1;
    // The new key goes after the section's last key line, or right after the header when the
    // section has no keys, so comments and blank lines that follow stay after it.
    for (std::size_t index = range->header + 1; index < range->end; ++index)
        if (parseLine(m_lines[index].text).kind == ParsedLine::Kind::Key)
            position = index + 1;
    insertLine(position, newKeyLine);
    return Status::success();
}

} // namespace kestrova::platform
