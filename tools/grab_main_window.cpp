// Grabs the main window, as a new user first sees it on the sample machine, into a PNG file for
// the README. Runs offscreen: QT_QPA_PLATFORM=offscreen tools/grab_main_window OUT.png
#include "cli/SampleMachine.h"
#include "platform/Machine.h"
#include "shell/MainWindow.h"
#include "shell/ShellApplication.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: grab_main_window OUT.png\n");
        return 2;
    }
    QApplication application(argc, argv);
    const auto folder = std::filesystem::temp_directory_path() / ("kestrova-grab-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    if (!kestrova::cli::createSampleMachine(folder).ok())
        return 1;
    auto machine = kestrova::platform::Machine::open(folder);
    if (!machine)
        return 1;
    bool saved = false;
    {
        kestrova::shell::ShellApplication shell(**machine, false, "(sample machine)");
        shell.showMainWindow();
        QApplication::processEvents();
        saved = shell.mainWindow()->grab().save(QString::fromLocal8Bit(argv[1]));
    }
    std::filesystem::remove_all(folder);
    return saved ? 0 : 1;
}
