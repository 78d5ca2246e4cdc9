#include "platform/regedit/RegKeyExport.h"

#include "platform/machine/AtomicFile.h"
#include "platform/regedit/RegRootKeys.h"
#include "platform/regedit/RegValueLine.h"

#include <utility>

namespace kestrova::platform {

namespace {

// The platform nests keys at most this deep; a subtree that goes deeper below the exported key
// can only be a link that leads back into itself.
constexpr std::size_t kMaxDepth = 512;

class SubtreeWriter {
  public:
    SubtreeWriter(Registry& registry, RegTextCoding coding, std::string topPath)
        : m_registry(registry), m_coding(coding), m_topPath(std::move(topPath))
    {
    }

    Status write(RegHandle key, const std::string& path, std::size_t depth, std::string& out)
    {
        if (depth > kMaxDepth)
            return Error{"the subtree of " + m_topPath + " leads into a loop of links"};
        if (path.find_first_of("\r\n") != std::string::npos)
            return Error{"the key name holds a line break and cannot be written in a .reg file: " + path};
        out += '[';
        out += path;
        out += "]\r\n";
        if (Status values = writeValues(key, path, out); !values)
            return values;
        out += "\r\n";
        return writeSubkeys(key, path, depth, out);
    }

  private:
    Status writeValues(RegHandle key, const std::string& path, std::string& out)
    {
        std::string name;
        RegValueData value;
        for (std::uint32_t index = 0;; ++index) {
            const WinStatus status = m_registry.enumValue(key, index, name, value);
            if (status == ERROR_NO_MORE_ITEMS)
                return {};
            if (status != ERROR_SUCCESS)
                return Error{"cannot read the values of " + path + " (error " + std::to_string(status) + ")"};
            out += regValueLine(name, value, m_coding);
        }
    }

    Status writeSubkeys(RegHandle key, const std::string& path, std::size_t depth, std::string& out)
    {
        std::string name;
        for (std::uint32_t index = 0;; ++index) {
            const WinStatus status = m_registry.enumKey(key, index, name);
            if (status == ERROR_NO_MORE_ITEMS)
                return {};
            if (status != ERROR_SUCCESS)
                return Error{"cannot list the subkeys of " + path + " (error " + std::to_string(status) + ")"};
            RegHandle subkey = 0;
            // A link whose target is gone has nothing to export; the platform's editor skips it too.
            if (m_registry.openKey(key, name, KEY_READ, subkey) != ERROR_SUCCESS)
                continue;
            Status written = write(subkey, path + '\\' + name, depth + 1, out);
            m_registry.closeKey(subkey);
            if (!written)
                return written;
        }
    }

    Registry& m_registry;
    RegTextCoding m_coding;
    std::string m_topPath;
};

} // namespace

RegTextCoding exportCoding(Registry& registry, RegFileFormat format)
{
    return codingOfFormat(format, machineAnsiCodePage(registry).codePage);
}

Result<std::string> exportKeyText(Registry& registry, std::string_view fullKeyPath, RegFileFormat format)
{
    const auto path = splitFullKeyPath(fullKeyPath);
    if (!path)
        return Error{"not a key of the registry (the path must start with a root such as HKEY_LOCAL_MACHINE): " +
                     std::string(fullKeyPath)};
    RegHandle key = 0;
    if (registry.openKey(path->root, path->below, KEY_READ, key) != ERROR_SUCCESS)
        return Error{"the key does not exist: " + path->text()};
    std::string out(headerLine(format));
    out += "\r\n\r\n";
    Status written =
        SubtreeWriter(registry, exportCoding(registry, format), path->text()).write(key, path->text(), 0, out);
    registry.closeKey(key);
    if (!written)
        return written.error();
    return out;
}

Status exportKey(Registry& registry, std::string_view fullKeyPath, RegFileFormat format,
                 const std::filesystem::path& hostFile)
{
    const auto text = exportKeyText(registry, fullKeyPath, format);
    if (!text)
        return text.error();
    return writeRegFile(hostFile, text.value(), exportCoding(registry, format));
}

Status writeRegFile(const std::filesystem::path& hostFile, std::string_view text, const RegTextCoding& coding)
{
    // An export is a copy of what the registry holds: the system may write it out when it will.
    return writeFileAtomically(hostFile, regFileBytes(text, coding), Durability::Unflushed);
}

} // namespace kestrova::platform
