#include "platform/machine/RegularFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kestrova::platform;
using namespace kestrova::testing;
namespace fs = std::filesystem;

// Names that lead to something that is not a file are refused at once, with what they are: a
// pipe would block the reader for ever, a device would never end.
TEST(RegularFile, NamesThatLeadToAnythingButAFileAreRefusedAtOnce)
{
    TempFolder folder;
    const fs::path pipe = folder.path() / "import.reg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        fs::path file;
        const char* said;
    } cases[] = {
        {pipe, "a pipe"},
        {"/dev/zero", "a device"},
        {"/dev/urandom", "a device"},
        {folder.path(), "a folder"},
    };
    for (const auto& refused : cases) {
        const auto bytes = readRegularFile(refused.file, kMaxRegFileBytes, "shown.reg");
        ASSERT_FALSE(bytes) << refused.file;
        EXPECT_NE(bytes.error().message.find(refused.said), std::string::npos) << bytes.error().describe();
        EXPECT_EQ(bytes.error().file, "shown.reg");
    }
}

TEST(RegularFile, AFileIsReadWholeUpToTheLimit)
{
    TempFolder folder;
    const std::string content(70'000, 'r'); // more than one piece of reading
    const fs::path file = folder.file("undo.reg", content);

    const auto whole = readRegularFile(file, content.size(), "undo.reg");
    ASSERT_TRUE(whole) << whole.error().describe();
    EXPECT_EQ(*whole, content);

    const auto tooLarge = readRegularFile(file, content.size() - 1, "undo.reg");
    ASSERT_FALSE(tooLarge);
    EXPECT_NE(tooLarge.error().message.find("too large"), std::string::npos) << tooLarge.error().describe();

    bool missing = false;
    EXPECT_FALSE(RegularFile::open(folder.path() / "none.reg", &missing));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(RegularFile::open(folder.path(), &missing));
    EXPECT_FALSE(missing);
}
