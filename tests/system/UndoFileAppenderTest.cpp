#include "system/UndoFileAppender.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace kestrova::system;
using namespace kestrova::testing;

// A long run's entries go to the disk while it goes on (a helper syncs every few megabytes); at
// the sync they are all in the file, whole and in order.
TEST(UndoFileAppender, ALongRunsEntriesAreAllInTheFileAtTheSync)
{
    TempFolder folder;
    const auto file = folder.file("KvUndo.reg", "header\r\n\r\n");
    std::string expected = "header\r\n\r\n";
    UndoFileAppender appender;
    for (int i = 0; i < 3000; ++i) {
        const std::string entry = "[HKEY_LOCAL_MACHINE\\Software\\Kv\\" + std::to_string(i) + "]\r\n\"v\"=\"" +
                                  std::string(4000, static_cast<char>('a' + i % 26)) + "\"\r\n\r\n";
        ASSERT_TRUE(appender.append(file, entry));
        expected += entry;
    }
    ASSERT_TRUE(appender.syncAndClose());
    EXPECT_TRUE(readFile(file) == expected) << "the file differs from the entries appended";
}
