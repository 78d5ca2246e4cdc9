// The program's frame around its windows: the services of the machine, the one user interface
// the core talks through, the windows and the way from one to the other, and the end of the
// program.
//
// Every event handler of the windows runs through runGuarded. Work that yields to the event
// loop can thereby be ended from any depth: requestEnd() sets a flag, the next Yield() throws
// ProgramEndRequested, each guard swallows it, and once the outermost handler has returned the
// registry is saved, every window closes and the event loop quits. No exception crosses Qt.
#pragma once

#include "platform/Machine.h"
#include "shell/Prompter.h"
#include "shell/QtUserInterface.h"
#include "shell/ShellState.h"
#include "system/Clock.h"
#include "system/SystemServices.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::shell {

class StartWindow;
class MainWindow;
class HelpWindow;
class TextWindow;

// The two forms of the help window.
enum class HelpForm {
    AtStart,        // with "Do not show me this again." and Continue
    FromMainWindow, // without the check box, with Back
};

// How a window opens: at its own size or filling the screen.
enum class WindowSize { Normal, Maximized };

class ShellApplication {
  public:
    // A QApplication must exist. The text window becomes the machine's "notepad.exe".
    ShellApplication(platform::Machine& machine, bool startedByLauncher, std::string captionSuffix);
    ~ShellApplication();
    ShellApplication(const ShellApplication&) = delete;
    ShellApplication& operator=(const ShellApplication&) = delete;

    // Runs the start-up and shows the first window: the start window, or the main window when
    // the launcher started the program. The program may have ended when this returns.
    void start();
    bool hasEnded() const { return m_ended; }
    // 0, or 1 when the registry's changes could not be saved at the end.
    int exitCode() const { return m_exitCode; }

    // Runs one event handler. An end request unwinds to here; after the outermost handler the
    // program ends. Any other exception is reported in a message box and the windows go on.
    void runGuarded(const std::function<void()>& handler);
    template <class Handler> auto guarded(Handler handler)
    {
        return [this, handler] { runGuarded(handler); };
    }

    void showMainWindow();
    void showHelpWindow(HelpForm form);
    // Continue: the start window is unloaded for the rest of the run.
    void unloadStartWindow();
    // Opens a file of the machine (a Windows path) in a text window; an empty path opens an
    // untitled one. Returns the window, or nullptr after telling the user why not.
    TextWindow* openTextWindow(std::string_view windowsPath, WindowSize size = WindowSize::Normal);

    platform::Machine& machine() { return m_machine; }
    const platform::PathResolver& paths() const { return m_machine.paths(); }
    system::SystemServices& services() { return m_services; }
    QtUserInterface& ui() { return m_ui; }
    system::Clock& clock() { return m_clock; }
    Prompter& prompter() { return m_prompter; }
    MainWindowState& mainWindowState() { return m_mainWindowState; }
    ShellGlobals& globals() { return m_globals; }
    // The caption of the program's windows: "NT Kestrova" and the suffix.
    QString caption() const;

    // The windows while they are loaded (nullptr before and after).
    StartWindow* startWindow() const;
    MainWindow* mainWindow() const;
    HelpWindow* helpWindow() const;
    QList<TextWindow*> textWindows() const;

  private:
    void endProgram();
    bool saveRegistry();
    void closeWindows();
    // The text window as the machine's "notepad.exe", started with a window style of the platform.
    int runTextEditor(const std::vector<std::string>& arguments, int showStyle);

    platform::Machine& m_machine;
    std::string m_captionSuffix;
    Prompter m_prompter;
    QtUserInterface m_ui{m_prompter};
    system::SystemClock m_clock;
    system::SystemServices m_services;
    MainWindowState m_mainWindowState;
    ShellGlobals m_globals;

    QPointer<StartWindow> m_startWindow;
    QPointer<MainWindow> m_mainWindow;
    QPointer<HelpWindow> m_helpWindow;
    QList<QPointer<TextWindow>> m_textWindows;

    int m_handlerDepth = 0;
    bool m_ended = false;
    int m_exitCode = 0;
};

} // namespace kestrova::shell
