/*
 * Looks for Wine prefixes in $WINEPREFIX, ~/.wine, the Bottles folders (native and Flatpak),
 * ~/Games for Lutris, Steam's Proton compatdata, PlayOnLinux and the sample machine's folder.
 * findPrefixes offers each candidate to a SnapshotWindow, which keeps only folders holding
 * system.reg, drops any whose resolved path it has seen, and records arch, hive size and the
 * wineserver probe. The order of the offers sets the listing's order and which kind and name a
 * prefix reached twice keeps.
 */
#include "cli/PrefixDiscovery.h"

#include "cli/SteamFiles.h"
#include "platform/registry/WineserverLock.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

namespace kestrova::cli {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view HiveNames[] = {"system.reg", "user.reg", "userdef.reg"};

bool isPrefix(const fs::path& folder)
{
    std::error_code error;
    return fs::is_regular_file(folder / "system.reg", error);
}

std::string readWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The #arch line stands among the header lines, before the first key.
std::optional<std::string> archOf(const fs::path& prefix)
{
    std::ifstream in(prefix / "system.reg");
    std::string line;
    // Only the first 16 lines are read and a key line ends the search; a trailing carriage return
    // or spaces are trimmed, so "#arch=win64\r" gives win64, and any other value gives none.
    for (int read = 0; read < 16 && std::getline(in, line); ++read) {
        if (line.starts_with("["))
            break;
        if (line.starts_with("#arch=")) {
            std::string arch = line.substr(6);
            while (!arch.empty() && (arch.back() == '\r' || arch.back() == ' '))
                arch.pop_back();
            if (arch == "win32" || arch == "win64")
                return arch;
        }
    }
    return std::nullopt;
}

std::uintmax_t hiveBytesOf(const fs::path& prefix)
{
    std::uintmax_t total = 0;
    for (const std::string_view name : HiveNames) {
        std::error_code error;
        // A hive that is missing or unreadable adds nothing: a prefix with only a 1000-byte
        // system.reg totals 1000.
        const auto size = fs::file_size(prefix / name, error);
        if (!error)
            total += size;
    }
    return total;
}

// The subfolders of `folder`, sorted by name so that the listing is stable.
std::vector<fs::path> subfolders(const fs::path& folder)
{
    std::vector<fs::path> found;
    std::error_code error;
    // An error opening or advancing the listing ends it with the folders found so far; a missing
    // folder gives none.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            found.push_back(it->path());
    }
    std::ranges::sort(found);
    return found;
}

class SnapshotWindow {
  public:
    SnapshotWindow(const platform::HostEnvironment& environment, const WineserverProbe& running)
        : m_running(running), m_home(environment.home ? fs::path(*environment.home) : fs::path())
    {
    }

    void offer(const fs::path& folder, PrefixKind kind, std::string name = {}, std::optional<std::string> appId = {})
    {
        if (!isPrefix(folder))
            return;
        std::error_code error;
        // The resolved path is the identity, so ~/.wine reached again through a symlink named by
        // $WINEPREFIX is listed once; if resolving fails, the folder as given is used.
        fs::path identity = fs::weakly_canonical(folder, error);
        if (error)
            identity = folder;
        if (!m_seen.insert(identity).second)
            return;
        m_found.push_back(FoundPrefix{folder, kind, std::move(name), std::move(appId), archOf(folder),
                                      hiveBytesOf(folder), m_running(folder)});
    }

    void offerEach(const fs::path& parent, PrefixKind kind)
    {
        for (const fs::path& folder : subfolders(parent))
            offer(folder, kind, folder.filename().string());
    }

    void offerSteamLibraries()
    {
        // Each Steam root is a library itself; the "path" values in either libraryfolders.vdf add
        // the others, and a missing file reads as empty text.
        const fs::path roots[] = {m_home / ".steam" / "steam", m_home / ".local" / "share" / "Steam",
                                  m_home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam"};
        std::vector<fs::path> libraries;
        for (const fs::path& root : roots) {
            libraries.push_back(root);
            for (const char* listing : {"steamapps/libraryfolders.vdf", "config/libraryfolders.vdf"})
                for (const std::string& path : steamValuesOf(readWhole(root / listing), "path"))
                    libraries.emplace_back(path);
        }
        std::set<fs::path> visited;
        for (const fs::path& library : libraries) {
            std::error_code error;
            const fs::path identity = fs::weakly_canonical(library, error);
            // A library whose path cannot be resolved is skipped, and one reached twice, such as a
            // root that is a symlink to another, is searched once.
            if (error || !visited.insert(identity).second)
                continue;
            offerProtonApps(library / "steamapps");
        }
    }

    std::vector<FoundPrefix> take() { return std::move(m_found); }
    const fs::path& home() const { return m_home; }

  private:
    void offerProtonApps(const fs::path& steamapps)
    {
        // Each compatdata/<appid> folder is offered by its pfx subfolder, named by the "name" in
        // the app's manifest, else by the app id.
        for (const fs::path& app : subfolders(steamapps / "compatdata")) {
            const std::string appId = app.filename().string();
            const auto names = steamValuesOf(readWhole(steamapps / ("appmanifest_" + appId + ".acf")), "name");
            offer(app / "pfx", PrefixKind::Proton, names.empty() ? appId : names.front(), appId);
        }
    }

    const WineserverProbe& m_running;
    fs::path m_home;
    std::set<fs::path> m_seen;
    std::vector<FoundPrefix> m_found;
};

} // namespace

std::string_view kindLabel(PrefixKind kind)
{
    switch (kind) {
    case PrefixKind::Wine:
        return "Wine";
    case PrefixKind::Bottles:
        return "Bottles";
    case PrefixKind::Lutris:
        return "Lutris";
    case PrefixKind::Proton:
        return "Proton";
    case PrefixKind::PlayOnLinux:
        return "PlayOnLinux";
    case PrefixKind::Sample:
        return "Sample";
    }
    // Reached only for a value outside the enumerators.
    return "Wine";
}

std::string_view kindKey(PrefixKind kind)
{
    switch (kind) {
    case PrefixKind::Wine:
        return "wine";
    case PrefixKind::Bottles:
        return "bottles";
    case PrefixKind::Lutris:
        return "lutris";
    case PrefixKind::Proton:
        return "proton";
    case PrefixKind::PlayOnLinux:
        return "playonlinux";
    case PrefixKind::Sample:
        return "sample";
    }
    return "wine";
}

WineserverProbe realWineserverProbe()
{
    // A prefix counts as running when runningWineserver finds a server for it.
    return [](const fs::path& prefix) { return platform::runningWineserver(prefix).has_value(); };
}

std::vector<FoundPrefix> findPrefixes(const platform::HostEnvironment& environment, const WineserverProbe& running)
{
    SnapshotWindow search(environment, running);
    if (environment.winePrefix && !environment.winePrefix->empty())
        search.offer(*environment.winePrefix, PrefixKind::Wine);
    if (environment.home && !environment.home->empty()) {
        const fs::path& home = search.home();
        search.offer(home / ".wine", PrefixKind::Wine);
        search.offerEach(home / ".local" / "share" / "bottles" / "bottles", PrefixKind::Bottles);
        search.offerEach(home / ".var" / "app" / "com.usebottles.bottles" / "data" / "bottles" / "bottles",
                         PrefixKind::Bottles);
        search.offerEach(home / "Games", PrefixKind::Lutris);
        search.offerSteamLibraries();
        search.offerEach(home / ".PlayOnLinux" / "wineprefix", PrefixKind::PlayOnLinux);
    }
    // The sample folder is offered last, so it is listed only if it already holds a prefix and was
    // not reached another way.
    search.offer(samplePrefixFolder(environment), PrefixKind::Sample);
    return search.take();
}

fs::path samplePrefixFolder(const platform::HostEnvironment& environment)
{
    // With $WINEPREFIX and ~/.wine hidden and no word given, chooseMachineFolder falls to the
    // sample folder whatever the real environment holds.
    platform::HostEnvironment withoutWine = environment;
    withoutWine.winePrefix.reset();
    withoutWine.homeWineExists = false;
    return platform::chooseMachineFolder(std::nullopt, withoutWine).folder;
}

std::vector<const FoundPrefix*> prefixesNamed(const std::vector<FoundPrefix>& prefixes, std::string_view name)
{
    std::vector<const FoundPrefix*> named;
    // An empty name matches nothing, since prefixes such as ~/.wine carry an empty name; a name
    // equal to a Steam app id also matches. The pointers point into prefixes and stay valid only
    // as long as it does.
    for (const FoundPrefix& prefix : prefixes)
        if (!name.empty() && (prefix.name == name || prefix.appId == name))
            named.push_back(&prefix);
    return named;
}

} // namespace kestrova::cli
