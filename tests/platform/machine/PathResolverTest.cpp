/*
 * Checks PathResolver, which maps Windows paths to host paths inside a machine folder and back.
 * Each component is matched against its folder's listing without regard to case, exact names
 * first. Missing components are appended as written, .. stops at the drive root, and drive letters
 * follow their dosdevices links. Listings may be cached, so some tests age folders and change them
 * mid-test. A SteadyView holds listings for its lifetime, and one given a lifetime renews them
 * once it has lasted.
 */
#include "platform/machine/PathResolver.h"

#include "MachineFixture.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

using namespace kestrova::platform;
using kestrova::testing::MachineFixture;

namespace {

// Gives a folder a modification time well in the past, so that a listing of it may be cached.
void ageFolder(const std::filesystem::path& folder)
{
    // Both entries are set to the same past second, access first, then modification; a failed call
    // ends the test there.
    timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

} // namespace

class PathResolverTest : public MachineFixture {};

TEST_F(PathResolverTest, ResolvesEachComponentWithoutRegardToCase)
{
    const auto dll = file("prefix/drive_c/windows/system32/Ole32.dll");
    const auto ini = file("prefix/drive_c/windows/win.ini");
    const PathResolver resolver(m_machine);
    EXPECT_EQ(resolver.toHostPath(R"(C:\windows\system32\Ole32.dll)"), dll);
    EXPECT_EQ(resolver.toHostPath(R"(c:\WINDOWS\System32\OLE32.DLL)"), dll);
    // Forward slashes and doubled separators are accepted, and the next line shows trailing spaces
    // dropped from the last name.
    EXPECT_EQ(resolver.toHostPath("C:/Windows//WIN.INI"), ini);
    EXPECT_EQ(resolver.toHostPath(R"(C:\windows\win.ini  )"), ini);
}

TEST_F(PathResolverTest, ExactNameWinsAndFoldedTiesAreSettledByName)
{
    const auto upper = file("prefix/drive_c/Foo");
    const auto lower = file("prefix/drive_c/foo");
    const PathResolver resolver(m_machine);
    // Both Foo and foo exist: an exact match wins for either spelling, and FOO, which matches both
    // once folded, settles on Foo.
    EXPECT_EQ(resolver.toHostPath(R"(C:\foo)"), lower);
    EXPECT_EQ(resolver.toHostPath(R"(C:\Foo)"), upper);
    EXPECT_EQ(resolver.toHostPath(R"(C:\FOO)"), upper);
}

TEST_F(PathResolverTest, FoldsLettersBeyondAscii)
{
    const auto file1 = file("prefix/drive_c/\xC3\x9C" "ber/\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87.txt"); // Über/Ключ.txt
    const PathResolver resolver(m_machine);
    // The same letters in other case fold onto the stored names, so folding reaches past ASCII.
    EXPECT_EQ(resolver.toHostPath("C:\\\xC3\xBC" "BER\\\xD0\xBA\xD0\xBB\xD0\xAE\xD1\x87.TXT"), file1);
}

TEST_F(PathResolverTest, MissingComponentsAreAppendedAsWritten)
{
    file("prefix/drive_c/windows/win.ini");
    const PathResolver resolver(m_machine);
    // After the first missing name the rest is joined as written: windows is found, while New
    // Folder and the rest keep their spelling.
    EXPECT_EQ(resolver.toHostPath(R"(C:\WINDOWS\New Folder\Sub\file.TXT)"),
              driveC() / "windows" / "New Folder" / "Sub" / "file.TXT");
    // A file in the middle of a path ends the resolution as well.
    EXPECT_EQ(resolver.toHostPath(R"(C:\Windows\Win.ini\X)"), driveC() / "windows" / "win.ini" / "X");
}

TEST_F(PathResolverTest, DotDotNeverLeavesTheDrive)
{
    file("prefix/secret.txt");
    file("prefix/drive_c/windows/win.ini");
    const PathResolver resolver(m_machine);
    // .. stops at drive_c: C:\..\secret.txt gives drive_c/secret.txt, not the prefix's file, and
    // three .. from windows still leave dosdevices under drive_c.
    EXPECT_EQ(resolver.toHostPath(R"(C:\..\secret.txt)"), driveC() / "secret.txt");
    EXPECT_EQ(resolver.toHostPath(R"(C:\windows\..\..\..\dosdevices)"), driveC() / "dosdevices");
    EXPECT_EQ(resolver.toHostPath(R"(C:\x\..\windows\.\WIN.INI)"), driveC() / "windows" / "win.ini");
    EXPECT_EQ(resolver.toHostPath(R"(C:\..)"), driveC());
}

TEST_F(PathResolverTest, DriveLettersFollowTheirLinks)
{
    const auto onD = file("drive_d/Data/a.txt");
    const auto onZ = file("host/etc/hosts");
    // d: climbs two levels from dosdevices to the scratch drive_d, z: has an absolute target, and
    // e: points at nothing.
    link('d', "../../drive_d");
    link('z', m_scratch.path() / "host");
    link('e', "../nowhere");
    const PathResolver resolver(m_machine);

    EXPECT_EQ(resolver.toHostPath(R"(D:\data\A.TXT)"), onD);
    EXPECT_EQ(resolver.toHostPath(R"(z:\ETC\hosts)"), onZ);
    EXPECT_EQ(resolver.toHostPath("C:"), driveC());
    EXPECT_EQ(resolver.driveRoot('Z'), m_scratch.path() / "host");
    EXPECT_FALSE(resolver.toHostPath(R"(E:\x)").has_value()) << "a dangling link";
    EXPECT_FALSE(resolver.driveRoot('e').has_value());
    EXPECT_FALSE(resolver.toHostPath(R"(F:\x)").has_value()) << "no link";
    // A UNC path, or one with no drive letter, has no host path.
    EXPECT_FALSE(resolver.toHostPath(R"(\\server\share\a.txt)").has_value());
    EXPECT_FALSE(resolver.toHostPath(R"(data\a.txt)").has_value());
}

TEST_F(PathResolverTest, FollowsLinksInsideADriveLikeTheHost)
{
    const auto note = file("home/Desktop/Note.txt");
    std::filesystem::create_directories(driveC() / "users" / "root");
    std::filesystem::create_directory_symlink(m_scratch.path() / "home" / "Desktop",
                                              driveC() / "users" / "root" / "Desktop");
    const PathResolver resolver(m_machine);
    // The link inside C: leads out of the machine; the result keeps the link's name, not its
    // target's, yet is the same file.
    EXPECT_EQ(resolver.toHostPath(R"(C:\Users\ROOT\desktop\note.TXT)"),
              driveC() / "users" / "root" / "Desktop" / "Note.txt");
    EXPECT_TRUE(std::filesystem::equivalent(*resolver.toHostPath(R"(C:\users\root\Desktop\Note.txt)"), note));
}

TEST_F(PathResolverTest, SeesFilesAddedAfterAFolderWasListed)
{
    std::filesystem::create_directories(driveC() / "windows");
    ageFolder(driveC() / "windows");
    const PathResolver resolver(m_machine);
    // The first lookup lists the aged, empty windows folder; the later ones show that a file
    // added, then removed, is still seen despite any cached listing.
    EXPECT_EQ(resolver.toHostPath(R"(C:\windows\NEW.TXT)"), driveC() / "windows" / "NEW.TXT");

    const auto added = file("prefix/drive_c/windows/New.txt");
    EXPECT_EQ(resolver.toHostPath(R"(C:\windows\NEW.TXT)"), added);
    std::filesystem::remove(added);
    EXPECT_EQ(resolver.toHostPath(R"(C:\windows\NEW.TXT)"), driveC() / "windows" / "NEW.TXT");
}

TEST_F(PathResolverTest, NamesHostPathsThroughTheClosestDrive)
{
    file("prefix/drive_c/windows/system32/ole32.dll");
    file("elsewhere/a.txt");
    link('z', "/");
    const PathResolver resolver(m_machine);

    // z: is the host root, yet a file under drive_c is named through C:, the drive closer to it.
    EXPECT_EQ(resolver.toWindowsPath(driveC() / "windows" / "system32" / "ole32.dll"),
              R"(C:\windows\system32\ole32.dll)");
    EXPECT_EQ(resolver.toWindowsPath(driveC()), R"(C:\)");
    EXPECT_EQ(resolver.toWindowsPath(driveC() / "windows" / ""), R"(C:\windows)");
    // .. in the host path is reduced first, so it still lands in drive_c.
    EXPECT_EQ(resolver.toWindowsPath(m_machine / "dosdevices" / ".." / "drive_c" / "x"), R"(C:\x)");
    // The expected name is Z: plus the absolute host path with each / turned into \, and it
    // resolves back to the same file.
    std::string expected = "Z:" + (m_scratch.path() / "elsewhere" / "a.txt").string();
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(resolver.toWindowsPath(m_scratch.path() / "elsewhere" / "a.txt"), expected);
    EXPECT_EQ(resolver.toHostPath(expected), m_scratch.path() / "elsewhere" / "a.txt");
}

TEST_F(PathResolverTest, HostPathsOutsideEveryDriveHaveNoWindowsName)
{
    file("elsewhere/a.txt");
    file("prefix/drive_c/back\\slash.txt");
    const PathResolver resolver(m_machine);
    EXPECT_FALSE(resolver.toWindowsPath(m_scratch.path() / "elsewhere" / "a.txt").has_value());
    // A backslash in a host name has no Windows form, and drive_cc is no child of drive_c though
    // its text starts the same.
    EXPECT_FALSE(resolver.toWindowsPath(driveC() / "back\\slash.txt").has_value());
    EXPECT_FALSE(resolver.toWindowsPath(m_machine / "drive_cc").has_value()) << "a longer name is no child";
}

// Inside a steady view paths resolve through the folders' listings alone: every rule above must
// come out the same.
TEST_F(PathResolverTest, ASteadyViewResolvesByTheSameRules)
{
    file("prefix/drive_c/Foo");
    file("prefix/drive_c/foo");
    file("prefix/drive_c/windows/system32/Ole32.dll");
    file("prefix/drive_c/windows/win.ini");
    file("prefix/drive_c/\xC3\x9C" "ber/\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87.txt");
    file("drive_d/Data/a.txt");
    link('d', "../../drive_d");
    link('e', "../nowhere");
    const char* const paths[] = {
        R"(C:\foo)", R"(C:\Foo)", R"(C:\FOO)", R"(c:\WINDOWS\System32\OLE32.DLL)", "C:/Windows//WIN.INI",
        "C:\\\xC3\xBC" "BER\\\xD0\xBA\xD0\xBB\xD0\xAE\xD1\x87.TXT", R"(C:\WINDOWS\New Folder\Sub\file.TXT)",
        R"(C:\Windows\Win.ini\X)", R"(C:\x\..\windows\.\WIN.INI)", R"(C:\..)", R"(D:\data\A.TXT)", R"(E:\x)",
        R"(F:\x)", R"(C:\Gone\Deeper\x.dll)",
    };
    // plain never enters a view and viewed stays inside one for the whole loop, so each path,
    // including missing, dangling and absent drives, is compared across both.
    const PathResolver plain(m_machine);
    const PathResolver viewed(m_machine);
    const PathResolver::SteadyView view(viewed);
    for (const char* path : paths) {
        EXPECT_EQ(viewed.toHostPath(path), plain.toHostPath(path)) << path;
        EXPECT_EQ(viewed.findExisting(path), plain.findExisting(path)) << path;
    }
}

// A view sees each folder as it was at the view's first look at it, even one changed a moment
// before (whose time stamp cannot be trusted); the next view sees the change.
TEST_F(PathResolverTest, AViewSeesAFolderAsItFirstLookedAndTheNextViewSeesChanges)
{
    std::filesystem::create_directories(driveC() / "aged");
    std::filesystem::create_directories(driveC() / "fresh");
    ageFolder(driveC() / "aged");
    const PathResolver resolver(m_machine);
    for (const char* folder : {"aged", "fresh"}) {
        const std::string path = std::string("C:\\") + folder + "\\New.txt";
        {
            const PathResolver::SteadyView view(resolver);
            // In a view, the folder's first listing holds after new.txt appears, for the aged
            // folder and the fresh one alike; the lookup after the view sees it.
            EXPECT_FALSE(resolver.findExisting(path)) << folder;
            file(std::string("prefix/drive_c/") + folder + "/new.txt");
            EXPECT_FALSE(resolver.findExisting(path)) << folder << ": the view keeps its first look";
        }
        const std::filesystem::path added = driveC() / folder / "new.txt";
        EXPECT_EQ(resolver.findExisting(path), added) << folder;
        {
            const PathResolver::SteadyView view(resolver);
            EXPECT_EQ(resolver.findExisting(path), added) << folder;
            // Removed inside a view that already saw the file, so only lookups after the view show
            // it gone, in a new view as well.
            std::filesystem::remove(added);
        }
        EXPECT_FALSE(resolver.findExisting(path)) << folder;
        const PathResolver::SteadyView view(resolver);
        EXPECT_FALSE(resolver.findExisting(path)) << folder;
    }
}

// A view given a lifetime looks again once it has lasted that long, when a view opens inside it
// (each check of a run that writes) and when its number is asked: a lifetime of nothing sees a
// change at once, a long one keeps its first look.
TEST_F(PathResolverTest, AViewWithALifetimeLooksAgainOnceItHasLasted)
{
    using namespace std::chrono_literals;
    const struct {
        std::chrono::nanoseconds lifetime;
        bool changeSeen;
    } cases[] = {{0ns, true}, {1h, false}};
    for (const auto& c : cases) {
        const std::filesystem::path folder = driveC() / "aged";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ageFolder(folder);
        const PathResolver resolver(m_machine);
        // run is the outer view with the case's lifetime; check opens inside it, which is when an
        // expired run looks again, and only then does currentSteadyView change.
        const PathResolver::SteadyView run(resolver, c.lifetime);
        const auto firstView = resolver.currentSteadyView();
        EXPECT_FALSE(resolver.findExisting(R"(C:\aged\New.txt)"));
        file("prefix/drive_c/aged/new.txt");
        {
            const PathResolver::SteadyView check(resolver);
            EXPECT_EQ(resolver.findExisting(R"(C:\aged\New.txt)").has_value(), c.changeSeen) << c.lifetime.count();
        }
        EXPECT_EQ(resolver.currentSteadyView() != firstView, c.changeSeen) << c.lifetime.count();
    }
}
