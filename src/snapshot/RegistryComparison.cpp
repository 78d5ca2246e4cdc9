#include "snapshot/RegistryComparison.h"

#include "platform/TextEncoding.h"
#include "platform/registry/NameOrder.h"
#include "snapshot/RegistryNoise.h"
#include "snapshot/RegistryTree.h"

#include <algorithm>
#include <vector>

namespace kestrova::snapshot {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

platform::RegValueData valueData(std::uint32_t type, std::span<const std::uint8_t> data)
{
    return {type, {data.begin(), data.end()}};
}

// Walks the registry as it is now beside the baseline's rows, which were written by the same
// walk: both come in the registry's name order, so one pass over each finds every difference.
class Comparison final : public platform::RegistryWalker {
  public:
    Comparison(BaselineReader& baseline, RegistryChanges& changes) : m_baseline(baseline), m_changes(changes) {}

    Status compareRoots(platform::Registry& registry)
    {
        for (const RegistryRoot& root : registryRoots()) {
            m_rootPath = root.path;
            const BaselineRow* row = m_baseline.row();
            m_rootRecorded = row && row->isKey && row->depth == 0 && row->name == platform::toUtf16(root.path);
            const auto walked = walkRoot(registry, root, *this);
            if (!walked)
                return walked.error();
            if (!*walked && m_rootRecorded && m_status)
                deleteSubtree(std::string(root.path), 0);
            if (!m_status)
                return m_status;
        }
        if (!m_baseline.status())
            return m_baseline.status();
        if (m_baseline.row())
            return damaged();
        return {};
    }

    bool enterKey(std::u16string_view name, int depth, bool isLink) override
    {
        if (!m_status)
            return false;
        bool recorded = false;
        if (depth == 0) {
            m_levels.clear();
            m_names.clear();
            recorded = m_rootRecorded;
            if (recorded)
                m_baseline.advance();
        } else {
            Level& parent = m_levels.back();
            finishValues(parent);
            recorded = parent.inBaseline && matchRecordedSubkey(name, depth, isLink);
        }
        m_levels.push_back({recorded, false});
        m_names.push_back(name);
        if (!recorded)
            m_changes.keysAdded.push_back({currentPath(), isLink});
        return m_status.ok();
    }

    void value(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data) override
    {
        if (!m_levels.back().inBaseline) {
            m_changes.valuesAdded.push_back(
                {currentPath(), platform::toUtf8(name), std::nullopt, valueData(type, data)});
            return;
        }
        for (const BaselineRow* row = recordedValue();; row = recordedValue()) {
            const int order = row ? platform::compareNames(row->name, name) : 1;
            if (order < 0) {
                recordDeletedValue(currentPath(), *row);
                continue;
            }
            if (order > 0) {
                m_changes.valuesAdded.push_back(
                    {currentPath(), platform::toUtf8(name), std::nullopt, valueData(type, data)});
                return;
            }
            if (row->type != type || !std::ranges::equal(row->data, data)) {
                std::string path = currentPath();
                std::string valueName = platform::toUtf8(name);
                if (!isRewrittenByWine(path, valueName))
                    m_changes.valuesChanged.push_back({std::move(path), std::move(valueName),
                                                       valueData(row->type, row->data), valueData(type, data)});
            }
            m_baseline.advance();
            return;
        }
    }

    void leaveKey() override
    {
        Level& level = m_levels.back();
        finishValues(level);
        if (level.inBaseline) {
            const int depth = static_cast<int>(m_levels.size()) - 1;
            while (const BaselineRow* row = recordedSubkey(depth))
                deleteSubtree(currentPath() + '\\' + platform::toUtf8(row->name), depth + 1);
        }
        m_levels.pop_back();
        m_names.pop_back();
    }

  private:
    // A key of the walk entered and not yet left.
    struct Level {
        bool inBaseline; // the baseline has it: its rows are read beside it
        bool valuesDone; // the baseline's rows of its values are read
    };

    static Status damaged() { return Error{"the registry baseline is damaged: its keys are out of order"}; }

    // The full path of the key entered last.
    std::string currentPath() const
    {
        std::string path(m_rootPath);
        for (std::size_t level = 1; level < m_names.size(); ++level) {
            path += '\\';
            path += platform::toUtf8(m_names[level]);
        }
        return path;
    }

    // The value row at the reading position, which belongs to the key read last; null when its
    // values are over.
    const BaselineRow* recordedValue() const
    {
        const BaselineRow* row = m_baseline.row();
        return row && !row->isKey ? row : nullptr;
    }

    // The key row at the reading position when it is a subkey of a key at `depth`; null when the
    // parent's rows are over. A row deeper than a subkey's is out of order.
    const BaselineRow* recordedSubkey(int depth)
    {
        const BaselineRow* row = m_baseline.row();
        if (!row || !row->isKey || row->depth <= depth || !m_status)
            return nullptr;
        if (row->depth != depth + 1) {
            m_status = damaged();
            return nullptr;
        }
        return row;
    }

    // Passes the baseline's subkeys of the parent that come before `name` (deleted since), and
    // takes the row of `name` itself when there is one of the same kind.
    bool matchRecordedSubkey(std::u16string_view name, int depth, bool isLink)
    {
        while (const BaselineRow* row = recordedSubkey(depth - 1)) {
            const int order = platform::compareNames(row->name, name);
            if (order > 0)
                return false;
            if (order < 0 || row->isLink != isLink) {
                // A key that turned into a link, or back, is a key deleted and another added.
                deleteSubtree(currentPath() + '\\' + platform::toUtf8(row->name), depth);
                if (order == 0)
                    return false;
                continue;
            }
            m_baseline.advance();
            return true;
        }
        return false;
    }

    void finishValues(Level& level)
    {
        if (!level.inBaseline || level.valuesDone)
            return;
        while (const BaselineRow* row = recordedValue())
            recordDeletedValue(currentPath(), *row);
        level.valuesDone = true;
    }

    // Records the value row at the reading position as deleted, and passes it.
    void recordDeletedValue(const std::string& keyPath, const BaselineRow& row)
    {
        m_changes.valuesDeleted.push_back(
            {keyPath, platform::toUtf8(row.name), valueData(row.type, row.data), std::nullopt});
        m_baseline.advance();
    }

    // Records the key whose row is at the reading position as deleted, with everything the
    // baseline holds below it. Its own stack: a damaged baseline may nest however deep.
    void deleteSubtree(const std::string& path, int depth)
    {
        std::vector<std::string> open{path};
        recordDeletedKey(path);
        while (!open.empty()) {
            const BaselineRow* row = recordedSubkey(depth + static_cast<int>(open.size()) - 1);
            if (!row) {
                open.pop_back();
                continue;
            }
            open.push_back(open.back() + '\\' + platform::toUtf8(row->name));
            recordDeletedKey(open.back());
        }
    }

    void recordDeletedKey(const std::string& path)
    {
        m_changes.keysDeleted.push_back({path, m_baseline.row()->isLink});
        m_baseline.advance();
        while (const BaselineRow* row = recordedValue())
            recordDeletedValue(path, *row);
    }

    BaselineReader& m_baseline;
    RegistryChanges& m_changes;
    Status m_status;
    std::string_view m_rootPath;
    bool m_rootRecorded = false;
    std::vector<Level> m_levels;
    std::vector<std::u16string_view> m_names; // of the keys entered, valid while they are
};

} // namespace

Result<RegistryChanges> compareRegistry(platform::Registry& registry, BaselineReader& baseline)
{
    RegistryChanges changes;
    if (Status compared = Comparison(baseline, changes).compareRoots(registry); !compared)
        return compared.error();
    return changes;
}

} // namespace kestrova::snapshot
