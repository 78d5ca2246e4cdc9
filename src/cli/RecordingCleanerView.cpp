/*
 * Records each registry entry and menu entry that the cleaning run reports as removed, and later
 * writes the recorded lists as one JSON document. The two entry methods only append, so printJson
 * sees every removal in the order it was reported. Whether the terminal also gets the removal is
 * decided per call by m_passRemovalsOn. registryViewOf labels each key with the registry view it
 * lies in.
 */
#include "cli/RecordingCleanerView.h"

#include "cli/JsonWriter.h"

#include <algorithm>
#include <cctype>

namespace kestrova::cli {

// Splits the path at backslashes and compares each element, lowering only its own letters, with
// the lower-case word. "Software\Wow6432Node\Classes" gives "32-bit", while
// "Software\MyWow6432NodeX" stays "64-bit". The loop runs while start <= size so that the last
// element is checked too: the one after the final backslash, or the whole path when it has none.
// An empty path gives "64-bit".
std::string_view registryViewOf(std::string_view fullKeyPath)
{
    // Compared per path element, so that a key merely named like it does not count.
    std::size_t start = 0;
    while (start <= fullKeyPath.size()) {
        const std::size_t end = std::min(fullKeyPath.find('\\', start), fullKeyPath.size());
        const std::string_view element = fullKeyPath.substr(start, end - start);
        if (std::ranges::equal(element, std::string_view("wow6432node"),
                               [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return "32-bit";
        // After the last element, end equals the size, so start becomes size + 1 and the loop
        // ends.
        start = end + 1;
    }
    return "64-bit";
}

// The key path and the value name are copied into owned strings, because the views passed in need
// not outlive the call.
void RecordingCleanerView::entryRemoved(std::string_view fullKeyPath, std::optional<std::string_view> valueName,
                                        const cleaner::RemovalReason& reason)
{
    m_removals.push_back(
        {std::string(fullKeyPath), valueName ? std::optional<std::string>(*valueName) : std::nullopt, reason});
    // Recording happens whatever m_passRemovalsOn says, so foundSomething and printJson count
    // removals even when the terminal is kept quiet.
    if (m_passRemovalsOn)
        m_terminal.entryRemoved(fullKeyPath, valueName, reason);
}

void RecordingCleanerView::menuEntryRemoved(std::string_view desktopFile, std::string_view why)
{
    m_menuEntries.push_back({std::string(desktopFile), std::string(why)});
    if (m_passRemovalsOn)
        m_terminal.menuEntryRemoved(desktopFile, why);
}

// One action word, chosen by dryRun, serves every entry. "named" and "why" follow given(), while
// "kind" is null only when it is empty, whether or not a reason was given. The summary counts
// equal the lengths of the two arrays.
void RecordingCleanerView::printJson(std::ostream& out, bool dryRun) const
{
    JsonWriter json(out);
    json.beginObject();
    json.key("dryRun").value(dryRun);
    json.key("entries").beginArray();
    for (const RecordedRemoval& removal : m_removals) {
        json.beginObject();
        json.key("action").value(dryRun ? "would-remove" : "removed");
        json.key("view").value(registryViewOf(removal.key));
        json.key("key").value(removal.key);
        json.key("value").value(removal.value);
        const bool reasoned = removal.reason.given();
        json.key("named").value(reasoned ? std::optional<std::string>(removal.reason.named) : std::nullopt);
        json.key("why").value(reasoned ? std::optional<std::string>(removal.reason.why) : std::nullopt);
        json.key("kind").value(removal.reason.kind.empty() ? std::nullopt
                                                           : std::optional<std::string>(removal.reason.kind));
        json.endObject();
    }
    json.endArray();
    json.key("menuEntries").beginArray();
    for (const RecordedMenuEntry& entry : m_menuEntries) {
        json.beginObject();
        json.key("action").value(dryRun ? "would-remove" : "removed");
        json.key("file").value(entry.file);
        json.key("why").value(entry.why);
        json.endObject();
    }
    json.endArray();
    json.key("summary").beginObject();
    json.key("removed").value(static_cast<std::uint64_t>(m_removals.size()));
    json.key("menuEntries").value(static_cast<std::uint64_t>(m_menuEntries.size()));
    json.endObject();
    json.endObject();
    json.finish();
}

} // namespace kestrova::cli
