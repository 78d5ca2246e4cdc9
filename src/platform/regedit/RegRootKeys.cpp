/*
 * Turns the text of a full key path into a root handle and a normalised path below it: the part
 * before the first backslash is matched against the five root names ignoring ASCII case, and the
 * remaining parts are joined again with single backslashes.
 */
#include "platform/regedit/RegRootKeys.h"

#include "platform/TextEncoding.h"

#include <array>
#include <utility>

namespace kestrova::platform {

namespace {

std::optional<RegHandle> rootNamed(std::string_view name)
{
    static const std::array<std::pair<std::string_view, RegHandle>, 5> roots{{
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", HKEY_USERS},
        {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    }};
    for (const auto& [rootName, handle] : roots)
        if (equalsIgnoringAsciiCase(name, rootName))
            return handle;
    return std::nullopt;
}

} // namespace

std::optional<FullKeyPath> splitFullKeyPath(std::string_view path)
{
    const std::size_t end = path.find('\\');
    const std::string_view rootName = path.substr(0, end);
    const auto root = rootNamed(rootName);
    if (!root)
        return std::nullopt;
    // The root's name is kept as the input spells it, so "hkey_users\x" keeps "hkey_users" in the
    // text.
    FullKeyPath split{*root, std::string(rootName), {}};
    std::string_view rest = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    while (!rest.empty()) {
        const std::size_t next = rest.find('\\');
        const std::string_view component = rest.substr(0, next);
        // Empty parts are dropped, so "HKEY_USERS\\a\\\\b\\" gives below "a\\b"; a path with no
        // backslash leaves below empty, meaning the root itself.
        if (!component.empty()) {
            if (!split.below.empty())
                split.below += '\\';
            split.below += component;
        }
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    return split;
}

} // namespace kestrova::platform
