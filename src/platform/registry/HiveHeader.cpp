/*
 * Writes and reads the header of a hive file. makeHiveHeader builds the signature line and the
 * root comment, escaping each path component. hiveHeaderRootPath finds that comment again through
 * hiveHeaderLine and unescapes it.
 */
#include "platform/registry/HiveHeader.h"

#include "platform/registry/WineEscapes.h"
#include "platform/registry/WineRegistryParser.h"

namespace kestrova::platform {

namespace {
constexpr std::string_view kRootComment = ";; All keys relative to ";
}

std::string makeHiveHeader(std::u16string_view rootPath, std::string_view optionLine)
{
    std::string header(kWineRegistrySignature);
    header.append("\n").append(kRootComment);
    // Components are escaped one by one and joined by two backslashes, so REGISTRY\Machine is
    // written as REGISTRY\\Machine.
    while (true) {
        const std::size_t separator = rootPath.find(u'\\');
        appendEscapedWineText(header, rootPath.substr(0, separator), EscapeContext::KeyName);
        if (separator == std::u16string_view::npos)
            break;
        header.append("\\\\");
        rootPath.remove_prefix(separator + 1);
    }
    header.append("\n");
    if (!optionLine.empty())
        header.append("\n").append(optionLine).append("\n");
    return header;
}

std::u16string hiveHeaderRootPath(std::string_view header)
{
    std::string_view line = hiveHeaderLine(header, kRootComment);
    if (line.empty())
        return {};
    line.remove_prefix(kRootComment.size());
    std::u16string path;
    // The line has no closing delimiter of its own: a NUL ends it (and a NUL inside cuts it short).
    const std::string text = std::string(line) + '\0';
    // npos means the text could not be unescaped, and the root path is then reported as absent.
    if (unescapeWineText(text, '\0', path) == std::string_view::npos)
        return {};
    return path;
}

std::string_view hiveHeaderLine(std::string_view header, std::string_view prefix)
{
    while (!header.empty()) {
        const std::size_t end = header.find('\n');
        const std::string_view line = header.substr(0, end);
        // A trailing carriage return is dropped, so a header with CRLF line endings reads the same
        // as one with LF.
        if (line.starts_with(prefix))
            return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
        if (end == std::string_view::npos)
            break;
        header.remove_prefix(end + 1);
    }
    return {};
}

} // namespace kestrova::platform
