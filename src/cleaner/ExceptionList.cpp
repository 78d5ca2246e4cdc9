#include "cleaner/ExceptionList.h"

#include "cleaner/Blanks.h"

#include "platform/machine/AtomicFile.h"
#include "platform/machine/ProfileFile.h"
#include "platform/machine/ProfileText.h"
#include "platform/TextEncoding.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace kestrova::cleaner {

namespace fs = std::filesystem;
using platform::Error;
using platform::Status;

namespace {

constexpr std::string_view ProtectedKeysSection = "ProtectedKeys";

// Values are read through a buffer of 255 characters, as every INI read of the program is.
constexpr std::size_t iniBufferCharacters = 255;

std::string joined(std::string_view folder, std::string_view name)
{
    return std::string(folder) + "\\" + std::string(name);
}

std::string heldWriteKey(std::string_view section, std::string_view key)
{
    return platform::toUtf8(platform::foldCase(platform::toUtf16(std::string(section) + "\n" + std::string(key))));
}

} // namespace

std::string_view sectionName(ExceptionSection section)
{
    switch (section) {
    case ExceptionSection::ClassKey: return "ClassKey";
    case ExceptionSection::Extension: return "Extension";
    case ExceptionSection::TypeLib: return "TypeLib";
    case ExceptionSection::AppPaths: return "App Paths";
    case ExceptionSection::BadFiles: return "BadFiles";
    case ExceptionSection::MenuEntries: return "MenuEntries";
    case ExceptionSection::Uninstall: return "Uninstall";
    case ExceptionSection::Startup: return "Startup";
    case ExceptionSection::ProgIds: return "ProgIDs";
    }
    return {};
}

ExceptionList::ExceptionList(const platform::PathResolver& paths, std::string_view appDir)
    : m_paths(paths), m_appDir(appDir), m_path(joined(appDir, ExceptionListFileName))
{
}

std::optional<fs::path> ExceptionList::hostPath(std::string_view windowsPath) const
{
    // Resolved at every use: the folders on the way may be created or renamed between calls.
    return m_paths.toHostPath(windowsPath);
}

bool ExceptionList::exists() const
{
    return m_paths.findExisting(m_path).has_value();
}

Status ExceptionList::createFromSeed() const
{
    // Any entry at the list's path counts, even one that cannot be read: copying the seed over
    // it would lose the user's exceptions.
    if (exists() || m_heldWrites)
        return Status::success();
    const std::string seedPath = joined(m_appDir, ExceptionListSeedFileName);
    const auto seed = hostPath(seedPath);
    std::error_code error;
    if (!seed || !fs::is_regular_file(*seed, error))
        return Status::success(); // the first write of the seeding creates the list
    std::ifstream in(*seed, std::ios::binary);
    if (!in)
        return Error{"cannot open the exception list's seed", seedPath};
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return Error{"cannot read the exception list's seed", seedPath};
    const auto target = hostPath(m_path);
    if (!target)
        return Error{"the machine has no drive for the exception list", m_path};
    if (Status written = platform::writeFileAtomically(*target, bytes); !written)
        return Error{"cannot create the exception list: " + written.error().message, m_path};
    return Status::success();
}

std::string ExceptionList::read(std::string_view section, std::string_view key) const
{
    const std::string_view name = withoutBlanks(key);
    // An empty name is no key at all; the file has no entry for it.
    if (name.empty())
        return {};
    // A preview holds none at first; the key is built only when there is something to find.
    if (m_heldWrites && !m_heldWrites->entries.empty()) {
        const auto held = m_heldWrites->entries.find(heldWriteKey(section, name));
        if (held != m_heldWrites->entries.end())
            return held->second;
    }
    // While the list stands where it was found last, the reader's look at it is the only one: a
    // scan reads the list for every key it examines. In a steady view (a preview) the list is
    // taken as it was at the view's first look.
    const auto view = m_paths.currentSteadyView();
    if (!m_lastListHost.empty()) {
        auto value = view && view == m_lastListView
                         ? m_reader.readStringAsLastRead(m_lastListHost, section, name, iniBufferCharacters)
                         : m_reader.readStringIfPresent(m_lastListHost, section, name, iniBufferCharacters);
        if (value) {
            m_lastListView = view;
            return *std::move(value);
        }
    }
    // A missing or unreadable file excepts nothing.
    const auto source = readFrom();
    if (!source)
        return {};
    auto value = m_reader.readStringIfPresent(source->host, section, name, iniBufferCharacters);
    if (!value)
        return {};
    m_lastListHost = source->isTheList ? source->host : fs::path();
    m_lastListView = view;
    return *std::move(value);
}

Status ExceptionList::write(std::string_view section, std::string_view key, std::string_view value) const
{
    if (Status valid = platform::checkProfileEntry(section, key, value); !valid)
        return Error{valid.error().message, m_path};
    if (m_heldWrites) {
        m_heldWrites->entries[heldWriteKey(section, withoutBlanks(key))] = std::string(value);
        return Status::success();
    }
    m_lastListView.reset(); // what a steady view saw of the list is no longer so
    const auto host = hostPath(m_path);
    if (!host)
        return Error{"the machine has no drive for the exception list", m_path};
    if (Status written = platform::writeProfileString(*host, section, key, value); !written)
        return Error{"cannot write the exception list: " + written.error().message, m_path};
    return Status::success();
}

std::optional<ExceptionList::ReadFrom> ExceptionList::readFrom() const
{
    if (!m_heldWrites) {
        auto list = hostPath(m_path);
        return list ? std::optional<ReadFrom>({*std::move(list), true}) : std::nullopt;
    }
    if (auto list = m_paths.findExisting(m_path))
        return ReadFrom{*std::move(list), true};
    auto seed = hostPath(joined(m_appDir, ExceptionListSeedFileName));
    return seed ? std::optional<ReadFrom>({*std::move(seed), false}) : std::nullopt;
}

bool ExceptionList::excepts(ExceptionSection section, std::string_view name) const
{
    return !value(section, name).empty();
}

std::string ExceptionList::value(ExceptionSection section, std::string_view name) const
{
    return read(sectionName(section), name);
}

Status ExceptionList::add(ExceptionSection section, std::string_view name) const
{
    return write(sectionName(section), name, ExceptedValue);
}

std::string ExceptionList::protectedBy(std::string_view name) const { return read(ProtectedKeysSection, name); }

Status ExceptionList::protect(std::string_view name, std::string_view vendor) const
{
    return write(ProtectedKeysSection, name, vendor);
}

} // namespace kestrova::cleaner
