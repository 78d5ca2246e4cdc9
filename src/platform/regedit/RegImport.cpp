/*
 * Imports a .reg file in two passes over its parsed sections. First, checkSection probes each
 * section's key, or the nearest existing key above a new one, with the rights the write will need.
 * Only if every section passes does Applier create, write and delete keys and values, in file
 * order, counting them in an ImportSummary. importRegFile adds reading the host file and choosing
 * its text coding from the machine's code page. importRegFileAndSave wraps that with a writability
 * check before and a save after.
 */
#include "platform/regedit/RegImport.h"

#include "platform/TextEncoding.h"
#include "platform/machine/RegularFile.h"
#include "platform/regedit/AnsiCodePage.h"
#include "platform/regedit/RegFileParser.h"

namespace kestrova::platform {

namespace {

// The rights asked for wherever values will be set or deleted or subkeys created.
constexpr std::uint32_t kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// The undo files this program writes: KvUndo.reg, and those filed in its Keys folder (appDir is
// "...\NT Kestrova"). Older versions wrote them as UTF-8; they are read as they were written.
bool isOwnUndoFile(const std::filesystem::path& hostFile)
{
    // Either test is enough: the file name alone, or a parent folder named Keys inside a folder
    // named NT Kestrova. All comparisons ignore ASCII case.
    const std::filesystem::path folder = hostFile.parent_path();
    return equalsIgnoringAsciiCase(hostFile.filename().string(), "KvUndo.reg") ||
           (equalsIgnoringAsciiCase(folder.filename().string(), "Keys") &&
            equalsIgnoringAsciiCase(folder.parent_path().filename().string(), "NT Kestrova"));
}

std::string parentOf(const std::string& path)
{
    // For example, Software\A\B gives Software\A, and a top-level name gives the empty path, which
    // is then probed as the root itself.
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Opens and closes at once: whether a key can be opened with these rights, and why not.
WinStatus probe(Registry& registry, RegHandle root, const std::string& path, std::uint32_t access,
                LinkHandling lastComponent = LinkHandling::Follow)
{
    RegHandle key = 0;
    const WinStatus status = registry.openKey(root, path, access, key, lastComponent);
    if (status == ERROR_SUCCESS)
        registry.closeKey(key);
    return status;
}

// Whether a section can be applied: the key it writes, or the nearest existing key above a new
// one, may be written, and no dangling link stands where a key is to be created.
Status checkSection(Registry& registry, const RegFileKey& section)
{
    const RegHandle root = section.path.root;
    const std::string& below = section.path.below;
    const auto refused = [&](std::string_view what, WinStatus status) {
        return Error{std::string(what) + section.path.text() + " (error " + std::to_string(status) + ")"};
    };
    if (section.remove) {
        // The key to delete is opened as a link itself, so a link key is checked rather than its
        // target. A key already missing passes, since there is nothing to delete.
        const WinStatus status = probe(registry, root, below, kWriteRights, LinkHandling::OpenLinkItself);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? Status()
                                                                         : refused("cannot delete the key ", status);
    }
    // A section with no values only needs the key to exist, so read access is enough.
    WinStatus status = probe(registry, root, below, section.values.empty() ? KEY_READ : kWriteRights);
    if (status == ERROR_SUCCESS)
        return {};
    if (status != ERROR_FILE_NOT_FOUND)
        return refused("cannot write to the key ", status);
    // Walks up until a key exists. For Software\New\Sub where only Software exists, missing ends
    // as Software\New and above as Software, which is probed for the right to create a subkey. The
    // loop also stops at the empty path.
    std::string missing = below;
    std::string above = parentOf(below);
    while ((status = probe(registry, root, above, KEY_CREATE_SUB_KEY)) == ERROR_FILE_NOT_FOUND && !above.empty()) {
        missing = above;
        above = parentOf(above);
    }
    // A missing key above all is the one a root stands for, which is created with the key.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return refused("cannot create the key ", status);
    // missing could not be opened when links were followed. If it opens as a link itself, the link
    // points nowhere, and creating through it is refused.
    if (probe(registry, root, missing, KEY_READ, LinkHandling::OpenLinkItself) == ERROR_SUCCESS)
        return Error{"cannot create the key " + section.path.text() + ": " + missing + " is a link to a missing key"};
    return {};
}

// Removes a key with its whole subtree; a link key is removed itself, never its target.
WinStatus deleteSubtree(Registry& registry, RegHandle parent, const std::string& path, std::size_t& deleted)
{
    RegHandle key = 0;
    // Opened as the link itself, so deleting a link never walks into its target's subkeys.
    WinStatus status = registry.openKey(parent, path, KEY_READ, key, LinkHandling::OpenLinkItself);
    if (status != ERROR_SUCCESS)
        return status;
    std::string name;
    // Index 0 is read each time because every subkey found there is deleted before the next call.
    // The loop stops at the first failure, leaving later subkeys in place.
    while (status == ERROR_SUCCESS && registry.enumKey(key, 0, name) == ERROR_SUCCESS)
        status = deleteSubtree(registry, key, name, deleted);
    registry.closeKey(key);
    // The key is deleted only after its subkeys, and counted only when its own delete succeeds. So
    // deleted counts every key actually removed.
    if (status == ERROR_SUCCESS)
        status = registry.deleteKey(parent, path);
    if (status == ERROR_SUCCESS)
        ++deleted;
    return status;
}

class Applier {
  public:
    // Keeps a reference to fileName, so the Applier must not outlive the caller's string.
    Applier(Registry& registry, const std::string& fileName) : m_registry(registry), m_fileName(fileName) {}

    Status apply(const RegFileKey& section) { return section.remove ? removeKey(section) : writeKey(section); }

    const ImportSummary& summary() const { return m_summary; }

  private:
    // A failure here is one the check before could not foresee. The registry is saved only after
    // the whole file applied, so a refused import leaves the files on the disk as they were.
    Error failure(const std::string& what, int line, WinStatus status) const
    {
        return Error{what + " (error " + std::to_string(status) + "); nothing was imported, the registry is unchanged",
                     m_fileName, line};
    }

    Status removeKey(const RegFileKey& section)
    {
        // A key that is already gone is not a failure.
        const WinStatus status =
            deleteSubtree(m_registry, section.path.root, section.path.below, m_summary.keysDeleted);
        if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND)
            return {};
        return failure("cannot delete the key " + section.path.text(), section.line, status);
    }

    Status writeKey(const RegFileKey& section)
    {
        RegHandle key = 0;
        const std::uint32_t access = section.values.empty() ? KEY_READ : kWriteRights;
        WinStatus status = m_registry.openKey(section.path.root, section.path.below, access, key);
        // Taken before createKey, so that keysCreated and keysChanged can tell new keys from
        // existing ones.
        const bool existed = status == ERROR_SUCCESS;
        if (status == ERROR_FILE_NOT_FOUND)
            status = m_registry.createKey(section.path.root, section.path.below, key);
        if (status != ERROR_SUCCESS)
            return failure("cannot open or create the key " + section.path.text(), section.line, status);
        if (!existed)
            ++m_summary.keysCreated;
        bool changed = false;
        Status written;
        // Values are written in file order, and the first failure stops the rest; the key is
        // closed either way.
        for (const RegFileValue& value : section.values)
            if (written = writeValue(key, value, changed); !written)
                break;
        m_registry.closeKey(key);
        // A new key counts only as created, never also as changed.
        if (existed && changed)
            ++m_summary.keysChanged;
        return written;
    }

    Status writeValue(RegHandle key, const RegFileValue& value, bool& changed)
    {
        if (value.remove) {
            const WinStatus status = m_registry.deleteValue(key, value.name);
            // Deleting a value that is not there is not a failure. It is not counted and does not
            // mark the key changed.
            if (status == ERROR_FILE_NOT_FOUND)
                return {};
            if (status != ERROR_SUCCESS)
                return failure("cannot delete the value", value.line, status);
            ++m_summary.valuesDeleted;
        } else {
            const WinStatus status = m_registry.setValue(key, value.name, value.value.type, value.value.data);
            if (status != ERROR_SUCCESS)
                return failure("cannot set the value", value.line, status);
            ++m_summary.valuesSet;
        }
        changed = true;
        return {};
    }

    Registry& m_registry;
    const std::string& m_fileName;
    ImportSummary m_summary;
};

} // namespace

Result<ImportSummary> applyRegFile(Registry& registry, const RegFileContent& content, const std::string& fileName)
{
    // Every section is checked before any is applied, so a refusal from the checks leaves the
    // registry untouched. Check errors gain the file name and the section's line here.
    for (const RegFileKey& section : content.keys)
        if (Status applicable = checkSection(registry, section); !applicable)
            return Error{applicable.error().message, fileName, section.line};
    Applier applier(registry, fileName);
    for (const RegFileKey& section : content.keys)
        if (Status applied = applier.apply(section); !applied)
            return applied.error();
    return applier.summary();
}

Result<ImportSummary> importRegFile(Registry& registry, const std::filesystem::path& hostFile)
{
    return importRegFile(registry, hostFile, hostFile.string());
}

Result<ImportSummary> importRegFile(Registry& registry, const std::filesystem::path& hostFile,
                                    const std::string& fileName)
{
    const auto bytes = readRegularFile(hostFile, kMaxRegFileBytes, fileName);
    if (!bytes)
        return bytes.error();
    const MachineCodePage codePage = machineAnsiCodePage(registry);
    // The reading pairs the machine's code page with whether this file is one of this program's
    // own undo files.
    const auto content = parseRegFile(bytes.value(), fileName, {codePage.codePage, isOwnUndoFile(hostFile)});
    if (!content)
        return content.error();
    auto summary = applyRegFile(registry, content.value(), fileName);
    // The code-page note is attached only to a successful import.
    if (summary)
        summary->note = codePage.note;
    return summary;
}

Result<ImportSummary> importRegFileAndSave(Registry& registry, const std::filesystem::path& hostFile,
                                           const std::string& fileName)
{
    // Checked before the file is even read, so nothing is applied while the registry may not be
    // written.
    if (Status writable = registry.checkWritable(); !writable)
        return writable.error();
    auto summary = importRegFile(registry, hostFile, fileName);
    if (!summary)
        return summary;
    // Saved only after the whole import succeeded; a failed import returns before save is called.
    if (Status saved = registry.save(); !saved)
        return saved.error();
    return summary;
}

} // namespace kestrova::platform
