#include "platform/regedit/RegKeyExport.h"

#include "platform/TextEncoding.h"
#include "platform/machine/AtomicFile.h"
#include "platform/regedit/RegRootKeys.h"
#include "platform/regedit/RegValueLine.h"
#include "platform/registry/RegistryWalker.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace kestrova::platform {

namespace {

// The platform nests keys at most this deep; a subtree that goes deeper below the exported key
// can only be a link that leads back into itself.
constexpr std::size_t kMaxDepth = 512;

// Text is handed on once a piece holds this much: large enough that the sink's own cost per
// piece does not count, small enough that a whole hive's export never sits in memory.
constexpr std::size_t kPieceSize = 1 << 16;

// Writes a subtree key by key. The registry shows the subtree in one walk (RegistryWalker), names
// and values as stored, with no handle per key. The walk shows a link but does not follow it; the
// platform's editor follows it, writing the target's subtree under the link's name, so a link is
// written through handles: opened (which follows it), then its target's keys each opened in turn.
class SubtreeWriter final : public RegistryWalker {
  public:
    SubtreeWriter(Registry& registry, RegTextCoding coding, std::string topPath, const ExportSink& sink)
        : m_registry(registry), m_coding(coding), m_topPath(std::move(topPath)), m_sink(sink)
    {
    }

    Status writeAll(RegHandle key)
    {
        m_top = key;
        const WinStatus walked = m_registry.walkTree(key, *this);
        if (walked != ERROR_SUCCESS)
            return Error{"cannot read " + m_topPath + " (error " + std::to_string(walked) + ")"};
        if (!m_status)
            return m_status;
        return handOn();
    }

    bool enterKey(std::u16string_view name, int depth, bool isLink) override
    {
        endKey();
        if (!m_status)
            return false;
        const auto level = static_cast<std::size_t>(depth);
        m_pathEnds.resize(level);
        if (level == 0) {
            m_path = m_topPath;
        } else {
            m_path.resize(m_pathEnds.back());
            m_path += '\\';
            appendUtf8(m_path, name);
        }
        m_pathEnds.push_back(m_path.size());
        if (isLink) {
            m_status = writeLink(level);
            return false;
        }
        m_status = beginKey(level == 0 ? std::string_view(m_topPath)
                                       : std::string_view(m_path).substr(m_pathEnds[level - 1] + 1));
        return m_status.ok();
    }

    void value(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data) override
    {
        appendRegValueLine(m_piece, name, type, data, m_coding);
    }

    void leaveKey() override { endKey(); }

  private:
    // Starts the block of the key whose path is m_path, its last part `name` (the whole path for
    // the top).
    Status beginKey(std::string_view name)
    {
        if (std::any_of(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }))
            return Error{"the key name holds a line break and cannot be written in a .reg file: " + m_path};
        m_piece += '[';
        m_piece += m_path;
        m_piece += "]\r\n";
        m_keyOpen = true;
        return {};
    }

    // Ends the block of the key begun last, once its values are written.
    void endKey()
    {
        if (!m_keyOpen)
            return;
        m_keyOpen = false;
        m_piece += "\r\n";
        if (m_piece.size() >= kPieceSize && m_status)
            m_status = handOn();
    }

    // A link at m_path, `depth` below the top. A link whose target is gone has nothing to
    // export; the platform's editor skips it too.
    Status writeLink(std::size_t depth)
    {
        RegHandle link = 0;
        const std::string_view below = std::string_view(m_path).substr(m_topPath.size() + 1);
        if (m_registry.openKey(m_top, below, KEY_READ, link) != ERROR_SUCCESS)
            return {};
        const std::string name = m_path.substr(m_pathEnds[depth - 1] + 1);
        Status written = writeThroughHandles(link, name, depth);
        m_registry.closeKey(link);
        return written;
    }

    // Writes the key whose path is m_path, and its subtree, through handles.
    Status writeThroughHandles(RegHandle key, std::string_view name, std::size_t depth)
    {
        if (depth > kMaxDepth)
            return Error{"the subtree of " + m_topPath + " leads into a loop of links"};
        if (Status begun = beginKey(name); !begun)
            return begun;
        if (Status values = writeValues(key); !values)
            return values;
        endKey();
        if (!m_status)
            return m_status;
        return writeSubkeys(key, depth);
    }

    Status writeValues(RegHandle key)
    {
        std::string name;
        RegValueData value;
        for (std::uint32_t index = 0;; ++index) {
            const WinStatus status = m_registry.enumValue(key, index, name, value);
            if (status == ERROR_NO_MORE_ITEMS)
                return {};
            if (status != ERROR_SUCCESS)
                return Error{"cannot read the values of " + m_path + " (error " + std::to_string(status) + ")"};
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
            if (m_registry.openKey(key, name, KEY_READ, subkey) != ERROR_SUCCESS)
                continue;
            m_path.append(1, '\\').append(name);
            Status written = writeThroughHandles(subkey, name, depth + 1);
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
    RegHandle m_top = 0;
    Status m_status; // the first failure, which ends the walk
    std::string m_piece;
    std::string m_path;                  // of the key being written
    std::vector<std::size_t> m_pathEnds; // where the path of each key from the top down to it ends
    bool m_keyOpen = false;              // whether the block of the key begun last awaits its end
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
