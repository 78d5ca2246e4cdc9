/*
 * Builds the text of an undo or redo .reg file from a RegistryChanges, encodes it as UTF-16 and
 * writes it atomically. viewOf picks, per direction, which key list is removed, which is created
 * and whether values go back to `before` or forward to `after`. linkHolders marks the keys to
 * remove that hold a link, and those keys are skipped. The file has the format's header line, then
 * one removal line per subtree, then the sections in a SectionList. These sections are gathered
 * from the created keys and all three value lists, and each is written under its key line.
 */
#include "snapshot/RegistryChangeFiles.h"

#include "platform/TextEncoding.h"
#include "platform/machine/AtomicFile.h"
#include "platform/regedit/RegEscapes.h"
#include "platform/regedit/RegFileFormat.h"
#include "platform/regedit/RegTextCoding.h"
#include "platform/regedit/RegValueLine.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kestrova::snapshot {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

constexpr platform::RegFileFormat kFormat = platform::RegFileFormat::Version5;
constexpr std::string_view kLineEnd = "\r\n";

// True only for a path strictly below `top`: "A\\B" is inside "A", while "AB" and "A" itself are
// not.
bool isInside(std::string_view path, std::string_view top)
{
    return path.size() > top.size() && path[top.size()] == '\\' && path.substr(0, top.size()) == top;
}

// The file's key sections in the order they are first met, each with its lines.
class SectionList {
  public:
    std::string& section(const std::string& path)
    {
        // try_emplace keeps the first index for a path, so a repeated path appends to the same
        // section and the sections stay in the order first met.
        const auto [found, added] = m_index.try_emplace(path, m_sections.size());
        if (added)
            m_sections.push_back({path, {}});
        return m_sections[found->second].lines;
    }

    Status appendTo(std::string& out) const
    {
        for (const auto& [path, lines] : m_sections) {
            // Each section is its key line, its value lines, then a blank line.
            if (Status written = appendKeyLine(out, "[" + path + "]", path); !written)
                return written;
            out += lines;
            out += kLineEnd;
        }
        return {};
    }

    static Status appendKeyLine(std::string& out, const std::string& text, const std::string& path)
    {
        // A line break in the name would split the bracketed key line into lines that read as
        // something else.
        if (path.find_first_of("\r\n") != std::string::npos)
            return Error{"the key name holds a line break and cannot be written in a .reg file: " + path};
        out += text;
        out += kLineEnd;
        return {};
    }

  private:
    struct Section {
        std::string path;
        std::string lines;
    };
    std::vector<Section> m_sections;
    std::unordered_map<std::string, std::size_t> m_index;
};

std::string valueRemovalLine(std::string_view name)
{
    // The default value (empty name) is written as @, any other name quoted and escaped; "=-"
    // deletes the value.
    const std::string start =
        name.empty() ? std::string("@") : "\"" + platform::escapeRegText(platform::toUtf16(name)) + "\"";
    return start + "=-" + std::string(kLineEnd);
}

// The keys among `keys` that hold a link among them (a link's parent, its parent's parent, ...).
std::unordered_set<std::string> linkHolders(const std::vector<RegistryKeyChange>& keys)
{
    std::unordered_set<std::string> paths;
    for (const RegistryKeyChange& key : keys)
        paths.insert(key.path);
    std::unordered_set<std::string> holders;
    for (const RegistryKeyChange& key : keys) {
        if (!key.isLink)
            continue;
        std::string path = key.path;
        // Walks up one parent per cut, e.g. "A\\B\\L" then "A\\B" then "A". It stops at a parent
        // that is not being removed, or at one already marked, whose ancestors were marked by an
        // earlier link.
        for (std::size_t cut = path.rfind('\\'); cut != std::string::npos; cut = path.rfind('\\')) {
            path.resize(cut);
            if (!paths.contains(path) || !holders.insert(path).second)
                break;
        }
    }
    return holders;
}

// One direction's view of the changes: what it removes, creates and leaves as it finds it.
struct DirectionView {
    const std::vector<RegistryKeyChange>& keysToRemove;
    const std::vector<RegistryKeyChange>& keysToCreate;
    bool targetIsBefore;
};

DirectionView viewOf(const RegistryChanges& changes, ChangeDirection direction)
{
    // Undo removes the keys added since the baseline and recreates the ones deleted, taking each
    // value's `before`.
    if (direction == ChangeDirection::Undo)
        return {changes.keysAdded, changes.keysDeleted, true};
    return {changes.keysDeleted, changes.keysAdded, false};
}

} // namespace

Result<std::string> changeFileText(const RegistryChanges& changes, ChangeDirection direction)
{
    const DirectionView view = viewOf(changes, direction);
    std::string out(platform::headerLine(kFormat));
    out += kLineEnd;
    out += kLineEnd;

    // A key removed whole takes its subkeys with it; Wine's regedit follows a link on the way and
    // empties the link's target. A key that holds a link is therefore not removed: its values
    // are, and so are its subkeys that hold none.
    const std::unordered_set<std::string> holders = linkHolders(view.keysToRemove);
    std::unordered_set<std::string> removed;
    const std::string* top = nullptr;
    // Parents come before subkeys, so a key inside the last removed top goes with it and is only
    // noted as removed. A link or holder never becomes `top`, so its subkeys that hold no link get
    // their own removal lines.
    for (const RegistryKeyChange& key : view.keysToRemove) {
        if (top && isInside(key.path, *top)) {
            removed.insert(key.path);
            continue;
        }
        if (key.isLink || holders.contains(key.path))
            continue;
        top = &key.path;
        removed.insert(key.path);
        if (Status written = SectionList::appendKeyLine(out, "[-" + key.path + "]", key.path); !written)
            return written.error();
        out += kLineEnd;
    }

    SectionList sections;
    // A created key gets its section even with no values, so an empty key is still created; link
    // keys are left out.
    for (const RegistryKeyChange& key : view.keysToCreate) {
        if (!key.isLink)
            sections.section(key.path);
    }
    for (const auto* list : {&changes.valuesDeleted, &changes.valuesChanged, &changes.valuesAdded}) {
        for (const RegistryValueChange& change : *list) {
            // A removed key's values go with it. A holder's values are not skipped, so a holder is
            // emptied value by value.
            if (removed.contains(change.keyPath))
                continue;
            // With no target value, a removal line is written instead.
            const auto& target = view.targetIsBefore ? change.before : change.after;
            sections.section(change.keyPath) +=
                target ? platform::regValueLine(change.name, *target, platform::RegTextCoding::utf16())
                       : valueRemovalLine(change.name);
        }
    }
    if (Status written = sections.appendTo(out); !written)
        return written.error();
    return out;
}

std::string changeFileBytes(std::string_view text)
{
    return platform::regFileBytes(text, platform::RegTextCoding::utf16());
}

Status writeChangeFile(const RegistryChanges& changes, ChangeDirection direction, const std::filesystem::path& file)
{
    const auto text = changeFileText(changes, direction);
    // A name that cannot be written fails here, before any file is touched.
    if (!text)
        return text.error();
    return platform::writeFileAtomically(file, changeFileBytes(*text));
}

} // namespace kestrova::snapshot
