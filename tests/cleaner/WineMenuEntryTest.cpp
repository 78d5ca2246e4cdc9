/*
 * Checks how a Wine-made desktop menu entry is read into its prefix, target kind, target, icon and
 * MIME types, and how an Exec line is split into words. Each test passes entry text to
 * readWineMenuEntry together with kHome. The text is either a recorded file or one built by
 * entryWithExec. Exec lines that do not start Wine, and Exec keys outside the [Desktop Entry]
 * group, give no entry.
 */
#include "cleaner/WineMenuEntry.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace kestrova::cleaner;

namespace {

// Home folder passed to every read. When the Exec line sets no WINEPREFIX, the expected prefix is
// kHome / ".wine", as the wine-development case shows.
const std::filesystem::path kHome = "/home/user";

// Builds a minimal [Desktop Entry] group around the given Exec line. `more` is appended after the
// Exec line, so callers can add keys such as MimeType.
std::string entryWithExec(const std::string& exec, const std::string& more = "")
{
    return "[Desktop Entry]\nType=Application\nName=Tool\nExec=" + exec + "\n" + more;
}

} // namespace

// The Start-menu entry that Wine's menu builder wrote for a real installer's shortcut: the Exec
// line doubles every backslash of the Windows path and escapes its blanks.
TEST(WineMenuEntry, ReadsTheEntryWinesMenuBuilderWrote)
{
    const auto file = kestrova::testing::readFile(std::filesystem::path(KESTROVA_TEST_DATA) /
                                                  "menu-entries/start-menu-shortcut.desktop");
    const auto entry = readWineMenuEntry(file, kHome);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->prefix, "/home/user/.wine-gone");
    EXPECT_EQ(entry->kind, MenuTargetKind::WindowsPath);
    EXPECT_EQ(entry->target,
              R"(C:\users\root\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Gone Tool\Gone Tool.lnk)");
    EXPECT_EQ(entry->icon, "5DBA_gonetool.0");
}

TEST(WineMenuEntry, ReadsEveryFormOfWinesExecLine)
{
    struct Case {
        std::string exec;
        std::filesystem::path prefix;
        MenuTargetKind kind;
        std::string target;
    };
    // The six forms are: wine with a Windows path; start /ProgIDOpen, which gives a ProgId; start
    // /unix, which gives a host path; start.exe /Unix through a full wine64 path; wine-development
    // with no env, whose /d and /b options are skipped; and an extra env variable with a quoted
    // path and a trailing argument.
    const Case cases[] = {
        {R"(env WINEPREFIX="/p/x" wine C:\\\\Program\\ Files\\\\T\\\\t.exe )", "/p/x", MenuTargetKind::WindowsPath,
         R"(C:\Program Files\T\t.exe)"},
        {R"(env WINEPREFIX="/p/x" wine start /ProgIDOpen GoneTool.Document %f)", "/p/x", MenuTargetKind::ProgId,
         "GoneTool.Document"},
        {R"(env WINEPREFIX="/home/user/my games/pfx" wine start /unix /home/user/my\\ games/pfx/drive_c/t.lnk)",
         "/home/user/my games/pfx", MenuTargetKind::HostPath, "/home/user/my games/pfx/drive_c/t.lnk"},
        {R"(env WINEPREFIX="/p/x" /usr/bin/wine64 C:\\\\windows\\\\command\\\\start.exe /Unix "/p/x/a b.lnk" %U)",
         "/p/x", MenuTargetKind::HostPath, "/p/x/a b.lnk"},
        {R"(wine-development start /d C:\\\\t /b C:\\\\t\\\\t.exe %U)", kHome / ".wine", MenuTargetKind::WindowsPath,
         R"(C:\t\t.exe)"},
        {R"(env WINEDEBUG=-all WINEPREFIX="/p/y" wine-staging "C:\\\\Program Files\\\\T\\\\t.exe" --start)", "/p/y",
         MenuTargetKind::WindowsPath, R"(C:\Program Files\T\t.exe)"},
    };
    for (const auto& c : cases) {
        // Every case carries the same MimeType line. Its trailing semicolon adds no empty element,
        // so exactly two types are expected.
        const auto entry = readWineMenuEntry(entryWithExec(c.exec, "MimeType=application/x-a;text/x-b;\n"), kHome);
        ASSERT_TRUE(entry.has_value()) << c.exec;
        EXPECT_EQ(entry->prefix, c.prefix) << c.exec;
        EXPECT_EQ(entry->kind, c.kind) << c.exec;
        EXPECT_EQ(entry->target, c.target) << c.exec;
        EXPECT_EQ(entry->mimeTypes, (std::vector<std::string>{"application/x-a", "text/x-b"})) << c.exec;
    }
}

// Entries of other programs are never taken for Wine's, whatever else they hold.
TEST(WineMenuEntry, EntriesThatDoNotStartWineAreNotRead)
{
    // The lines are: another program; a name that only begins with "wine"; a path containing
    // "winery"; wine inside `sh -c`; wine with no target; an unclosed WINEPREFIX quote; and an
    // empty Exec.
    const std::string notWine[] = {
        "firefox %u",
        R"(env WINEPREFIX="/p/x" winecfg-helper C:\\\\t.exe)",
        R"(env WINEPREFIX="/p/x" /opt/winery/bin/run C:\\\\t.exe)",
        R"(sh -c "wine C:\\\\t.exe")",
        R"(env WINEPREFIX="/p/x" wine)",
        R"(env WINEPREFIX="/p/x wine C:\\\\t.exe)",
        "",
    };
    for (const auto& exec : notWine)
        EXPECT_FALSE(readWineMenuEntry(entryWithExec(exec), kHome).has_value()) << exec;
    EXPECT_FALSE(readWineMenuEntry("[Desktop Action New]\nExec=wine C:\\\\t.exe\n", kHome).has_value());
}

TEST(WineMenuEntry, SplitsExecLinesByTheDesktopQuotingRules)
{
    using Words = std::vector<std::string>;
    EXPECT_EQ(splitExecLine(R"(a "b c" 'd "e' f\ g "h\"i\\j\$k")"), (Words{"a", "b c", "d \"e", "f g", R"(h"i\j$k)"}));
    EXPECT_EQ(splitExecLine("  a\t\tb  "), (Words{"a", "b"}));
    // An unclosed double or single quote gives no result at all, not a partial list of words.
    EXPECT_FALSE(splitExecLine(R"(a "b)").has_value());
    EXPECT_FALSE(splitExecLine("a 'b").has_value());
}
