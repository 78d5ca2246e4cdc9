/*
 * Pins down the text the snapshot produces for registry changes. shownData and typeName cover
 * single values, and registrySectionLines covers the report sections. changeFileText and
 * changeFileBytes cover the undo and redo .reg files. sampleChanges supplies one set of added,
 * deleted and changed keys and values that the section and change-file tests all read, so their
 * expectations must be edited together.
 */
#include "snapshot/RegistryReport.h"

#include "RegistryFixture.h"
#include "platform/TextEncoding.h"
#include "snapshot/RegistryChangeFiles.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::platform;
using namespace kestrova::snapshot;
using namespace kestrova::snapshot::testing;

namespace {

TEST(RegistryReportTest, DataIsShownAsTheRegistryEditorShowsIt)
{
    // Both long values exceed kShownDataLength, so the cases can check where the cut falls and
    // that " ..." follows it.
    const std::string longText(200, 'x');
    std::vector<std::uint8_t> longBinary(100, 0xab);
    struct Case {
        RegValueData value;
        std::string shown;
    };
    // Each case pairs raw value bytes with the expected display. Strings lose their terminator and
    // show CR and LF as escapes, and multi-strings are joined by spaces. DWORD and QWORD show as
    // padded hex followed by the decimal in brackets. A DWORD of the wrong size, binary data and
    // other types fall back to spaced hex bytes. Empty binary data gets a note, while an empty
    // string shows as nothing.
    const std::vector<Case> cases{
        {{REG_SZ, utf16z(u"C:\\Program Files\\App")}, "C:\\Program Files\\App"},
        {{REG_SZ, utf16z(u"two\r\nlines")}, "two\\r\\nlines"},
        {{REG_SZ, {}}, ""},
        {{REG_EXPAND_SZ, utf16z(u"%SystemRoot%\\x.dll")}, "%SystemRoot%\\x.dll"},
        {{REG_MULTI_SZ, utf16z(std::u16string_view(u"one\0two\0", 8))}, "one two"},
        {{REG_DWORD, bytes({0x2a, 0, 0, 0})}, "0x0000002a (42)"},
        {{REG_DWORD, bytes({0xff, 0xff, 0xff, 0xff})}, "0xffffffff (4294967295)"},
        {{REG_DWORD, bytes({1, 2})}, "01 02"},
        {{REG_QWORD, bytes({1, 0, 0, 0, 1, 0, 0, 0})}, "0x0000000100000001 (4294967297)"},
        {{REG_BINARY, bytes({0, 0x0a, 0xff})}, "00 0a ff"},
        {{REG_BINARY, {}}, "(zero-length binary value)"},
        {{REG_NONE, bytes({7})}, "07"},
        {{REG_SZ, utf16z(toUtf16(longText))}, longText.substr(0, kShownDataLength) + " ..."},
        {{REG_BINARY, longBinary},
         [] {
             std::string out;
             // The expected text is the first kShownDataLength / 3 + 1 byte groups, each "ab" with
             // single spaces between them, followed by " ...".
             for (std::size_t i = 0; i < kShownDataLength / 3 + 1; ++i)
                 out += i ? " ab" : "ab";
             return out + " ...";
         }()},
    };
    for (const Case& shown : cases) {
        SCOPED_TRACE(shown.shown);
        EXPECT_EQ(shownData(shown.value), shown.shown);
    }
    // A cut never splits a character.
    const std::string wide = shownData({REG_SZ, utf16z(toUtf16(std::string(kShownDataLength - 1, 'x') + "\xc3\xa9"))});
    EXPECT_EQ(wide, std::string(kShownDataLength - 1, 'x') + " ...");
    EXPECT_EQ(typeName(REG_EXPAND_SZ), "REG_EXPAND_SZ");
    // A type with no known name is shown as REG_ followed by its number in hex.
    EXPECT_EQ(typeName(0x100000), "REG_0x100000");
}

// App has two plain added subkeys and one link, Old and its child are deleted, and Kept gains a
// value, loses its default value and has Size changed from 1 to 2. Every change kind therefore
// appears at least once.
RegistryChanges sampleChanges()
{
    RegistryChanges changes;
    const std::string app = "HKEY_LOCAL_MACHINE\\Software\\App";
    // The second field marks whether the key is a link.
    changes.keysAdded = {{app, false}, {app + "\\Sub", false}, {app + "\\Link", true}};
    changes.keysDeleted = {{"HKEY_CURRENT_USER\\Old", false}, {"HKEY_CURRENT_USER\\Old\\Deeper", false}};
    // Value entries hold key, name, old data and new data. An added value has no old data, and a
    // deleted value has no new data.
    changes.valuesAdded = {
        {app, "Path", std::nullopt, RegValueData{REG_SZ, utf16z(u"C:\\App")}},
        {"HKEY_CURRENT_USER\\Kept", "Say \"hi\"", std::nullopt, RegValueData{REG_DWORD, bytes({1, 0, 0, 0})}}};
    changes.valuesDeleted = {
        {"HKEY_CURRENT_USER\\Old\\Deeper", "", RegValueData{REG_BINARY, bytes({0xab})}, std::nullopt},
        {"HKEY_CURRENT_USER\\Kept", "", RegValueData{REG_SZ, utf16z(u"default")}, std::nullopt}};
    changes.valuesChanged = {{"HKEY_CURRENT_USER\\Kept", "Size", RegValueData{REG_DWORD, bytes({1, 0, 0, 0})},
                              RegValueData{REG_DWORD, bytes({2, 0, 0, 0})}}};
    return changes;
}

TEST(RegistryReportTest, SectionsListKeysThenValuesWithOldAndNewData)
{
    std::string text;
    registrySectionLines(sampleChanges(), [&](std::string_view line) { text.append(line).append("\n"); });
    // Each non-empty section opens with an empty line and a >>>>>>> heading, and lists entries in
    // the order given. An empty value name shows as (Default), and other names are quoted as given
    // without escaping. A changed value gets indented "was" and "now" lines.
    EXPECT_EQ(text, "\n"
                    ">>>>>>>Registry keys that have been added\n"
                    "HKEY_LOCAL_MACHINE\\Software\\App\n"
                    "HKEY_LOCAL_MACHINE\\Software\\App\\Sub\n"
                    "HKEY_LOCAL_MACHINE\\Software\\App\\Link (link)\n"
                    "\n"
                    ">>>>>>>Registry keys that have been deleted\n"
                    "HKEY_CURRENT_USER\\Old\n"
                    "HKEY_CURRENT_USER\\Old\\Deeper\n"
                    "\n"
                    ">>>>>>>Registry values that have been added\n"
                    "HKEY_LOCAL_MACHINE\\Software\\App  \"Path\"  REG_SZ  C:\\App\n"
                    "HKEY_CURRENT_USER\\Kept  \"Say \"hi\"\"  REG_DWORD  0x00000001 (1)\n"
                    "\n"
                    ">>>>>>>Registry values that have been deleted\n"
                    "HKEY_CURRENT_USER\\Old\\Deeper  (Default)  REG_BINARY  ab\n"
                    "HKEY_CURRENT_USER\\Kept  (Default)  REG_SZ  default\n"
                    "\n"
                    ">>>>>>>Registry values that have been changed\n"
                    "HKEY_CURRENT_USER\\Kept  \"Size\"\n"
                    "    was:  REG_DWORD  0x00000001 (1)\n"
                    "    now:  REG_DWORD  0x00000002 (2)\n");

    std::string none;
    // With no changes, nothing at all is written, not even headings.
    registrySectionLines({}, [&](std::string_view line) { none.append(line).append("\n"); });
    EXPECT_EQ(none, "");
}

TEST(RegistryChangeFilesTest, UndoRemovesWhatCameRestoresWhatWentAndLeavesLinksAlone)
{
    // The undo file starts with the .reg header, ends every line with CRLF and closes each key
    // block with an empty line. Deleted keys are recreated with their old values, changed values
    // get their old data back, and added values are removed with =-. Quotes inside value names are
    // escaped with a backslash, unlike in the report.
    const auto undo = changeFileText(sampleChanges(), ChangeDirection::Undo);
    ASSERT_TRUE(undo);
    // App holds the link: it stays, emptied; its subkey without a link goes whole.
    EXPECT_EQ(*undo,
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[-HKEY_LOCAL_MACHINE\\Software\\App\\Sub]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Old]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Old\\Deeper]\r\n@=hex:ab\r\n\r\n"
              "[HKEY_CURRENT_USER\\Kept]\r\n@=\"default\"\r\n\"Size\"=dword:00000001\r\n\"Say \\\"hi\\\"\"=-\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\App]\r\n\"Path\"=-\r\n\r\n");

    // Without the link the key goes whole, its values with it.
    RegistryChanges withoutLink = sampleChanges();
    // Drops Link, the last added key, so App no longer holds a link.
    withoutLink.keysAdded.pop_back();
    const auto whole = changeFileText(withoutLink, ChangeDirection::Undo);
    ASSERT_TRUE(whole);
    // Only the text before the first recreated key is compared. It must be a single deletion of
    // App, which also covers Sub, with no separate removal of Path.
    EXPECT_EQ(whole->substr(0, whole->find("[HKEY_CURRENT_USER\\Old]")),
              "Windows Registry Editor Version 5.00\r\n\r\n[-HKEY_LOCAL_MACHINE\\Software\\App]\r\n\r\n");
    EXPECT_EQ(whole->find("\"Path\""), std::string::npos);
}

TEST(RegistryChangeFilesTest, RedoRemovesWhatWentAndWritesWhatCame)
{
    const auto redo = changeFileText(sampleChanges(), ChangeDirection::Redo);
    ASSERT_TRUE(redo);
    // Redo deletes only the topmost deleted key, since its subkey goes with it, and writes added
    // keys with their new values. Sub is created with no values, and Kept's values are set to
    // their new data or removed with =-. The link key is left out, and backslashes in string data
    // are doubled.
    EXPECT_EQ(
        *redo,
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[-HKEY_CURRENT_USER\\Old]\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\App]\r\n\"Path\"=\"C:\\\\App\"\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\App\\Sub]\r\n\r\n"
        "[HKEY_CURRENT_USER\\Kept]\r\n@=-\r\n\"Size\"=dword:00000002\r\n\"Say \\\"hi\\\"\"=dword:00000001\r\n\r\n");
}

TEST(RegistryChangeFilesTest, AKeyNameWithALineBreakIsRefused)
{
    RegistryChanges changes;
    // A key name containing a line break makes both directions return an error instead of text,
    // and the error's description mentions the line break.
    changes.keysAdded = {{"HKEY_CURRENT_USER\\Bad\nName", false}};
    for (const ChangeDirection direction : {ChangeDirection::Undo, ChangeDirection::Redo}) {
        const auto text = changeFileText(changes, direction);
        ASSERT_FALSE(text);
        EXPECT_NE(text.error().describe().find("line break"), std::string::npos);
    }
}

TEST(RegistryChangeFilesTest, TheFileIsUtf16WithAByteOrderMark)
{
    // The UTF-8 text is written as UTF-16LE after the two-byte FF FE order mark, so each ASCII
    // character becomes its byte followed by a zero.
    const std::string bytes = changeFileBytes("[HKEY_CURRENT_USER\\\xc3\x84]\r\n");
    const std::string expected("\xff\xfe[\0H\0", 6);
    EXPECT_EQ(bytes.substr(0, 6), expected);
    // The size is the mark plus two bytes per character. The non-ASCII character at the end
    // therefore takes one 16-bit unit, the same as the ASCII letter in the comparison string.
    EXPECT_EQ(bytes.size(), 2 + 2 * std::string_view("[HKEY_CURRENT_USER\\X]\r\n").size());
    // The last eight bytes are the final character and "]\r\n", each as a little-endian 16-bit
    // unit.
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("\xc4\0]\0\r\0\n\0", 8));
}

} // namespace
