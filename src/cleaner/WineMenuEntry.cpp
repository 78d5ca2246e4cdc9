/*
 * Reads a desktop menu entry into a WineMenuEntry when its Exec line starts Wine. readDesktopGroup
 * picks Exec, Icon and MimeType out of the [Desktop Entry] group and undoes the desktop string
 * escapes; splitExecLine then breaks the Exec value into words by shell-like quoting.
 * readWineMenuEntry walks those words in order: an optional env, variable assignments (of which
 * WINEPREFIX is kept), the wine loader, then either a direct target or a start program whose
 * options readStartArguments reads. Any step that does not match yields nothing rather than a
 * partial entry.
 */
#include "cleaner/WineMenuEntry.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <utility>

namespace kestrova::cleaner {

namespace {

// Goes through unsigned char because std::tolower on a negative char is undefined; letters beyond
// ASCII depend on the current C locale.
std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// The escapes of a desktop file's string values: \s \n \t \r \\.
std::string unescapedValue(std::string_view value)
{
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        // Consumes the backslash and the following character; example: "a\sb" becomes "a b".
        switch (value[++i]) {
        case 's':
            result += ' ';
            break;
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case 'r':
            result += '\r';
            break;
        case '\\':
            result += '\\';
            break;
        // Any other escape keeps its backslash, so "\$" or "\"" reach splitExecLine intact for its
        // own quoting rules.
        default:
            result += '\\';
            result += value[i];
            break;
        }
    }
    return result;
}

// The keys of the [Desktop Entry] group, values unescaped; localised keys (Name[de]) are left out.
struct DesktopGroup {
    std::string exec, icon, mimeType;
};

DesktopGroup readDesktopGroup(std::string_view file)
{
    DesktopGroup group;
    // Only lines after a [Desktop Entry] header and before the next header count; a later
    // duplicate key overwrites the earlier value.
    bool inGroup = false;
    while (!file.empty()) {
        const auto end = file.find('\n');
        std::string_view line = file.substr(0, end);
        file = end == std::string_view::npos ? std::string_view{} : file.substr(end + 1);
        // Lets files with CRLF line ends compare equal to the plain keys and header.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Any header line switches the state, so keys of other groups are ignored.
        if (line.starts_with('[')) {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, equals);
        // Blanks around '=' are trimmed; "Name[de]" or "Exec[de]" never equals a key looked for,
        // which leaves localised keys out.
        while (!key.empty() && key.back() == ' ')
            key.remove_suffix(1);
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        if (key == "Exec")
            group.exec = unescapedValue(value);
        else if (key == "Icon")
            group.icon = unescapedValue(value);
        else if (key == "MimeType")
            group.mimeType = unescapedValue(value);
    }
    return group;
}

// Example: "text/plain;image/png;" gives two items; an empty item between ";;" or at the end is
// dropped.
std::vector<std::string> listOf(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < text.size()) {
        // find returns npos when no ';' follows; the clamp makes the last item run to the end.
        const auto end = std::min(text.find(';', start), text.size());
        if (end > start)
            items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

bool isWineLoader(const std::string& word)
{
    // Matched against the file name only, ignoring case: "wine", "/usr/bin/wine64", "wine-staging"
    // match, "winecfg" does not.
    static const std::regex loader("wine(64)?(-[a-z]+)?", std::regex::icase);
    return std::regex_match(std::filesystem::path(word).filename().string(), loader);
}

bool isStartProgram(const std::string& word)
{
    // When there is no separator, npos + 1 wraps to 0 and the whole word is used; both separators
    // are accepted so a host path and a Windows path such as C:\windows\command\start.exe both
    // work.
    const auto name = lowered(word.substr(word.find_last_of("\\/") + 1));
    return name == "start" || name == "start.exe";
}

bool isFieldCode(const std::string& word)
{
    // Desktop field codes such as %f or %U are exactly two characters, the first being '%'.
    return word.size() == 2 && word[0] == '%';
}

// `start [options] target`: /unix and /ProgIDOpen name what follows, /d the folder to start in;
// other options stand alone.
std::optional<WineMenuEntry> readStartArguments(std::vector<std::string>::const_iterator word,
                                                std::vector<std::string>::const_iterator end, WineMenuEntry entry)
{
    // The first word that is neither an option nor a field code is the target, and the kind stays
    // WindowsPath.
    for (; word != end; ++word) {
        const auto option = lowered(*word);
        // With nothing after /unix or /ProgIDOpen the word falls through, is skipped as an option,
        // and the loop ends with nothing.
        if ((option == "/unix" || option == "/progidopen") && std::next(word) != end) {
            entry.kind = option == "/unix" ? MenuTargetKind::HostPath : MenuTargetKind::ProgId;
            entry.target = *std::next(word);
            return entry;
        }
        // Steps over the folder argument so it is not taken for the target.
        if (option == "/d" && std::next(word) != end) {
            ++word;
            continue;
        }
        if (!option.starts_with('/') && !isFieldCode(*word)) {
            entry.target = *word;
            return entry;
        }
    }
    // Only options and field codes were found, so no target.
    return std::nullopt;
}

} // namespace

std::optional<std::vector<std::string>> splitExecLine(std::string_view exec)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // Runs of blanks produce no empty words.
        if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(std::exchange(word, {}));
            inWord = false;
            continue;
        }
        inWord = true;
        // A backslash as the last character falls through to the plain branch and is kept.
        if (c == '\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == '\'') {
            // Example: 'a b'c gives the word "a bc"; '' still starts a word, so an empty argument
            // is kept.
            const auto close = exec.find('\'', i + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            word.append(exec.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= exec.size())
                    return std::nullopt;
                if (exec[i] == '"')
                    break;
                if (exec[i] == '\\' && i + 1 < exec.size() &&
                    std::string_view("\"\\`$").find(exec[i + 1]) != std::string_view::npos)
                    ++i;
                word += exec[i];
            }
        } else {
            word += c;
        }
    }
    // The last word has no trailing blank to push it.
    if (inWord)
        words.push_back(word);
    return words;
}

std::optional<WineMenuEntry> readWineMenuEntry(std::string_view desktopFile, const std::filesystem::path& home)
{
    const auto group = readDesktopGroup(desktopFile);
    const auto words = splitExecLine(group.exec);
    if (!words || words->empty())
        return std::nullopt;
    WineMenuEntry entry;
    // Set before the words are read so that an absent or empty WINEPREFIX leaves the default.
    entry.prefix = home / ".wine";
    entry.icon = group.icon;
    entry.mimeTypes = listOf(group.mimeType);
    auto word = words->cbegin();
    // env is recognised only as the first word, by file name, so /usr/bin/env works too.
    if (std::filesystem::path(*word).filename() == "env")
        ++word;
    // The loader test ends the assignments even for a loader path with '=' in a folder name, such
    // as /opt/a=b/bin/wine.
    for (; word != words->cend() && word->find('=') != std::string::npos && !isWineLoader(*word); ++word) {
        // An empty "WINEPREFIX=" is skipped; with several assignments the last non-empty one wins.
        if (word->starts_with("WINEPREFIX=") && word->size() > std::string_view("WINEPREFIX=").size())
            entry.prefix = word->substr(std::string_view("WINEPREFIX=").size());
    }
    // Nothing unless the words reach the loader and at least one word follows it: "wine" alone or
    // "env FOO=1 bash" give nothing.
    if (word == words->cend() || !isWineLoader(*word) || ++word == words->cend())
        return std::nullopt;
    // The kind and target then come from the start options, or nothing when none names a target.
    if (isStartProgram(*word))
        return readStartArguments(std::next(word), words->cend(), std::move(entry));
    // Example: Exec=env WINEPREFIX="/home/u/.wine" wine C:\\Games\\app.exe gives that prefix and
    // the target C:\Games\app.exe.
    entry.target = *word;
    return entry;
}

} // namespace kestrova::cleaner
