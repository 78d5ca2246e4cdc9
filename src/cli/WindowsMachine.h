// Which prefix the windows open on when none was given: with several found, the chooser asks,
// starting on the one chosen last (else the one the program would take by itself), and the
// answer is remembered for next time.
#pragma once

#include "cli/PrefixDiscovery.h"
#include "shell/ChooseMachine.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::cli {

// The chooser's rows for the prefixes, in the same order.
std::vector<shell::ChooserRow> chooserRows(const std::vector<FoundPrefix>& prefixes);

// The row to start on: the remembered prefix, else `fallback`, else the first.
std::size_t preselectedRow(const std::vector<FoundPrefix>& prefixes,
                           const std::optional<std::filesystem::path>& remembered,
                           const std::filesystem::path& fallback);

struct ChooseOutcome {
    bool cancelled = false;
    std::optional<std::string> folder; // the chosen prefix; none: the program chooses as usual
};

// Asks through `ask` (the chooser window, or a test's stand-in) when more than one prefix is
// found, and keeps the answer in lastMachine; a choice that cannot be kept is said on notices.
ChooseOutcome choosePrefixForWindows(
    const std::vector<FoundPrefix>& prefixes, const std::filesystem::path& fallback,
    const std::optional<std::filesystem::path>& lastMachine,
    const std::function<std::optional<std::size_t>(const std::vector<shell::ChooserRow>&, std::size_t)>& ask,
    std::ostream& notices);

// The text after "NT Kestrova" in the windows' captions: which prefix is in use.
std::string captionSuffixFor(const std::filesystem::path& folder, bool isSample);

} // namespace kestrova::cli
