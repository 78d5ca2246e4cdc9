// A machine for the review tools' tests: its Windows folder with Notepad and the registry editor,
// the service layer, a scripted user, and a record of every program started. The editor is the
// real one (it imports, answering its own question with Yes); Notepad only records.
#pragma once

#include "platform/Machine.h"
#include "platform/regedit/RegeditProgram.h"
#include "review/ReviewContext.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"
#include "support/TestMachine.h"
#include "system/SystemServices.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::testing {

inline constexpr std::string_view ApplicationFolderPath = R"(C:\Program Files\NT Kestrova)";
inline constexpr std::string_view KeysFolder = R"(C:\Program Files\NT Kestrova\Keys)";
inline constexpr std::string_view UndoFile = R"(C:\windows\system32\KvUndo.reg)";

// An undo file that brings back one key with two values.
inline constexpr std::string_view SmallUndoFile = "REGEDIT4\r\n\r\n"
                                                  "[HKEY_LOCAL_MACHINE\\Software\\Restored]\r\n"
                                                  "\"Name\"=\"C:\\\\Program Files\\\\x.dll\"\r\n"
                                                  "\"Count\"=dword:00000002\r\n\r\n";

struct StartedProgram {
    std::string program; // "notepad.exe" or "regedit.exe"
    std::vector<std::string> arguments;
    int showStyle = 0;
    bool operator==(const StartedProgram&) const = default;
};

inline void PrintTo(const StartedProgram& started, std::ostream* out)
{
    *out << started.program << " (style " << started.showStyle << ")";
    for (const auto& argument : started.arguments)
        *out << " [" << argument << "]";
}

// A moment of local time today, for file dates and times of day that read the same everywhere.
inline std::time_t localMoment(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

class ReviewWorld {
  public:
    ReviewWorld() { machine.file(R"(C:\windows\notepad.exe)").file(R"(C:\windows\regedit.exe)"); }

    // Opens the machine once the test has laid it out.
    void open()
    {
        auto machineOpened = platform::Machine::open(machine.folder());
        ASSERT_TRUE(machineOpened.ok()) << machineOpened.error().describe();
        m_opened = std::move(machineOpened).value();
        m_services.emplace(m_opened->registry(), m_opened->paths(), m_opened->launcher(), ui, m_clock);
        m_services->folders.LoadSystemDir();
        m_opened->launcher().registerProgram("notepad.exe",
                                             [this](const std::vector<std::string>& arguments, int style) {
                                                 started.push_back({"notepad.exe", arguments, style});
                                                 return 0;
                                             });
        auto editor = platform::makeRegeditProgram(
            *m_opened, {[this](std::string_view question) {
                            editorShown.push_back("? " + std::string(question));
                            return true;
                        },
                        [this](std::string_view message) { editorShown.emplace_back(message); },
                        [this] { return m_services->version.osVersion; }});
        m_opened->launcher().registerProgram("regedit.exe",
                                             [this, editor](const std::vector<std::string>& arguments, int style) {
                                                 started.push_back({"regedit.exe", arguments, style});
                                                 return editor(arguments, style);
                                             });
    }

    platform::Machine& opened() { return *m_opened; }
    system::SystemServices& services() { return *m_services; }
    review::ReviewContext context() { return {*m_services, m_opened->paths(), ui, std::string(ApplicationFolderPath)}; }

    // Texts of the message boxes shown, in order.
    std::vector<std::string> shownTexts() const { return ui.shownTexts(); }

    TestMachine machine;
    ScriptedUserInterface ui;
    std::vector<StartedProgram> started;
    std::vector<std::string> editorShown;

  private:
    system::SystemClock m_clock;
    std::unique_ptr<platform::Machine> m_opened;
    std::optional<system::SystemServices> m_services;
};

} // namespace kestrova::testing
