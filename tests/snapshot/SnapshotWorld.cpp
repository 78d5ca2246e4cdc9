/*
 * Builds a test machine for the snapshot code and opens it the way a program run would. The
 * constructor records drive types in the system registry and creates the program folder with its
 * Log.dat template. reopen saves the registry of the run before, drops the old context and
 * services, and opens the machine again from its files. It then builds a new UI, services and
 * SnapshotContext on top of the reopened machine. RecordingWindow keeps the latest window state
 * and each distinct activity line.
 */
#include "SnapshotWorld.h"

#include "snapshot/FileLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace kestrova::snapshot::testing {

std::vector<std::string> RunUserInterface::texts() const
{
    std::vector<std::string> texts;
    for (const Shown& message : shown)
        texts.push_back(message.text);
    return texts;
}

void RecordingWindow::show(const SnapshotWindowState& shown)
{
    // Only a change of activity is recorded, so repeated updates during one step collapse into one
    // entry.
    if (activities.empty() || activities.back() != shown.activity)
        activities.push_back(shown.activity);
    state = shown;
}

SnapshotWorld::SnapshotWorld(const std::vector<Drive>& moreDrives)
{
    // Marked, so that C: counts as a hard drive whatever file system holds the test's folder.
    std::string types = "[Software\\\\Wine\\\\Drives]\n\"c:\"=\"hd\"\n";
    for (const Drive& drive : moreDrives) {
        machine.drive(drive.letter);
        types += "\"" + std::string(1, drive.letter) + ":\"=\"" + std::string(drive.wineType) + "\"\n";
    }
    machine.systemReg(types);
    machine.folder(ApplicationFolderPath);
    const platform::Status made = FileLog::createTemplate(hostPath(std::string(ApplicationFolderPath) + "\\Log.dat"));
    EXPECT_TRUE(made) << made.error().describe();
    reopen();
}

void SnapshotWorld::reopen()
{
    // The end of the program saves every change made so far.
    if (opened) {
        const platform::Status saved = opened->registry().save();
        EXPECT_TRUE(saved) << saved.error().describe();
    }
    // The context and services hold references into the old machine and UI, so they go before
    // those are replaced.
    context.reset();
    services.reset();
    auto machineOpened = platform::Machine::open(machine.folder());
    if (!machineOpened)
        throw std::runtime_error(machineOpened.error().describe());
    opened = std::move(machineOpened).value();
    ui = std::make_unique<RunUserInterface>();
    services.emplace(opened->registry(), opened->paths(), opened->launcher(), *ui, clock);
    // The Windows directory is loaded before the snapshot files are located.
    services->folders.LoadWindowsDir();
    auto snapshotFiles = locateSnapshotFiles(opened->paths(), ApplicationFolderPath);
    if (!snapshotFiles)
        throw std::runtime_error(snapshotFiles.error().describe());
    context.emplace(SnapshotContext{*services, opened->paths(), opened->registry(), *ui, std::string(ApplicationFolderPath), *snapshotFiles, {}});
}

std::filesystem::path SnapshotWorld::file(std::string_view windowsPath, std::string_view content, std::time_t modified)
{
    machine.file(windowsPath, content);
    const std::filesystem::path path = hostPath(windowsPath);
    // The time is set through the host path, after the machine has written the content.
    kestrova::testing::setModified(path, modified);
    return path;
}

} // namespace kestrova::snapshot::testing
