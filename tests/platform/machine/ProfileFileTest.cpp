/*
 * Checks the file-level profile calls. Reads answer empty for anything missing, and values are cut
 * to a buffer counted in characters. writeProfileString creates the file, section and key as
 * needed. A write goes through a link to its target, keeps the permission bits and leaves no
 * temporary file; when the entry is refused or the folder is read-only, the file stays as it was.
 */
#include "platform/machine/ProfileFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrova::platform;
using kestrova::testing::TempFolder;

namespace {

mode_t permissionsOf(const std::filesystem::path& file)
{
    struct stat info {};
    ::stat(file.c_str(), &info);
    // Only the permission and special bits, so the file-type bits do not spoil the comparison with
    // 0640.
    return info.st_mode & 07777;
}

} // namespace

TEST(ProfileFile, ReadsNothingFromWhatIsNotThere)
{
    TempFolder scratch;
    const auto ini = scratch.file("a.ini", "[s]\nk=v\n");
    EXPECT_EQ(readProfileString(ini, "s", "k"), "v");
    EXPECT_EQ(readProfileString(ini, "s", "missing"), "");
    EXPECT_EQ(readProfileString(ini, "missing", "k"), "");
    EXPECT_EQ(readProfileString(scratch.path() / "missing.ini", "s", "k"), "");
    EXPECT_EQ(readProfileString(scratch.path(), "s", "k"), "") << "a folder";
    EXPECT_TRUE(readProfileSectionKeys(scratch.path() / "missing.ini", "s").empty());
}

TEST(ProfileFile, CutsLongValuesToTheBuffer)
{
    TempFolder scratch;
    const std::string longValue(300, 'x');
    std::string euroText;
    for (int i = 0; i < 300; ++i)
        euroText += "\xE2\x82\xAC";
    const auto ini = scratch.file("a.ini", "[s]\nlong=" + longValue + "\nexact=" + std::string(254, 'y') +
                                                "\neuro=" + euroText + "\n");
    // 300 x come back as 254 and exactly 254 come back whole, so one place of each buffer stays
    // unfilled: the default gives 254, 10 gives 9 and 1 gives nothing.
    EXPECT_EQ(readProfileString(ini, "s", "long"), std::string(254, 'x'));
    EXPECT_EQ(readProfileString(ini, "s", "exact"), std::string(254, 'y'));
    EXPECT_EQ(readProfileString(ini, "s", "long", 10), std::string(9, 'x'));
    EXPECT_EQ(readProfileString(ini, "s", "long", 1), "");
    // 300 three-byte characters come back as 254 of them, 762 bytes, so the cut counts characters
    // and never splits one.
    EXPECT_EQ(readProfileString(ini, "s", "euro").size(), 254u * 3) << "whole characters";
}

TEST(ProfileFile, CreatesTheFileSectionAndKey)
{
    TempFolder scratch;
    const auto ini = scratch.path() / "new.ini";
    ASSERT_TRUE(writeProfileString(ini, "Main", "First", "1").ok());
    ASSERT_TRUE(writeProfileString(ini, "Main", "Second", "two words").ok());
    ASSERT_TRUE(writeProfileString(ini, "Other", "Third", "3").ok());
    ASSERT_TRUE(writeProfileString(ini, "main", "FIRST", "one").ok());
    // A new file gets CRLF endings and a blank line between sections, and main/FIRST replaced
    // First's value in place, keeping its spelling.
    EXPECT_EQ(scratch.read("new.ini"), "[Main]\r\nFirst=one\r\nSecond=two words\r\n\r\n[Other]\r\nThird=3\r\n");
    EXPECT_EQ(readProfileSectionKeys(ini, "MAIN"), (std::vector<std::string>{"First", "Second"}));
    const auto entries = std::distance(std::filesystem::directory_iterator(scratch.path()), {});
    EXPECT_EQ(entries, 1) << "no temporary file is left";
}

TEST(ProfileFile, KeepsTheFilesPermissionsAndLinks)
{
    TempFolder scratch;
    const auto ini = scratch.file("real/desktop.ini", "[.ShellClassInfo]\nIconFile=a.ico\n");
    std::filesystem::permissions(ini, std::filesystem::perms(0640));
    const auto link = scratch.path() / "link.ini";
    std::filesystem::create_symlink("real/desktop.ini", link);

    // The key is added at the target with the file's own LF ending, and the link stays a link.
    ASSERT_TRUE(writeProfileString(link, ".ShellClassInfo", "IconIndex", "0").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(permissionsOf(ini), 0640u);
    EXPECT_EQ(scratch.read("real/desktop.ini"), "[.ShellClassInfo]\nIconFile=a.ico\nIconIndex=0\n");
}

TEST(ProfileFile, RefusedOrFailedWritesLeaveTheFileAlone)
{
    TempFolder scratch;
    const auto ini = scratch.file("a.ini", "[s]\nk=v\n");
    const Status refused = writeProfileString(ini, "s", "bad=key", "x");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().file, ini.string());
    EXPECT_EQ(scratch.read("a.ini"), "[s]\nk=v\n");

    EXPECT_FALSE(writeProfileString(scratch.path() / "no folder" / "a.ini", "s", "k", "v").ok());
    EXPECT_FALSE(writeProfileString(scratch.path(), "s", "k", "v").ok()) << "a folder";

    // A read-only folder stops the file from being replaced, and the unchanged text shows that the
    // failed write lost nothing.
    if (::geteuid() != 0) { // the superuser may write anywhere
        std::filesystem::permissions(scratch.path(), std::filesystem::perms(0555));
        const Status failed = writeProfileString(ini, "s", "k", "new");
        std::filesystem::permissions(scratch.path(), std::filesystem::perms(0755));
        EXPECT_FALSE(failed.ok());
        EXPECT_EQ(scratch.read("a.ini"), "[s]\nk=v\n");
    }
}
