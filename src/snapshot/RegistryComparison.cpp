#include "snapshot/RegistryComparison.h"

#include "platform/TextEncoding.h"
#include "snapshot/RegistryNoise.h"
#include "snapshot/RegistryTree.h"

#include <vector>

namespace kestrova::snapshot {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

// The registry's name order, for names as they cross the registry's interface.
int compareNames(const std::string& a, const std::string& b)
{
    if (a == b)
        return 0;
    return platform::compareFolded(platform::toUtf16(a), platform::toUtf16(b));
}

class Comparison {
  public:
    Comparison(BaselineReader& baseline, RegistryChanges& changes) : m_baseline(baseline), m_changes(changes) {}

    Status compareRoots(platform::Registry& registry)
    {
        for (const RegistryRoot& root : registryRoots()) {
            const BaselineRow* row = m_baseline.row();
            const bool recorded = row && row->isKey && row->depth == 0 && row->name == root.path;
            auto key = TreeKey::openRoot(registry, root);
            Status compared;
            if (key && recorded) {
                m_baseline.advance();
                compared = compareKey(*key, 0);
            } else if (key) {
                compared = addSubtree(*key);
            } else if (recorded) {
                compared = deleteSubtree(std::string(root.path), 0);
            }
            if (!compared)
                return compared;
        }
        if (!m_baseline.status())
            return m_baseline.status();
        if (m_baseline.row())
            return damaged();
        return {};
    }

  private:
    Status damaged() const { return Error{"the registry baseline is damaged: its keys are out of order"}; }

    // The key row at the reading position when it is a subkey of a key at `depth`; null when the
    // parent's rows are over. A row deeper than a subkey's is out of order.
    Result<const BaselineRow*> baselineSubkey(int depth) const
    {
        const BaselineRow* row = m_baseline.row();
        if (!row || !row->isKey || row->depth <= depth)
            return static_cast<const BaselineRow*>(nullptr);
        if (row->depth != depth + 1)
            return damaged().error();
        return row;
    }

    // The value rows at the reading position, which belong to the key read last.
    std::vector<NamedValue> baselineValues()
    {
        std::vector<NamedValue> values;
        for (BaselineRow* row = m_baseline.takeRow(); row && !row->isKey; row = m_baseline.takeRow()) {
            values.push_back({std::move(row->name), std::move(row->value)});
            m_baseline.advance();
        }
        return values;
    }

    // The reading position is past the key's own row.
    Status compareKey(TreeKey& key, int depth)
    {
        std::vector<NamedValue> now;
        if (Status read = key.values(now); !read)
            return read;
        compareValues(key.path(), baselineValues(), now);

        std::vector<std::string> names;
        if (Status listed = key.subkeyNames(names); !listed)
            return listed;
        std::size_t next = 0;
        for (;;) {
            const auto recorded = baselineSubkey(depth);
            if (!recorded)
                return recorded.error();
            const BaselineRow* row = *recorded;
            if (!row && next == names.size())
                return {};
            const int order = !row ? -1 : next == names.size() ? 1 : compareNames(names[next], row->name);
            Status compared;
            if (order > 0) {
                compared = deleteSubtree(key.path() + '\\' + row->name, depth + 1);
            } else if (auto subkey = key.openChild(names[next++]); !subkey) {
                // The program's own key: in neither the baseline nor the comparison.
                if (order == 0)
                    compared = deleteSubtree(key.path() + '\\' + row->name, depth + 1);
            } else if (order < 0) {
                compared = addSubtree(*subkey);
            } else if (subkey->isLink() != row->isLink) {
                compared = deleteSubtree(subkey->path(), depth + 1);
                if (compared)
                    compared = addSubtree(*subkey);
            } else {
                m_baseline.advance();
                compared = compareKey(*subkey, depth + 1);
            }
            if (!compared)
                return compared;
        }
    }

    void compareValues(const std::string& keyPath, const std::vector<NamedValue>& before,
                       const std::vector<NamedValue>& after)
    {
        std::size_t old = 0;
        std::size_t now = 0;
        while (old < before.size() || now < after.size()) {
            const int order = old == before.size()  ? 1
                              : now == after.size() ? -1
                                                    : compareNames(before[old].name, after[now].name);
            if (order < 0) {
                m_changes.valuesDeleted.push_back({keyPath, before[old].name, before[old].value, std::nullopt});
                ++old;
            } else if (order > 0) {
                m_changes.valuesAdded.push_back({keyPath, after[now].name, std::nullopt, after[now].value});
                ++now;
            } else {
                if (before[old].value != after[now].value && !isRewrittenByWine(keyPath, after[now].name))
                    m_changes.valuesChanged.push_back({keyPath, after[now].name, before[old].value, after[now].value});
                ++old;
                ++now;
            }
        }
    }

    Status addSubtree(TreeKey& key)
    {
        m_changes.keysAdded.push_back({key.path(), key.isLink()});
        std::vector<NamedValue> values;
        if (Status read = key.values(values); !read)
            return read;
        for (NamedValue& value : values)
            m_changes.valuesAdded.push_back({key.path(), std::move(value.name), std::nullopt, std::move(value.value)});
        std::vector<std::string> names;
        if (Status listed = key.subkeyNames(names); !listed)
            return listed;
        for (const std::string& name : names) {
            if (auto subkey = key.openChild(name)) {
                if (Status added = addSubtree(*subkey); !added)
                    return added;
            }
        }
        return {};
    }

    // The reading position is at the key's own row.
    Status deleteSubtree(const std::string& path, int depth)
    {
        m_changes.keysDeleted.push_back({path, m_baseline.row()->isLink});
        m_baseline.advance();
        for (NamedValue& value : baselineValues())
            m_changes.valuesDeleted.push_back({path, std::move(value.name), std::move(value.value), std::nullopt});
        for (;;) {
            const auto recorded = baselineSubkey(depth);
            if (!recorded)
                return recorded.error();
            if (!*recorded)
                return {};
            if (Status deleted = deleteSubtree(path + '\\' + (*recorded)->name, depth + 1); !deleted)
                return deleted;
        }
    }

    BaselineReader& m_baseline;
    RegistryChanges& m_changes;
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
