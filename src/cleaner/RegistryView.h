// One of a machine's registry views. A 64-bit machine keeps two: its own, and the one its 32-bit
// programs see, whose registrations lie below Software\Classes\Wow6432Node and
// Software\Wow6432Node. Some keys of the 32-bit view are links into the 64-bit one (App Paths,
// TypeLib, the font list): both kinds of program write there, and such a key is scanned once,
// in the machine's own view. A 32-bit machine has one view.
#pragma once

#include "cleaner/FileView.h"
#include "platform/registry/Registry.h"
#include "system/RegistryAccess.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cleaner {

class RegistryView {
  public:
    // The machine's own view; has32BitView: the machine is 64-bit.
    static RegistryView own(bool has32BitView) { return RegistryView(false, has32BitView); }
    // The 32-bit view of a 64-bit machine.
    static RegistryView wow32() { return RegistryView(true, true); }

    bool is32BitView() const { return m_is32Bit; }
    // Whether the machine is 64-bit, with a view of its 32-bit programs beside its own.
    bool has32BitView() const { return m_has32BitView; }

    // Where a key lies in this view, given its path in the machine's own view: below
    // HKEY_CLASSES_ROOT and Software\Classes in Wow6432Node, below the machine's Software in
    // Software\Wow6432Node. No value when the 32-bit view has no key of its own there (the
    // machine's System keys, the user's keys outside Classes).
    std::optional<std::string> keyPath(system::RegRoot root, std::string_view ownPath) const;
    // keyPath for a key that always has a place in the view (HKEY_CLASSES_ROOT's).
    std::string classesPath(std::string_view ownPath) const;

    // Whether this view scans the key: the own view scans all of its keys, the 32-bit view
    // those of its own that are no links into the other view.
    bool scans(platform::Registry& registry, system::RegRoot root, std::string_view ownPath) const;
    // How the files a key names are looked for: through the 32-bit view's eyes in its keys,
    // through both in a key the views share.
    FileView fileView(platform::Registry& registry, system::RegRoot root, std::string_view ownPath) const;

  private:
    RegistryView(bool is32Bit, bool has32BitView) : m_is32Bit(is32Bit), m_has32BitView(has32BitView) {}
    // Whether the key's place in the 32-bit view is, or lies below, a link into the other view.
    bool sharedByViews(platform::Registry& registry, system::RegRoot root, std::string_view ownPath) const;

    bool m_is32Bit;
    bool m_has32BitView;
};

// The views of the machine in the folder: the own one, and the 32-bit one when the machine's
// registry says it is 64-bit ("#arch=win64", also taken when it says nothing, as Wine does).
std::vector<RegistryView> registryViewsOf(const std::filesystem::path& machineFolder);

} // namespace kestrova::cleaner
