// A 64-bit prefix after the installers of tests/data/uninstall (recorded with Debian's wine, see
// its FACTS.md), laid out without wine, with one phase run over it in each registry view the way
// a cleaning run runs it.
#pragma once

#include "cleaner/CleaningRun.h"
#include "cleaner/EachRegistryView.h"

#include "CleanerWorld.h"
#include "support/RecordedPrefix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kestrova::testing {

inline std::vector<std::string> sortedLines(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The text of a string value as a hive file holds it: quotes and backslashes escaped.
inline std::string hiveString(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

class RecordedInstallsTest : public ::testing::Test {
  protected:
    void layOut(RecordedEntries entries = RecordedEntries::Installed)
    {
        layOutRecordedPrefix(world.machine.folder(), entries);
        world.machine.file(R"(C:\Program Files\NT Kestrova\Readme.txt)");
    }

    // Answers every question the phase asks with `answer`.
    void answerEveryQuestion(system::Answer answer) { world.ui.answers.assign(64, answer); }

    template <class Phase> void run(cleaner::CleaningOptions options)
    {
        world.open(options);
        runOnOpened<Phase>();
    }

    // The phase's run on the world as the test opened it.
    template <class Phase> void runOnOpened()
    {
        cleaner::CleaningRun cleaning(world.services(), world.opened(), world.view, world.ui, world.clock,
                                      world.options, std::string(CleanerAppDir));
        std::vector<std::unique_ptr<cleaner::CleaningPhase>> phases;
        phases.push_back(std::make_unique<cleaner::EachRegistryView>(std::make_unique<Phase>()));
        cleaning.usePhases(std::move(phases));
        bool undoFileFiled = false;
        cleaning.run({world.undoFileStarted, undoFileFiled}, false);
    }

    // The questions shown that begin with `question`, each by its line number `line` (0: the
    // question itself), sorted.
    std::vector<std::string> asked(std::string_view question, std::size_t line) const
    {
        std::vector<std::string> found;
        for (const std::string& text : world.shownTexts()) {
            if (!text.starts_with(question))
                continue;
            std::vector<std::string> lines(1);
            for (const char c : text) {
                if (c == '\r')
                    lines.emplace_back();
                else
                    lines.back().push_back(c);
            }
            found.push_back(line < lines.size() ? lines[line] : std::string{});
        }
        return sortedLines(found);
    }

    CleanerWorld world;
};

} // namespace kestrova::testing
