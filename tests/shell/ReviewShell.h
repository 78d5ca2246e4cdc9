// The program started by the launcher on a machine with Notepad and the registry editor, for the
// tests of the review tools in the windows. The editor is the real one, answering its own
// question with Yes; Notepad is the program's text window.
#pragma once

#include "LauncherShell.h"
#include "platform/regedit/RegKeyExport.h"
#include "platform/regedit/RegeditProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova::testing {

inline constexpr std::string_view KeysFolder = R"(C:\Program Files\NT Kestrova\Keys)";
inline constexpr std::string_view UndoFile = R"(C:\windows\system32\KvUndo.reg)";
inline constexpr std::string_view SmallUndoFile = "REGEDIT4\r\n\r\n"
                                                  "[HKEY_LOCAL_MACHINE\\Software\\Restored]\r\n"
                                                  "\"Count\"=dword:00000002\r\n\r\n";

class ReviewShell : public LauncherShell {
  protected:
    void SetUp() override
    {
        LauncherShell::SetUp();
        machine.file(R"(C:\windows\notepad.exe)").file(R"(C:\windows\regedit.exe)");
    }

    // The program as the launcher starts it, with the editor answering its own question.
    void start()
    {
        LauncherShell::start();
        if (!mainWindow)
            return;
        platform::registerRegedit(*opened, {[this](std::string_view question) {
                                                editorShown.push_back("? " + std::string(question));
                                                return true;
                                            },
                                            [this](std::string_view message) { editorShown.emplace_back(message); },
                                            [this] { return shell->services().version.osVersion; }});
    }
    std::filesystem::path keysFile(std::string_view name) const
    {
        return machine.hostPath(std::string(KeysFolder) + "\\" + std::string(name));
    }
    bool restoredKeyExists()
    {
        return platform::exportKeyText(opened->registry(), R"(HKEY_LOCAL_MACHINE\Software\Restored)",
                                       platform::RegFileFormat::Regedit4)
            .ok();
    }

    std::vector<std::string> editorShown;
};

} // namespace kestrova::testing
