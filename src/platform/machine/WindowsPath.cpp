/*
 * Splits an absolute drive path into a lower-case drive letter and normalised components in one
 * pass over the separators. Empty and "." components are skipped, ".." pops the previous
 * component, and only the final component has its trailing blanks and dots trimmed.
 */
#include "platform/machine/WindowsPath.h"

namespace kestrova::platform {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "a.exe. " names a.exe; a component of only dots and blanks names the folder it stands in.
void dropTrailingBlanksAndDots(std::vector<std::string>& components)
{
    if (components.empty())
        return;
    std::string& last = components.back();
    const auto end = last.find_last_not_of(" .");
    // A final component made only of dots and blanks, such as "... ", is removed outright rather
    // than left empty.
    if (end == std::string::npos)
        components.pop_back();
    else
        last.erase(end + 1);
}

} // namespace

std::optional<WindowsPathParts> splitWindowsPath(std::string_view path)
{
    if (path.size() < 2 || !isAsciiLetter(path[0]) || path[1] != ':')
        return std::nullopt;
    if (path.size() > 2 && !isSeparator(path[2]))
        return std::nullopt;
    if (path.find('\0') != std::string_view::npos)
        return std::nullopt;

    WindowsPathParts parts;
    // OR-ing 0x20 lowers an ASCII capital and leaves a lower-case letter as it is: 'C' (0x43)
    // becomes 'c' (0x63).
    parts.driveLetter = static_cast<char>(path[0] | 0x20);
    std::size_t start = 2;
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        const std::string_view component = path.substr(start, end - start);
        // start moves past the separator; at the end of the path it goes beyond size(), which ends
        // the loop.
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            if (!parts.components.empty())
                parts.components.pop_back();
            continue;
        }
        parts.components.emplace_back(component);
        // Only the path's final component loses trailing blanks and dots.
        if (end >= path.size())
            dropTrailingBlanksAndDots(parts.components);
    }
    return parts;
}

} // namespace kestrova::platform
