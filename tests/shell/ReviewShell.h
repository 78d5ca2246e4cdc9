// The program started by the launcher on a machine with Notepad and the registry editor, for the
// tests of the review tools in the windows. The editor is the real one, answering its own
// question with Yes; Notepad is the program's text window.
#pragma once

#include "ShellTestSupport.h"
#include "platform/regedit/RegKeyExport.h"
#include "platform/regedit/RegeditProgram.h"
#include "shell/MainWindow.h"
#include "shell/ShellApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

namespace kestrova::testing {

inline constexpr std::string_view KeysFolder = R"(C:\Program Files\NT Kestrova\Keys)";
inline constexpr std::string_view UndoFile = R"(C:\windows\system32\KvUndo.reg)";
inline constexpr std::string_view SmallUndoFile = "REGEDIT4\r\n\r\n"
                                                  "[HKEY_LOCAL_MACHINE\\Software\\Restored]\r\n"
                                                  "\"Count\"=dword:00000002\r\n\r\n";

class ReviewShell : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ensureQtApplication();
        machine.file(R"(C:\windows\notepad.exe)").file(R"(C:\windows\regedit.exe)");
    }
    void TearDown() override
    {
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void start()
    {
        auto machineOpened = platform::Machine::open(machine.folder());
        ASSERT_TRUE(machineOpened.ok()) << machineOpened.error().describe();
        opened = std::move(machineOpened).value();
        shell = std::make_unique<shell::ShellApplication>(*opened, true, "");
        shell->prompter().script();
        shell->start();
        mainWindow = shell->mainWindow();
        ASSERT_NE(mainWindow, nullptr);
        platform::registerRegedit(*opened, {[this](std::string_view question) {
                                                editorShown.push_back("? " + std::string(question));
                                                return true;
                                            },
                                            [this](std::string_view message) { editorShown.emplace_back(message); },
                                            [this] { return shell->services().version.osVersion; }});
    }

    template <class Widget = QWidget> Widget* control(const char* name, const QWidget* window = nullptr)
    {
        auto* found = (window ? window : mainWindow)->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : shell->prompter().shown)
            texts.push_back(shown.text);
        return texts;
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

    TestMachine machine;
    std::unique_ptr<platform::Machine> opened;
    std::unique_ptr<shell::ShellApplication> shell;
    shell::MainWindow* mainWindow = nullptr;
    std::vector<std::string> editorShown;
};

} // namespace kestrova::testing
