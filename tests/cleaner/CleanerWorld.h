// A machine for the cleaner's tests: its Windows folder with the registry editor, the service
// layer, a scripted user, a view that records what the run shows, and everything a phase needs
// (exception list, file checks, undo file, removals) as one cleaning context.
#pragma once

#include "cleaner/CleanerView.h"
#include "cleaner/CleaningContext.h"
#include "cleaner/CleaningOptions.h"
#include "cleaner/ExceptionList.h"
#include "cleaner/FileReferenceCheck.h"
#include "cleaner/RegistryRemoval.h"
#include "platform/Machine.h"
#include "platform/TextEncoding.h"
#include "platform/regedit/RegeditProgram.h"
#include "support/RegFileText.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestMachine.h"
#include "system/Clock.h"
#include "system/SystemServices.h"
#include "system/UndoFile.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kestrova::testing {

inline constexpr std::string_view CleanerAppDir = R"(C:\Program Files\NT Kestrova)";
inline constexpr std::string_view UndoFilePath = R"(C:\windows\system32\KvUndo.reg)";
inline constexpr std::string_view ExceptionListPath = R"(C:\Program Files\NT Kestrova\Badfile.sfc)";

// A clock that moves only when it is slept on: waits end at once, and add up in `slept`.
class StillClock final : public system::Clock {
  public:
    explicit StillClock(double moment = 0) : m_moment(moment) {}
    double now() const override { return m_moment; }
    void sleepMilliseconds(int milliseconds) override
    {
        slept += milliseconds;
        m_moment += milliseconds / 1000.0;
    }
    void setNow(double moment) { m_moment = moment; }
    long long slept = 0;

  private:
    double m_moment;
};

// Records what the run shows; answers the quoted-path dialog from a script (when the script is
// empty: save and verify with the text unchanged).
class RecordingCleanerView final : public cleaner::CleanerView {
  public:
    void showProgress(std::string_view text) override { progress.emplace_back(text); }
    void showRegistrationNote(bool visible) override { registrationNote = visible; }
    void showPleaseWait(bool visible) override
    {
        pleaseWait = visible;
        pleaseWaitShown = pleaseWaitShown || visible;
    }
    void showMonthlyAdvice(bool visible) override { monthlyAdvice = visible; }
    void setBusy(bool isBusy) override
    {
        busy = isBusy;
        busyChanges.push_back(isBusy);
    }
    void setHourglass(bool on) override { hourglass = on; }
    void setDescriptionInUse(bool on) override { showMe = on; }
    cleaner::QuotedPathAnswer askAboutQuotedPath(std::string_view value, std::string_view exceptionButtonCaption) override
    {
        quotedShown.push_back({std::string(value), std::string(exceptionButtonCaption)});
        if (quotedAnswers.empty())
            return {cleaner::QuotedPathButton::SaveAndVerify, std::string(value)};
        cleaner::QuotedPathAnswer next = quotedAnswers.front();
        quotedAnswers.pop_front();
        return next;
    }
    void entryRemoved(std::string_view fullKeyPath, std::optional<std::string_view> valueName,
                      const cleaner::RemovalReason& reason) override
    {
        removed.push_back(valueName ? std::string(fullKeyPath) + " value " + std::string(*valueName)
                                    : std::string(fullKeyPath));
        reasons.push_back(reason);
    }

    void menuEntryRemoved(std::string_view desktopFile, std::string_view why) override
    {
        menuEntries.push_back(std::string(desktopFile) + " (" + std::string(why) + ")");
    }

    struct QuotedShown {
        std::string value;
        std::string exceptionButtonCaption;
    };

    std::vector<std::string> progress;
    std::vector<std::string> removed; // full key paths, "<key> value <name>" for single values
    std::vector<cleaner::RemovalReason> reasons; // of each removal, in the same order
    std::vector<std::string> menuEntries; // "<desktop file> (<why>)"
    std::vector<bool> busyChanges;
    std::deque<cleaner::QuotedPathAnswer> quotedAnswers;
    std::vector<QuotedShown> quotedShown;
    bool registrationNote = false;
    bool monthlyAdvice = false;
    bool pleaseWait = false;
    bool pleaseWaitShown = false; // at any time
    bool busy = false;
    bool hourglass = false;
    bool showMe = false;
};

inline std::string readHostFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A link key in a hive body: `key` as a key line names it (backslashes doubled), `target` an
// absolute registry path such as \Registry\Machine\Software\Classes\Typelib.
inline std::string linkKey(std::string_view key, std::string_view target)
{
    std::string text = "[" + std::string(key) + "]\n#link\n\"SymbolicLinkValue\"=hex(6):";
    constexpr std::string_view digits = "0123456789abcdef";
    for (std::size_t i = 0; i < target.size(); ++i) {
        const auto unit = static_cast<unsigned char>(target[i]);
        text += (i == 0 ? "" : ",") + std::string{digits[unit >> 4], digits[unit & 0xF]} + ",00";
    }
    return text + "\n\n";
}

// The keys a 64-bit prefix links from its 32-bit view into its own (of those the cleaner scans).
inline std::string sharedViewLinks()
{
    return linkKey(R"(Software\\Classes\\Wow6432Node\\Typelib)", R"(\Registry\Machine\Software\Classes\Typelib)") +
           linkKey(R"(Software\\Classes\\Wow6432Node\\AppID)", R"(\Registry\Machine\Software\Classes\AppID)") +
           linkKey(R"(Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths)",
                   R"(\Registry\Machine\Software\Microsoft\Windows\CurrentVersion\App Paths)") +
           linkKey(R"(Software\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion\\Fonts)",
                   R"(\Registry\Machine\Software\Microsoft\Windows NT\CurrentVersion\Fonts)");
}

class CleanerWorld {
  public:
    CleanerWorld() { machine.file(R"(C:\windows\regedit.exe)"); }

    // Opens the machine once the test has laid it out, with the folders loaded.
    void open(cleaner::CleaningOptions runOptions = {})
    {
        options = runOptions;
        auto machineOpened = platform::Machine::open(machine.folder());
        ASSERT_TRUE(machineOpened.ok()) << machineOpened.error().describe();
        m_opened = std::move(machineOpened).value();
        m_services.emplace(m_opened->registry(), m_opened->paths(), m_opened->launcher(), ui, clock);
        m_services->folders.LoadWindowsDir();
        m_services->folders.LoadSystemDir();
        platform::registerRegedit(*m_opened, {[](std::string_view) { return true; }, [](std::string_view) {},
                                              [this] { return m_services->version.osVersion; }});
        m_exceptions.emplace(m_opened->paths(), CleanerAppDir);
        if (options.dryRun)
            m_exceptions->holdWritesInMemory();
        m_references.emplace(m_services->files, m_services->folders, m_services->drives);
        m_undo.emplace(*m_services, *m_opened, ui, undoFileStarted);
        m_removal.emplace(m_services->registry, *m_undo, view, ui, options.dryRun);
        m_context.emplace(cleaner::CleaningContext{*m_services, *m_opened, *m_exceptions, *m_references, *m_removal,
                                                   view, ui, options, std::string(CleanerAppDir)});
    }

    platform::Machine& opened() { return *m_opened; }
    system::SystemServices& services() { return *m_services; }
    system::RegistryAccess& registry() { return m_services->registry; }
    const cleaner::ExceptionList& exceptions() { return *m_exceptions; }
    cleaner::CleaningContext& context() { return *m_context; }

    // Whether root\keyPath (and its value, when named) is in the registry in memory.
    bool hasKey(system::RegRoot root, std::string_view keyPath) { return registry().hasKey(root, keyPath); }
    bool hasValue(system::RegRoot root, std::string_view keyPath, std::string_view valueName)
    {
        return registry().hasValue(root, keyPath, valueName);
    }

    // The undo file's text once the entries taken so far are flushed, "" when there is none.
    std::string undoText()
    {
        if (platform::Status flushed = flushUndo(); !flushed)
            return "(the undo file could not be flushed) " + flushed.error().describe();
        return readRegFileText(machine.hostPath(UndoFilePath));
    }
    // Puts the entries taken so far into the file, as a run does at its end.
    platform::Status flushUndo() { return m_undo ? m_undo->flush() : platform::Status{}; }

    // Texts of the message boxes shown, in order.
    std::vector<std::string> shownTexts() const { return ui.shownTexts(); }

    TestMachine machine;
    ScriptedUserInterface ui;
    RecordingCleanerView view;
    StillClock clock;
    cleaner::CleaningOptions options;
    bool undoFileStarted = false;

  private:
    std::unique_ptr<platform::Machine> m_opened;
    std::optional<system::SystemServices> m_services;
    std::optional<cleaner::ExceptionList> m_exceptions;
    std::optional<cleaner::FileReferenceCheck> m_references;
    std::optional<system::UndoFile> m_undo;
    std::optional<cleaner::RegistryRemoval> m_removal;
    std::optional<cleaner::CleaningContext> m_context;
};

} // namespace kestrova::testing
