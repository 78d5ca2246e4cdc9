/*
 * Tests splitWindowsPath, which accepts only rooted drive-letter paths and gives the letter in
 * lower case with the cleaned components. Either slash separates components and repeated
 * separators are dropped. A . vanishes, and a .. removes the previous component but never climbs
 * above the root. Trailing dots and spaces are trimmed from the last component only.
 */
#include "platform/machine/WindowsPath.h"

#include <gtest/gtest.h>

using namespace kestrova::platform;

TEST(WindowsPath, SplitsDrivePathsIntoNormalisedComponents)
{
    struct Case {
        std::string_view path;
        char letter;
        std::vector<std::string> components;
    };
    const Case cases[] = {
        {R"(C:\windows\system32\ole32.dll)", 'c', {"windows", "system32", "ole32.dll"}},
        {"c:/Program Files/App/app.exe", 'c', {"Program Files", "App", "app.exe"}},
        {R"(D:\\a//b\/c\)", 'd', {"a", "b", "c"}},
        {"Z:", 'z', {}},
        {R"(Z:\)", 'z', {}},
        {R"(C:\a\.\b\..\c)", 'c', {"a", "c"}},
        {R"(C:\..\..\windows)", 'c', {"windows"}},
        {R"(C:\a\b\..\..\..\..)", 'c', {}},
        {R"(C:\Apps\app.exe )", 'c', {"Apps", "app.exe"}},
        {R"(C:\Apps\app.exe. .)", 'c', {"Apps", "app.exe"}},
        {R"(C:\Apps\...)", 'c', {"Apps"}},
        {R"(C:\dir. \x)", 'c', {"dir. ", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto parts = splitWindowsPath(c.path);
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(parts->driveLetter, c.letter);
        EXPECT_EQ(parts->components, c.components);
    }
}

TEST(WindowsPath, RefusesEverythingButAbsoluteDrivePaths)
{
    const std::string_view refused[] = {
        R"(\\server\share\a.exe)", R"(//server/share)", R"(\\?\C:\windows)", R"(\windows\win.ini)",
        "windows\\win.ini", "C:windows", "1:\\x", R"(\:\)", "", "C", std::string_view("C:\\a\0b", 6),
    };
    for (const auto path : refused)
        EXPECT_FALSE(splitWindowsPath(path).has_value()) << path;
}
