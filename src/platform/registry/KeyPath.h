// Finding keys by path: components separated by backslashes, compared case-insensitively, with
// link keys followed to their targets (absolute paths such as \Registry\Machine\Software).
#pragma once

#include "platform/WinError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryKey.h"

#include <span>
#include <string_view>
#include <vector>

namespace kestrova::platform {

// The components of a path; empty ones (a leading, doubled or trailing backslash) are left out.
std::vector<std::u16string_view> splitKeyPath(std::u16string_view path);

inline constexpr std::u16string_view kLinkValueName = u"SymbolicLinkValue";
// Links followed in one look-up before it counts as a loop and fails.
inline constexpr int kMaxLinkHops = 16;

class KeyWalker {
  public:
    // `top` is the key above \Registry, where link targets start.
    explicit KeyWalker(KeyPtr top) : m_top(std::move(top)) {}

    // Descends from `key` through the components, following every link on the way and, unless
    // asked for itself, a link at the end. ERROR_FILE_NOT_FOUND for a missing key, a dangling
    // link or a loop of links.
    WinStatus descend(KeyPtr& key, std::span<const std::u16string_view> components,
                      LinkHandling lastComponent = LinkHandling::Follow) const;
    // Replaces a link key by its target, through any chain of links.
    WinStatus follow(KeyPtr& key) const;

  private:
    WinStatus descend(KeyPtr& key, std::span<const std::u16string_view> components, LinkHandling lastComponent,
                      int& hops) const;
    WinStatus follow(KeyPtr& key, int& hops) const;

    KeyPtr m_top;
};

} // namespace kestrova::platform
