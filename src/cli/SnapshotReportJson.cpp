/*
 * Parses the file part of a text snapshot report back into FileChange records and prints them as
 * one JSON document, with counts and the registry part. fileChangesOfReport walks the report line
 * by line and takes the current section from the last heading line. It reads the modified
 * section's two- or three-line records with readSizes or readDates. printSnapshotReportJson then
 * writes the records and tallies them per section. It calls writeRegistryChangesJson to add the
 * registry member before closing the object.
 */
#include "cli/SnapshotReportJson.h"

#include "cli/JsonWriter.h"
#include "cli/RegistryChangesJson.h"

#include <charconv>
#include <map>

namespace kestrova::cli {

namespace {

constexpr std::string_view HeadingMark = ">>>>>>>";
constexpr std::string_view OlderMark = "*** Replaced with older file***";
constexpr std::string_view SizeWords = " bytes was replaced with ";
constexpr std::string_view OlderWords = " Replaced with older file ";

// from_chars must consume the whole text: "1024" gives 1024, while "1024 " and "" give no value.
std::optional<std::int64_t> number(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Only exact heading lines are known. Any other line that starts with the mark gives an empty
// section, so the lines after it are skipped until the next known heading.
std::string sectionOf(std::string_view heading)
{
    static const std::map<std::string_view, std::string_view> known = {
        {">>>>>>>Files that have been added", "added"},
        {">>>>>>>Files that have been modified", "modified"},
        {">>>>>>>Files that have been deleted", "deleted"},
    };
    const auto found = known.find(heading);
    return found == known.end() ? std::string() : std::string(found->second);
}

// "OLD bytes was replaced with NEW bytes"
void readSizes(std::string_view detail, FileChange& change)
{
    // For "100 bytes was replaced with 250 bytes", middle is 3 and the old size is "100". The new
    // size starts at 3 + 25 = 28 and runs 37 - 28 - 6 = 3 characters, giving "250". A detail line
    // without the words or the closing " bytes" leaves both sizes empty, and a side that is not a
    // number leaves only that size empty.
    const std::size_t middle = detail.find(SizeWords);
    if (middle == std::string_view::npos || !detail.ends_with(" bytes"))
        return;
    change.oldSize = number(detail.substr(0, middle));
    const std::size_t from = middle + SizeWords.size();
    change.newSize = number(detail.substr(from, detail.size() - from - std::string_view(" bytes").size()));
}

// "OLD-DATE Replaced with older file NEW-DATE"
void readDates(std::string_view detail, FileChange& change)
{
    // Everything before the words becomes the old date and everything after them the new date,
    // both kept as text without parsing.
    const std::size_t middle = detail.find(OlderWords);
    if (middle == std::string_view::npos)
        return;
    change.oldDate = std::string(detail.substr(0, middle));
    change.newDate = std::string(detail.substr(middle + OlderWords.size()));
}

// A trailing newline adds no empty last line. Empty lines in the middle are kept, and any '\r'
// stays on its line.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

} // namespace

std::vector<FileChange> fileChangesOfReport(std::string_view report)
{
    std::vector<FileChange> changes;
    const auto lines = linesOf(report);
    std::string section;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.starts_with(HeadingMark)) {
            section = sectionOf(line);
            continue;
        }
        if (line.empty() || section.empty())
            continue;
        // In the added and deleted sections, each non-empty line is one path.
        if (section != "modified") {
            changes.push_back({section, std::string(line), {}, {}, {}, {}});
            continue;
        }
        // A modified file is its name and a detail line; an older one has a mark line first.
        const bool older = line == OlderMark;
        // An older-file mark on the report's last line has no name after it, so reading stops
        // there.
        if (older && ++i >= lines.size())
            break;
        FileChange change{older ? "older" : "modified", std::string(lines[i]), {}, {}, {}, {}};
        // A name on the last line is kept without sizes or dates.
        if (i + 1 < lines.size()) {
            const std::string_view detail = lines[++i];
            if (older)
                readDates(detail, change);
            else
                readSizes(detail, change);
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

void printSnapshotReportJson(const std::vector<FileChange>& changes, const snapshot::FinishedReport& finished,
                             std::ostream& out)
{
    // All four counts start at zero, so the summary names every section even when a section had no
    // entries.
    std::map<std::string, std::uint64_t> counts = {{"added", 0}, {"modified", 0}, {"older", 0}, {"deleted", 0}};
    JsonWriter json(out);
    json.beginObject();
    json.key("changes").beginArray();
    for (const FileChange& change : changes) {
        ++counts[change.section];
        json.beginObject();
        json.key("section").value(change.section);
        json.key("path").value(change.path);
        // A missing size is written as JSON null rather than left out, so every change object has
        // the same members.
        for (const auto& [name, size] : {std::pair{"oldSize", change.oldSize}, std::pair{"newSize", change.newSize}}) {
            json.key(name);
            if (size)
                json.value(*size);
            else
                json.null();
        }
        json.key("oldDate").value(change.oldDate);
        json.key("newDate").value(change.newDate);
        json.endObject();
    }
    json.endArray();
    json.key("summary").beginObject();
    for (const char* section : {"added", "modified", "older", "deleted"})
        json.key(section).value(counts[section]);
    json.endObject();
    writeRegistryChangesJson(json, finished);
    json.endObject();
    json.finish();
}

} // namespace kestrova::cli
