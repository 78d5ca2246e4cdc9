#include "platform/regedit/RegKeyExport.h"

#include "platform/TextEncoding.h"
#include "platform/machine/AtomicFile.h"
#include "platform/regedit/RegRootKeys.h"
#include "platform/regedit/RegValueLine.h"

#include <optional>
#include <utility>

namespace kestrova::platform {

namespace {

// The platform nests keys at most this deep; a subtree that goes deeper below the exported key
// can only be a link that leads back into itself.
constexpr std::size_t kMaxDepth = 512;

// Text is handed on once a piece holds this much: large enough that the sink's own cost per
// piece does not count, small enough that a whole hive's export never sits in memory.
constexpr std::size_t kPieceSize = 1 << 16;

class SubtreeWriter {
  public:
    SubtreeWriter(Registry& registry, RegTextCoding coding, std::string topPath, const ExportSink& sink)
        : m_registry(registry), m_coding(coding), m_topPath(std::move(topPath)), m_sink(sink)
    {
    }

    Status writeAll(RegHandle key)
    {
        m_path = m_topPath;
        if (Status written = write(key, m_topPath, 0); !written)
            return written;
        return handOn();
    }

  private:
    // Writes the key whose path is m_path, its last part `name` (the whole path for the top).
    Status write(RegHandle key, std::string_view name, std::size_t depth)
    {
        if (depth > kMaxDepth)
            return Error{"the subtree of " + m_topPath + " leads into a loop of links"};
        if (name.find_first_of("\r\n") != std::string_view::npos)
            return Error{"the key name holds a line break and cannot be written in a .reg file: " + m_path};
        m_piece += '[';
        m_piece += m_path;
        m_piece += "]\r\n";
        if (Status values = writeValues(key, m_path); !values)
            return values;
        m_piece += "\r\n";
        if (m_piece.size() >= kPieceSize) {
            if (Status handed = handOn(); !handed)
                return handed;
        }
        return writeSubkeys(key, depth);
    }

    Status writeValues(RegHandle key, const std::string& path)
    {
        std::string name;
        RegValueData value;
        for (std::uint32_t index = 0;; ++index) {
            const WinStatus status = m_registry.enumValue(key, index, name, value);
            if (status == ERROR_NO_MORE_ITEMS)
                return {};
            if (status != ERROR_SUCCESS)
                return Error{"cannot read the values of " + path + " (error " + std::to_string(status) + ")"};
            m_piece += regValueLine(name, value, m_coding);
        }
    }

    // The subkeys' paths are made in m_path, one after the other, and cut back after each.
    Status writeSubkeys(RegHandle key, std::size_t depth)
    {
        const std::size_t pathLength = m_path.size();
        std::string name;
        for (std::uint32_t index = 0;; ++index) {
            const WinStatus status = m_registry.enumKey(key, index, name);
            if (status == ERROR_NO_MORE_ITEMS)
                return {};
            if (status != ERROR_SUCCESS)
                return Error{"cannot list the subkeys of " + m_path + " (error " + std::to_string(status) + ")"};
            RegHandle subkey = 0;
            // A link whose target is gone has nothing to export; the platform's editor skips it too.
            if (m_registry.openKey(key, name, KEY_READ, subkey) != ERROR_SUCCESS)
                continue;
            m_path.append(1, '\\').append(name);
            Status written = write(subkey, name, depth + 1);
            m_registry.closeKey(subkey);
            if (!written)
                return written;
            m_path.resize(pathLength);
        }
    }

    Status handOn()
    {
        Status handed = m_sink(m_piece);
        m_piece.clear();
        return handed;
    }

    Registry& m_registry;
    RegTextCoding m_coding;
    std::string m_topPath;
    const ExportSink& m_sink;
    std::string m_piece;
    std::string m_path; // of the key being written
};

} // namespace

RegTextCoding exportCoding(Registry& registry, RegFileFormat format)
{
    return codingOfFormat(format, machineAnsiCodePage(registry).codePage);
}

Status exportEntries(Registry& registry, std::string_view fullKeyPath, const RegTextCoding& coding,
                     const ExportSink& sink)
{
    const auto path = splitFullKeyPath(fullKeyPath);
    if (!path)
        return Error{"not a key of the registry (the path must start with a root such as HKEY_LOCAL_MACHINE): " +
                     std::string(fullKeyPath)};
    RegHandle key = 0;
    if (registry.openKey(path->root, path->below, KEY_READ, key) != ERROR_SUCCESS)
        return Error{"the key does not exist: " + path->text()};
    Status written = SubtreeWriter(registry, coding, path->text(), sink).writeAll(key);
    registry.closeKey(key);
    return written;
}

Result<std::string> exportKeyText(Registry& registry, std::string_view fullKeyPath, RegFileFormat format)
{
    std::string out(headerLine(format));
    out += "\r\n\r\n";
    Status written =
        exportEntries(registry, fullKeyPath, exportCoding(registry, format), [&out](std::string_view text) {
            out += text;
            return Status{};
        });
    if (!written)
        return written.error();
    return out;
}

Status exportKey(Registry& registry, std::string_view fullKeyPath, RegFileFormat format,
                 const std::filesystem::path& hostFile)
{
    const RegTextCoding coding = exportCoding(registry, format);
    // The file is made at the first piece, so that a key refused at once leaves nothing behind;
    // each piece goes to it in the file's coding as soon as it is whole. An export is a copy of
    // what the registry holds: the system may write it out when it will.
    std::optional<AtomicFile> file;
    const ExportSink toFile = [&](std::string_view text) -> Status {
        if (!file) {
            auto created = AtomicFile::create(hostFile, Durability::Unflushed);
            if (!created)
                return created.error();
            file.emplace(std::move(created).value());
            std::string header(headerLine(format));
            header += "\r\n\r\n";
            if (Status started = file->write(std::string(coding.fileStart()) + coding.encode(toUtf16(header)));
                !started)
                return started;
        }
        return file->write(coding.encode(toUtf16(text)));
    };
    if (Status written = exportEntries(registry, fullKeyPath, coding, toFile); !written)
        return written; // an uncommitted file takes its temporary file with it
    return file->commit();
}

Status writeRegFile(const std::filesystem::path& hostFile, std::string_view text, const RegTextCoding& coding)
{
    // Such a file is a copy of what the registry holds, as an export is.
    return writeFileAtomically(hostFile, regFileBytes(text, coding), Durability::Unflushed);
}

} // namespace kestrova::platform
