/*
 * Builds what the prefix chooser window shows and handles its answer. chooserRows and
 * preselectedRow turn the found prefixes into rows and a starting row. choosePrefixForWindows
 * passes both to the caller's ask function and stores the chosen folder through
 * rememberLastMachine. captionSuffixFor stands apart and only formats the folder for the captions.
 */
#include "cli/WindowsMachine.h"

#include "cli/LastMachine.h"
#include "cli/MachinesCommand.h"

#include <ostream>
#include <system_error>

namespace kestrova::cli {

namespace fs = std::filesystem;

namespace {

bool samePlace(const fs::path& a, const fs::path& b)
{
    // An error from fs::equivalent, such as a path that does not exist, counts as not the same
    // place.
    std::error_code error;
    return a == b || fs::equivalent(a, b, error);
}

std::string byteSize(std::uintmax_t bytes)
{
    // At a mebibyte or more the size is rounded down to whole MiB, and below that it is rounded up
    // to KiB: 1500 bytes gives "2 KiB", and 3,500,000 gives "3 MiB".
    if (bytes >= 1024 * 1024)
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    return std::to_string((bytes + 1023) / 1024) + " KiB";
}

} // namespace

std::vector<shell::ChooserRow> chooserRows(const std::vector<FoundPrefix>& prefixes)
{
    std::vector<shell::ChooserRow> rows;
    for (const FoundPrefix& prefix : prefixes) {
        std::string text = prefix.kind == PrefixKind::Sample ? std::string("Sample machine") : kindText(prefix);
        if (!prefix.name.empty() && prefix.kind != PrefixKind::Sample)
            text += ": " + prefix.name;
        text += " - " + prefix.path.string();
        std::string tooltip = prefix.arch.value_or("unknown architecture") + ", registry " + byteSize(prefix.hiveBytes);
        if (prefix.wineserverRunning)
            tooltip += ", Wine is running on it";
        rows.push_back({std::move(text), std::move(tooltip)});
    }
    return rows;
}

std::size_t preselectedRow(const std::vector<FoundPrefix>& prefixes, const std::optional<fs::path>& remembered,
                           const fs::path& fallback)
{
    // The remembered path is tried against every row before the fallback is.
    for (const auto& wanted : {remembered, std::optional<fs::path>(fallback)}) {
        if (!wanted)
            continue;
        for (std::size_t row = 0; row < prefixes.size(); ++row)
            if (samePlace(prefixes[row].path, *wanted))
                return row;
    }
    return 0;
}

ChooseOutcome choosePrefixForWindows(
    const std::vector<FoundPrefix>& prefixes, const fs::path& fallback, const std::optional<fs::path>& lastMachine,
    const std::function<std::optional<std::size_t>(const std::vector<shell::ChooserRow>&, std::size_t)>& ask,
    std::ostream& notices)
{
    // With no prefix or only one, the outcome is empty: not cancelled and no folder.
    if (prefixes.size() < 2)
        return {};
    const std::optional<fs::path> remembered = lastMachine ? readLastMachine(*lastMachine) : std::nullopt;
    const auto chosen = ask(chooserRows(prefixes), preselectedRow(prefixes, remembered, fallback));
    // A row number past the end counts as a cancel, the same as no answer.
    if (!chosen || *chosen >= prefixes.size())
        return {.cancelled = true, .folder = std::nullopt};
    const fs::path& folder = prefixes[*chosen].path;
    if (lastMachine) {
        // A failure to remember is only reported; the choice still stands.
        if (platform::Status kept = rememberLastMachine(*lastMachine, folder); !kept)
            notices << "kestrova: the choice is not remembered: " << kept.error().describe() << "\n";
    }
    return {.cancelled = false, .folder = folder.string()};
}

std::string captionSuffixFor(const fs::path& folder, bool isSample)
{
    return isSample ? "(sample machine) - " + folder.string() : "- " + folder.string();
}

} // namespace kestrova::cli
