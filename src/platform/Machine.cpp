/*
 * Opens a machine folder. open checks the folder's layout and loads its registry, and the
 * constructor sets up the launcher to save that registry first.
 */
#include "platform/Machine.h"

#include <system_error>

namespace kestrova::platform {

namespace fs = std::filesystem;

Machine::Machine(fs::path folder, std::unique_ptr<Registry> registry)
    : m_folder(std::move(folder)), m_registry(std::move(registry)), m_paths(m_folder)
{
    // Wine reads the registry from its files: a program started through it sees our changes.
    m_launcher.setBeforeExternalStart([this] { return m_registry->save(); });
}

Result<std::unique_ptr<Machine>> Machine::open(const fs::path& folder)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return Error{"no such machine folder", folder.string()};
    if (!fs::exists(folder / "system.reg", error) && !fs::exists(folder / "dosdevices", error))
        return Error{"not a machine folder: it holds neither system.reg nor dosdevices", folder.string()};
    auto registry = Registry::load(HiveFiles{folder});
    if (!registry)
        return registry.error();
    // The constructor is private, so the pointer is made with new here.
    return std::unique_ptr<Machine>(new Machine(folder, std::move(registry).value()));
}

} // namespace kestrova::platform
