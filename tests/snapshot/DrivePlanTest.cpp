/*
 * Checks which start folders planDriveLoop picks for each scope from a fixed drive list, with a
 * host-path lookup that fails for drive E:. The Windows-directory and Windows-drive scopes start
 * once, labelled with the first fixed entry. AllDrives starts at the root of each fixed drive that
 * has a host folder, in list order.
 */
#include "snapshot/DrivePlan.h"

#include <gtest/gtest.h>

using namespace kestrova::snapshot;

namespace {

// Every Windows path has a host folder, except those on drive E:.
std::optional<std::filesystem::path> hostPathOf(std::string_view windowsPath)
{
    if (windowsPath.rfind("E:", 0) == 0)
        return std::nullopt;
    return std::filesystem::path("/host") / std::string(windowsPath.substr(0, 1));
}

std::vector<std::string> startsOf(Scope scope, const std::vector<DriveEntry>& drives)
{
    std::vector<std::string> starts;
    for (const DriveStart& start : planDriveLoop(scope, "C:\\windows", drives, hostPathOf))
        starts.push_back(start.folder.windowsPath + " (" + start.driveEntry + ")");
    return starts;
}

using Starts = std::vector<std::string>;

TEST(DrivePlan, WindowsScopesWalkOnceAtTheFirstFixedDrive)
{
    const std::vector<DriveEntry> drives = {{"a:", false}, {"d: [data]", true}, {"c: [os]", true}};
    EXPECT_EQ(startsOf(Scope::WindowsDirectory, drives), Starts{"C:\\windows\\ (d: [data])"});
    EXPECT_EQ(startsOf(Scope::WindowsDrive, drives), Starts{"C:\\ (d: [data])"});
    // With no fixed drive there is nothing to walk, even for the Windows drive.
    EXPECT_EQ(startsOf(Scope::WindowsDrive, {{"a:", false}}), Starts{});
}

TEST(DrivePlan, AllDrivesWalksEveryFixedDriveRootInListOrder)
{
    const std::vector<DriveEntry> drives = {{"a:", false}, {"d: [data]", true}, {"e:", true}, {"c: [os]", true}};
    // e: is fixed, but hostPathOf has no host folder for E:, so it gets no start; a: is not fixed.
    EXPECT_EQ(startsOf(Scope::AllDrives, drives), (Starts{"D:\\ (d: [data])", "C:\\ (c: [os])"}));
}

} // namespace
