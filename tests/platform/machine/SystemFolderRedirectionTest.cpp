/*
 * Tests redirectedFor32BitProgram, which rewrites a path inside the given Windows folder's
 * system32 to syswow64, as a 32-bit program would see it. It matches the folder names in any case
 * and keeps the rest of the path as written. The shared folders, and any path outside that one
 * folder, give nullopt, meaning the path is left as it is.
 */
#include "platform/machine/SystemFolderRedirection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

using kestrova::platform::redirectedFor32BitProgram;

namespace {

TEST(SystemFolderRedirectionTest, SendsSystem32ToSyswow64ButForTheSharedFolders)
{
    const struct {
        std::string_view path;
        // nullopt means the path is not redirected.
        std::optional<std::string_view> redirected;
    } cases[] = {
        {R"(C:\windows\system32\x.dll)", R"(C:\windows\syswow64\x.dll)"},
        {R"(c:\WINDOWS\System32\sub\x.dll)", R"(c:\WINDOWS\syswow64\sub\x.dll)"},
        {R"(C:\windows\system32)", R"(C:\windows\syswow64)"},
        {R"(C:\windows\system32\)", R"(C:\windows\syswow64\)"},
        // Shared by both kinds of program: the folder and what lies below it.
        {R"(C:\windows\system32\catroot\a.cat)", std::nullopt},
        {R"(C:\windows\system32\CatRoot2)", std::nullopt},
        {R"(C:\windows\system32\drivers\etc\hosts)", std::nullopt},
        {R"(C:\windows\system32\LogFiles\a.log)", std::nullopt},
        {R"(C:\windows\system32\spool\drivers\x.dll)", std::nullopt},
        // Names that only begin like a shared folder are redirected.
        {R"(C:\windows\system32\catroot3\a)", R"(C:\windows\syswow64\catroot3\a)"},
        {R"(C:\windows\system32\drivers\x.sys)", R"(C:\windows\syswow64\drivers\x.sys)"},
        {R"(C:\windows\system32\spooler.dll)", R"(C:\windows\syswow64\spooler.dll)"},
        // Not the system folder.
        {R"(C:\windows\system32x\a.dll)", std::nullopt},
        {R"(C:\windows\system\a.dll)", std::nullopt},
        {R"(D:\windows\system32\a.dll)", std::nullopt},
        {R"(C:\other\system32\a.dll)", std::nullopt},
        {"x.dll", std::nullopt},
        {"", std::nullopt},
    };
    // The values are compared only when both sides have one, so a wrong has_value is reported
    // without dereferencing an empty optional.
    for (const auto& c : cases) {
        const auto redirected = redirectedFor32BitProgram(c.path, R"(C:\windows)");
        EXPECT_EQ(redirected.has_value(), c.redirected.has_value()) << c.path;
        if (redirected && c.redirected) {
            EXPECT_EQ(*redirected, *c.redirected) << c.path;
        }
    }
    // A Windows folder recorded with its closing backslash reads the same.
    EXPECT_EQ(redirectedFor32BitProgram(R"(C:\windows\system32\x.dll)", R"(C:\windows\)"),
              std::optional<std::string>(R"(C:\windows\syswow64\x.dll)"));
    // With no Windows folder known, nothing is redirected.
    EXPECT_EQ(redirectedFor32BitProgram(R"(C:\windows\system32\x.dll)", ""), std::nullopt);
}

} // namespace
