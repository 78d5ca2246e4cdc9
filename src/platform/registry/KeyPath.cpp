/*
 * Splits backslash paths into components and walks a key tree along them, replacing each link key
 * met by the key its target path names from m_top. The public descend and follow start a hop count
 * at zero and pass it by reference to the private overloads. Those overloads call each other, so
 * every link in one look-up, nested ones included, counts against the same limit.
 */
#include "platform/registry/KeyPath.h"

#include "platform/TextEncoding.h"

namespace kestrova::platform {

std::vector<std::u16string_view> splitKeyPath(std::u16string_view path)
{
    std::vector<std::u16string_view> components;
    while (!path.empty()) {
        const std::size_t separator = path.find(u'\\');
        // A backslash at the front gives an empty component, which is skipped, so \A\\B gives A
        // and B.
        if (separator != 0)
            components.push_back(path.substr(0, separator));
        if (separator == std::u16string_view::npos)
            break;
        path.remove_prefix(separator + 1);
    }
    return components;
}

WinStatus KeyWalker::descend(KeyPtr& key, std::span<const std::u16string_view> components,
                             LinkHandling lastComponent) const
{
    int hops = 0;
    return descend(key, components, lastComponent, hops);
}

WinStatus KeyWalker::follow(KeyPtr& key) const
{
    int hops = 0;
    return follow(key, hops);
}

WinStatus KeyWalker::descend(KeyPtr& key, std::span<const std::u16string_view> components, LinkHandling lastComponent,
                             int& hops) const
{
    KeyPtr current = key;
    for (std::size_t i = 0; i < components.size(); ++i) {
        current = current->findSubkey(components[i]);
        if (!current)
            return ERROR_FILE_NOT_FOUND;
        // Only the final component may stay a link, and only when the caller asks for the link
        // itself; earlier links must be followed to reach their children.
        const bool keepLink = i + 1 == components.size() && lastComponent == LinkHandling::OpenLinkItself;
        if (!keepLink) {
            if (const WinStatus status = follow(current, hops); status != ERROR_SUCCESS)
                return status;
        }
    }
    key = std::move(current);
    return ERROR_SUCCESS;
}

// The target is a REG_LINK value of UTF-16 text, stored without a terminator (one is tolerated).
WinStatus KeyWalker::follow(KeyPtr& key, int& hops) const
{
    while (key->isLink()) {
        // The seventeenth link followed in one look-up fails as a loop.
        if (++hops > kMaxLinkHops)
            return ERROR_FILE_NOT_FOUND;
        const RegistryValue* target = key->findValue(kLinkValueName);
        if (!target || target->type() != REG_LINK)
            return ERROR_FILE_NOT_FOUND;
        std::u16string path = utf16FromBytes(target->data());
        while (!path.empty() && path.back() == u'\0')
            path.pop_back();
        if (!path.starts_with(u'\\'))
            return ERROR_FILE_NOT_FOUND;
        KeyPtr reached = m_top;
        if (descend(reached, splitKeyPath(path), LinkHandling::Follow, hops) != ERROR_SUCCESS)
            return ERROR_FILE_NOT_FOUND;
        key = std::move(reached);
    }
    return ERROR_SUCCESS;
}

} // namespace kestrova::platform
