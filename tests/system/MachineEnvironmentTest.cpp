#include "system/MachineEnvironment.h"

#include <gtest/gtest.h>

using namespace kestrova::system;

TEST(MachineEnvironment, ExpandsKnownVariablesAnywhereIgnoringCase)
{
    MachineEnvironment environment;
    environment.set("SystemRoot", "C:\\windows");
    environment.set("ProgramFiles", "C:\\Program Files");
    const struct {
        std::string in, out;
    } cases[] = {
        {"%SystemRoot%\\system32\\a.dll", "C:\\windows\\system32\\a.dll"},
        {"%SYSTEMROOT%\\a.dll", "C:\\windows\\a.dll"},
        {"\"%programfiles%\\App\\app.exe\" /s", "\"C:\\Program Files\\App\\app.exe\" /s"},
        {"x;%SystemRoot%;%ProgramFiles%", "x;C:\\windows;C:\\Program Files"},
        {"%Unknown%\\a.dll", "%Unknown%\\a.dll"},
        {"%Unknown%SystemRoot%", "%Unknown%SystemRoot%"},
        {"100%", "100%"},
        {"%%", "%%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(environment.expand(c.in), c.out) << c.in;
}
