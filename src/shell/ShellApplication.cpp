/*
 * Holds the program's windows and the machine-bound services, and runs every window handler
 * through runGuarded. runGuarded turns errors into messages and puts off the program's end until
 * the outermost handler returns. The constructor connects the machine's text editor, registry
 * editor and registration tools to this application's prompts and windows; the destructor replaces
 * those handlers with ones that reach no window. start builds the start window, runs the start-up
 * sequence and the engine set-up, then shows the start or the main window. endProgram saves the
 * registry, retrying while the user asks, closes the windows and leaves the event loop with the
 * exit code.
 */
#include "shell/ShellApplication.h"

#include "platform/process/RegistrationTool.h"
#include "platform/regedit/RegeditProgram.h"
#include "shell/EngineSetup.h"
#include "shell/StartWindow.h"
#include "shell/MainWindow.h"
#include "shell/HelpWindow.h"
#include "shell/StartupSequence.h"
#include "shell/TextWindow.h"
#include "shell/WidgetHelpers.h"

#include <QCoreApplication>

namespace kestrova::shell {

using system::Answer;
using system::Buttons;

ShellApplication::ShellApplication(platform::Machine& machine, bool startedByLauncher, std::string captionSuffix)
    : m_machine(machine), m_captionSuffix(std::move(captionSuffix)),
      m_services(machine.registry(), machine.paths(), machine.launcher(), m_ui, m_clock)
{
    m_globals.startedByLauncher = startedByLauncher;
    m_machine.launcher().registerProgram(
        "notepad.exe", [this](const std::vector<std::string>& arguments, int showStyle) {
            return runTextEditor(arguments, showStyle);
        });
    platform::registerRegedit(m_machine, {
        .confirm = [this](std::string_view question) { return m_ui.ask(question, Buttons::YesNo) == Answer::Yes; },
        .inform = [this](std::string_view message) { m_ui.ask(message, Buttons::Ok); },
        .osVersion = [this] { return m_services.version.osVersion; },
    });
    platform::registerRegistrationTools(m_machine, {.inform = [this](std::string_view message) {
                                            m_ui.ask(message, Buttons::Ok);
                                        }});
}

ShellApplication::~ShellApplication()
{
    // The machine outlives the windows: its text editor must no longer reach into them.
    m_machine.launcher().registerProgram("notepad.exe", [](const std::vector<std::string>&, int) { return 1; });
    platform::registerRegedit(m_machine, {.confirm = [](std::string_view) { return false; },
                                          .inform = [](std::string_view) {},
                                          .osVersion = [] { return std::string(); }});
    platform::registerRegistrationTools(m_machine, {.inform = [](std::string_view) {}});
    // QPointer gives null for windows already destroyed, and deleting null does nothing.
    for (const auto& window : m_textWindows)
        delete window.data();
    delete m_helpWindow.data();
    delete m_mainWindow.data();
    delete m_startWindow.data();
}

void ShellApplication::start()
{
    runGuarded([this] {
        m_startWindow = new StartWindow(*this);
        const StartupOutcome outcome = runStartup(m_services, paths(), m_ui);
        // requestEnd runs inside this guarded handler at depth 1. When the handler returns, the
        // depth is 0, so runGuarded calls endProgram and the event loop is never entered.
        if (outcome.platformRefused) {
            m_ui.requestEnd();
            return;
        }
        m_startWindow->setVersionText(outcome.versionText);
        // The set-up needs nothing from the start window, so it also runs when the launcher
        // started the program and the start window stays hidden.
        runEngineSetup(m_services, paths());
        if (m_globals.startedByLauncher)
            showMainWindow();
        else
            m_startWindow->show();
    });
}

void ShellApplication::runGuarded(const std::function<void()>& handler)
{
    // Once the program has ended, every handler is skipped, including any that runs while the
    // windows close.
    if (m_ended)
        return;
    ++m_handlerDepth;
    try {
        handler();
    } catch (const system::ProgramEndRequested&) {
        // Unwound as asked; the end follows once the outermost handler is done.
    } catch (const std::exception& error) {
        m_prompter.message(std::string("This action stopped because of an unexpected error: ") + error.what(),
                           Buttons::Ok);
    } catch (...) {
        m_prompter.message("This action stopped because of an unexpected error.", Buttons::Ok);
    }
    --m_handlerDepth;
    // Only the outermost handler ends the program. A handler at depth 2 whose Yield throws
    // ProgramEndRequested unwinds, and the end waits until depth 0.
    if (m_handlerDepth == 0 && m_ui.endRequested() && !m_ended)
        endProgram();
}

void ShellApplication::showMainWindow()
{
    // Created on first use. m_mainWindow is read as null again if the window is ever destroyed,
    // and then a new one is made.
    if (!m_mainWindow)
        m_mainWindow = new MainWindow(*this);
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void ShellApplication::showHelpWindow(HelpForm form)
{
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(*this);
    // The back form is set only for a call from the main window; nothing here sets it back.
    if (form == HelpForm::FromMainWindow)
        m_helpWindow->useBackForm();
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void ShellApplication::unloadStartWindow()
{
    if (!m_startWindow)
        return;
    // Called from the start window's own handler: it goes once that handler has returned.
    m_startWindow->hide();
    // Deleting now would destroy the widget whose handler is still on the stack, so the deletion
    // waits for the event loop.
    m_startWindow->deleteLater();
    m_startWindow = nullptr;
}

TextWindow* ShellApplication::openTextWindow(std::string_view windowsPath, WindowSize size)
{
    TextWindow* window = TextWindow::open(*this, windowsPath);
    if (!window)
        return nullptr;
    // Drops the entries of windows already destroyed, so the list does not grow with every file
    // opened.
    m_textWindows.removeAll(nullptr);
    m_textWindows.append(window);
    if (size == WindowSize::Maximized)
        window->showMaximized();
    else
        window->show();
    window->raise();
    return window;
}

int ShellApplication::runTextEditor(const std::vector<std::string>& arguments, int showStyle)
{
    // The editor takes the rest of its command line as one file name, blanks included.
    std::string path;
    for (const auto& argument : arguments)
        path += (path.empty() ? "" : " ") + argument;
    // Only MaximizedFocus maximizes; every other style opens the window at its normal size.
    const WindowSize size = showStyle == system::MaximizedFocus ? WindowSize::Maximized : WindowSize::Normal;
    return openTextWindow(path, size) ? 0 : 1;
}

QString ShellApplication::caption() const
{
    QString text = toQString(system::AppTitle);
    // With an empty suffix the caption is the bare title, with no trailing blank.
    if (!m_captionSuffix.empty())
        text += " " + QString::fromStdString(m_captionSuffix);
    return text;
}

StartWindow* ShellApplication::startWindow() const
{
    return m_startWindow;
}
MainWindow* ShellApplication::mainWindow() const
{
    return m_mainWindow;
}
HelpWindow* ShellApplication::helpWindow() const
{
    return m_helpWindow;
}

QList<TextWindow*> ShellApplication::textWindows() const
{
    QList<TextWindow*> windows;
    for (const auto& window : m_textWindows) {
        if (window)
            windows.append(window);
    }
    return windows;
}

void ShellApplication::endProgram()
{
    // Set first, so that during the save prompts and the closing, runGuarded does nothing and the
    // windows' closeEvents accept.
    m_ended = true;
    if (!saveRegistry())
        m_exitCode = 1;
    closeWindows();
    QCoreApplication::exit(m_exitCode);
}

bool ShellApplication::saveRegistry()
{
    for (;;) {
        const platform::Status saved = m_machine.registry().save();
        // On failure the user is asked again. OK tries the save once more, and any other answer
        // gives up.
        if (saved)
            return true;
        const Answer again =
            m_prompter.message("The changes made to the registry could not be saved.\r" + saved.error().describe() +
                                   "\rClick OK to try again, or Cancel to end without saving them.",
                               Buttons::OkCancel);
        // Giving up makes endProgram set the exit code to 1.
        if (again != Answer::Ok)
            return false;
    }
}

void ShellApplication::closeWindows()
{
    // Text windows first: one with unsaved changes asks about them while the others still show.
    QList<QPointer<QWidget>> windows;
    // Text windows come first, then the help, main and start windows. Entries already destroyed
    // are null and are skipped below.
    for (const auto& window : m_textWindows)
        windows.append(window.data());
    windows.append({m_helpWindow.data(), m_mainWindow.data(), m_startWindow.data()});
    for (const auto& window : windows) {
        if (window)
            window->close();
    }
}

} // namespace kestrova::shell
