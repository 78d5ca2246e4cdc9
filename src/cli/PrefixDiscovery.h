// Finding the Wine prefixes a user keeps: Wine's own, the bottles of Bottles (native and
// Flatpak), Lutris's games, Steam's Proton prefixes (in every Steam library) and PlayOnLinux's.
// A folder counts as a prefix when it holds system.reg; folders without it (a bottle being made,
// a dangling link) are passed over.
#pragma once

#include "platform/machine/MachineLocator.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cli {

enum class PrefixKind { Wine, Bottles, Lutris, Proton, PlayOnLinux, Sample };

struct FoundPrefix {
    std::filesystem::path path;
    PrefixKind kind = PrefixKind::Wine;
    std::string name;                 // the bottle's or game's folder, the Steam app's name; else empty
    std::optional<std::string> appId; // the Steam app's number, for Proton
    std::optional<std::string> arch;  // "win32" or "win64", from system.reg's #arch line
    std::uintmax_t hiveBytes = 0;     // system.reg, user.reg and userdef.reg together
    bool wineserverRunning = false;
};

// The word for the kind: "Wine", "Bottles", …, as the listing shows it.
std::string_view kindLabel(PrefixKind kind);
// The kind as JSON names it: "wine", "bottles", …
std::string_view kindKey(PrefixKind kind);

// Whether a wineserver runs on a prefix; the real test by default, a stand-in in tests.
using WineserverProbe = std::function<bool(const std::filesystem::path&)>;
WineserverProbe realWineserverProbe();

// Every prefix found, each once (the first place that finds it names its kind), in this order:
// $WINEPREFIX, ~/.wine, Bottles, Bottles' Flatpak, Lutris, Proton, PlayOnLinux, and the sample
// machine when it has been created.
std::vector<FoundPrefix> findPrefixes(const platform::HostEnvironment& environment, const WineserverProbe& running);

// Where the sample machine lies (whether or not it has been created).
std::filesystem::path samplePrefixFolder(const platform::HostEnvironment& environment);

// The prefixes whose name (or Steam app number) is `name`.
std::vector<const FoundPrefix*> prefixesNamed(const std::vector<FoundPrefix>& prefixes, std::string_view name);

} // namespace kestrova::cli
