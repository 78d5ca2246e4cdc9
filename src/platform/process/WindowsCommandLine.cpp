/*
 * Splits Windows command lines and quotes arguments for them. splitCommandLine reads the program
 * with takeProgramName and the rest with takeArgument, which unescapes backslashes and quotes.
 * splitProgram does no unescaping: it finds where the program ends by asking fileExists about line
 * prefixes through existingForm. Both splitProgram and existingForm drop a trailing resource index
 * with withoutResourceIndex. quoteArgument writes text that takeArgument reads back unchanged.
 */
#include "platform/process/WindowsCommandLine.h"

#include <optional>

namespace kestrova::platform {

namespace {

constexpr std::string_view blanks = " \t";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view skipBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(blanks);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// Reads one argument at the front of `text` (which starts with a non-blank) and removes it.
std::string takeArgument(std::string_view& text)
{
    std::string argument;
    bool quoted = false;
    std::size_t i = 0;
    // The loop stops only at a blank outside quotes; quotes inside toggle, so a"b c"d reads as "ab
    // cd".
    while (i < text.size() && (quoted || !isBlank(text[i]))) {
        if (text[i] == '\\') {
            std::size_t count = 0;
            while (i < text.size() && text[i] == '\\') {
                ++count;
                ++i;
            }
            if (i < text.size() && text[i] == '"') {
                // Three backslashes before a quote give one backslash and a literal quote; two
                // give one backslash and leave the quote for the next pass to toggle quoting.
                argument.append(count / 2, '\\');
                if (count % 2 == 1) {
                    argument += '"';
                    ++i;
                }
            } else {
                argument.append(count, '\\');
            }
        } else if (text[i] == '"') {
            // Inside quotes, "" gives a literal quote and quoting goes on; outside quotes, ""
            // opens and closes an empty part.
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                argument += '"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
        } else {
            argument += text[i++];
        }
    }
    // Whatever is left starts at the blank that ended the argument, or is empty.
    text.remove_prefix(i);
    return argument;
}

// The program name: quotes only delimit, backslashes are literal.
std::string takeProgramName(std::string_view& text)
{
    std::string program;
    bool quoted = false;
    std::size_t i = 0;
    // "C:\Program Files\a.exe" in quotes reads as C:\Program Files\a.exe with its backslashes
    // kept.
    for (; i < text.size() && (quoted || !isBlank(text[i])); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else
            program += text[i];
    }
    text.remove_prefix(i);
    return program;
}

bool isSeparatorOrColon(char c) { return c == '\\' || c == '/' || c == ':'; }

// The text without a trailing "\<digits>" that follows a name, or no value when it has none.
std::optional<std::string_view> withoutResourceIndex(std::string_view text)
{
    // For "C:\windows\system32\vbscript.dll\2" the last non-digit is the backslash before 2,
    // giving "C:\windows\system32\vbscript.dll".
    const auto lastNonDigit = text.find_last_not_of("0123456789");
    // Rejected: text that is all digits, text without trailing digits, and digits not preceded by
    // a backslash.
    if (lastNonDigit == std::string_view::npos || lastNonDigit + 1 == text.size() || text[lastNonDigit] != '\\')
        return std::nullopt;
    // The backslash must follow a name, so "\2" or "C:\2" keeps its digits.
    if (lastNonDigit == 0 || isSeparatorOrColon(text[lastNonDigit - 1]))
        return std::nullopt;
    return text.substr(0, lastNonDigit);
}

using FileTest = std::function<bool(std::string_view)>;

std::optional<std::string> existingForm(std::string_view candidate, const FileTest& fileExists)
{
    // A candidate is tried as written, then with ".exe", and only then without a resource index.
    for (const auto& name : programFileCandidates(candidate))
        if (fileExists(name))
            return name;
    if (const auto stripped = withoutResourceIndex(candidate); stripped && fileExists(*stripped))
        return std::string(*stripped);
    return std::nullopt;
}

// A program that was not found as it stands: a resource index is still no part of its name.
std::string programWithoutIndex(std::string_view program, const FileTest& fileExists)
{
    const auto stripped = withoutResourceIndex(program);
    // The index is dropped only when the program as written does not exist.
    if (stripped && !fileExists(program))
        return std::string(*stripped);
    return std::string(program);
}

} // namespace

std::vector<std::string> splitArguments(std::string_view arguments)
{
    std::vector<std::string> result;
    for (std::string_view rest = skipBlanks(arguments); !rest.empty(); rest = skipBlanks(rest))
        result.push_back(takeArgument(rest));
    return result;
}

std::vector<std::string> splitCommandLine(std::string_view commandLine)
{
    std::string_view rest = skipBlanks(commandLine);
    if (rest.empty())
        return {};
    std::vector<std::string> result{takeProgramName(rest)};
    for (auto& argument : splitArguments(rest))
        result.push_back(std::move(argument));
    return result;
}

ProgramAndArguments splitProgram(std::string_view commandLine, const FileTest& fileExists)
{
    const std::string_view line = skipBlanks(commandLine);
    if (line.empty())
        return {};
    if (line.front() == '"') {
        // An unclosed quote makes the rest of the line the program and leaves no arguments.
        const auto close = line.find('"', 1);
        const std::string_view program = line.substr(1, close == std::string_view::npos ? close : close - 1);
        const std::string_view rest = close == std::string_view::npos ? std::string_view{} : line.substr(close + 1);
        return {programWithoutIndex(program, fileExists), std::string(skipBlanks(rest))};
    }

    std::size_t end = 0;
    for (;;) {
        // For C:\Program Files\app.exe /x, "C:\Program" is tried first, then "C:\Program
        // Files\app.exe".
        end = line.find_first_of(blanks, end);
        if (auto found = existingForm(line.substr(0, end), fileExists)) {
            const std::string_view rest = end == std::string_view::npos ? std::string_view{} : line.substr(end);
            return {std::move(*found), std::string(skipBlanks(rest))};
        }
        if (end == std::string_view::npos)
            break;
        // Skipping the whole run of blanks makes the next search find the blank after the next
        // word.
        end = line.find_first_not_of(blanks, end);
        if (end == std::string_view::npos)
            break;
    }
    // When no prefix exists, the first word is the program.
    const auto firstBlank = line.find_first_of(blanks);
    const std::string_view rest = firstBlank == std::string_view::npos ? std::string_view{} : line.substr(firstBlank);
    return {programWithoutIndex(line.substr(0, firstBlank), fileExists), std::string(skipBlanks(rest))};
}

std::string extractProgram(std::string_view commandLine, const FileTest& fileExists)
{
    return splitProgram(commandLine, fileExists).program;
}

std::vector<std::string> programFileCandidates(std::string_view program)
{
    std::vector<std::string> candidates{std::string(program)};
    // The last component follows the final backslash, slash or colon, so "C:notepad" gives
    // "notepad".
    const auto nameStart = program.find_last_of("\\/:");
    const std::string_view name = nameStart == std::string_view::npos ? program : program.substr(nameStart + 1);
    // A name ending in a separator, such as "C:\", gets no ".exe" form.
    if (!name.empty() && name.find('.') == std::string_view::npos)
        candidates.push_back(std::string(program) + ".exe");
    return candidates;
}

std::string quoteArgument(std::string_view argument)
{
    // An empty argument is quoted as "" so that it is not lost.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote gets one of its own.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        quoted += c;
        backslashes = 0;
    }
    // "C:\my dir\" is written as "C:\my dir\\" so that the closing quote is not read as escaped.
    quoted.append(2 * backslashes, '\\'); // they stand before the closing quote
    quoted += '"';
    return quoted;
}

} // namespace kestrova::platform
