#include "shell/RunWindows.h"

#include "shell/ShellApplication.h"

#include <QApplication>

#include <memory>

namespace kestrova::shell {

int runWindows(platform::Machine& machine, bool startedByLauncher, std::string captionSuffix)
{
    int argc = 1;
    char programName[] = "kestrova";
    char* argv[] = {programName, nullptr};
    std::unique_ptr<QApplication> application;
    if (!QApplication::instance())
        application = std::make_unique<QApplication>(argc, argv);
    // The program ends through its own end, which saves the registry, never by a last window
    // closing on its own.
    QApplication::setQuitOnLastWindowClosed(false);

    ShellApplication shell(machine, startedByLauncher, std::move(captionSuffix));
    shell.start();
    if (!shell.hasEnded()) {
        QApplication::exec();
        // The event loop was left some other way (the session ends): end properly all the same.
        if (!shell.hasEnded())
            shell.runGuarded([&shell] { shell.ui().requestEnd(); });
    }
    return shell.exitCode();
}

} // namespace kestrova::shell
