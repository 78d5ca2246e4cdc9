/*
 * Tests shellLinkTarget, which reads the local target path out of a shortcut's bytes or out of a
 * shortcut file. It is checked against a shortcut Wine wrote and against copies of it broken in
 * one place each. Every broken or cut-off copy, a missing file and a folder must give no target at
 * all, never a partial path.
 */
#include "platform/machine/ShellLink.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

using kestrova::platform::shellLinkTarget;

namespace {

std::vector<std::uint8_t> wineShortcut()
{
    const auto text = kestrova::testing::readFile(std::filesystem::path(KESTROVA_TEST_DATA) / "shell-links/gone-tool.lnk");
    return {text.begin(), text.end()};
}

// Writes value little-endian, so 0x20 becomes the bytes 20 00 00 00 from at to at + 3.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Where the location information of the shortcut Wine wrote starts: after the header and the
// item list, whose size is the two bytes at 0x4C.
std::size_t linkInfoOf(const std::vector<std::uint8_t>& bytes)
{
    // For example, the bytes 0x10 0x01 at 0x4C give an item list of 0x110 bytes, so the
    // information starts at 0x4C + 2 + 0x110 = 0x15E.
    return 0x4C + 2 + (bytes[0x4C] | (bytes[0x4D] << 8));
}

} // namespace

// The shortcut Wine wrote for a real installer's Start-menu entry.
TEST(ShellLink, ReadsTheLocalTargetOfAShortcutWineWrote)
{
    EXPECT_EQ(shellLinkTarget(wineShortcut()), R"(C:\Program Files\Gone Tool\gonetool.exe)");
    EXPECT_EQ(shellLinkTarget(std::filesystem::path(KESTROVA_TEST_DATA) / "shell-links/gone-tool.lnk"),
              R"(C:\Program Files\Gone Tool\gonetool.exe)");
}

TEST(ShellLink, WhatIsNotAShortcutWithALocalTargetHasNone)
{
    std::vector<std::vector<std::uint8_t>> broken;
    // Each copy breaks the one field its name names; pathPastTheInfo and unterminated overwrite
    // four bytes of the location information with put32.
    auto wrongClass = wineShortcut();
    wrongClass[4] ^= 0xFF;
    broken.push_back(wrongClass);
    auto noLinkInfo = wineShortcut();
    noLinkInfo[0x14] &= static_cast<std::uint8_t>(~0x2);
    broken.push_back(noLinkInfo);
    auto networkOnly = wineShortcut();
    networkOnly[linkInfoOf(networkOnly) + 8] = 0x2;
    broken.push_back(networkOnly);
    auto pathPastTheInfo = wineShortcut();
    put32(pathPastTheInfo, linkInfoOf(pathPastTheInfo) + 16, 0xFFFFFF00);
    broken.push_back(pathPastTheInfo);
    auto unterminated = wineShortcut();
    put32(unterminated, linkInfoOf(unterminated), 0x20);
    broken.push_back(unterminated);
    const auto whole = wineShortcut();
    // Cuts the bytes to nothing, to just the 0x4C bytes before the item list size, and to 20 bytes
    // into the location information.
    for (std::size_t length : {std::size_t{0}, std::size_t{0x4C}, linkInfoOf(whole) + 20})
        broken.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    for (std::size_t i = 0; i < broken.size(); ++i)
        EXPECT_EQ(shellLinkTarget(broken[i]), std::nullopt) << "case " << i;

    const kestrova::testing::TempFolder folder;
    // A missing file and a folder with a shortcut's name have no target either.
    EXPECT_EQ(shellLinkTarget(folder / "missing.lnk"), std::nullopt);
    EXPECT_EQ(shellLinkTarget(folder.folder("a folder.lnk")), std::nullopt);
}
