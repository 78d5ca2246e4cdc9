// What a walk of a registry subtree (Registry::walkTree) shows, in the registry's own order and
// depth first: a key, then its values, then each of its subkeys with everything below it.
//
// Names and data are shown as stored (names and string data in UTF-16 units), and are valid only
// during the call that shows them: a walk of a whole registry converts and copies nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kestrova::platform {

class RegistryWalker {
  public:
    virtual ~RegistryWalker() = default;

    // A key is reached. The walk's start has depth 0, its subkeys depth 1, and so on. A link is
    // shown as a key of its own, never followed: it has no values or subkeys in the walk.
    // False passes the key over: none of its values or subkeys are shown, and leaveKey is not
    // called for it.
    virtual bool enterKey(std::u16string_view name, int depth, bool isLink) = 0;
    // A value of the key entered last.
    virtual void value(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data) = 0;
    // Every value and subkey of the key entered last and not yet left has been shown.
    virtual void leaveKey() = 0;
};

} // namespace kestrova::platform
