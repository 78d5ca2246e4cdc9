/*
 * Checks ProfileText, an INI file held as text. parse keeps its exact bytes, value and keys look
 * names up without regard to case or surrounding spaces, and set changes as few bytes as it can.
 * Edits keep the line endings and encoding, refuse names or values that would break the structure,
 * and later reads see them.
 */
#include "platform/machine/ProfileText.h"

#include <gtest/gtest.h>

using namespace kestrova::platform;

namespace {

std::string edited(std::string_view before, std::string_view section, std::string_view key, std::string_view value)
{
    // Parses, stores one entry and returns the new bytes, failing the test if set refuses.
    ProfileText profile = ProfileText::parse(before);
    const Status stored = profile.set(section, key, value);
    EXPECT_TRUE(stored.ok()) << stored.error().message;
    return profile.bytes();
}

} // namespace

TEST(ProfileText, ReadsValuesByThePlatformsRules)
{
    const ProfileText profile = ProfileText::parse("stray=before any section\r\n"
                                                   "[Settings]\r\n"
                                                   "; Path=commented out\r\n"
                                                   "  Path  =  C:\\Program Files\\App  \r\n"
                                                   "Double=\"quoted value\"\r\n"
                                                   "Single=' spaced '\r\n"
                                                   "Mixed=\"not closed'\r\n"
                                                   "Lonely=\"\r\n"
                                                   "Equals=a=b\r\n"
                                                   "NoValue\r\n"
                                                   "Path=second is ignored\r\n"
                                                   "[ Other ]\n"
                                                   "Path=other\n"
                                                   "[settings]\n"
                                                   "Late=a second section of the same name is not read\n");
    struct Case {
        std::string_view section;
        std::string_view key;
        std::optional<std::string> value;
    };
    // Rows show the rules: lines before any section or starting with ; hold no keys, and values
    // are trimmed and lose one pair of matching quotes. Unmatched or lone quotes stay, the first =
    // splits, a bare key is empty, and only the first of a repeated key or section counts.
    const Case cases[] = {
        {"Settings", "Path", "C:\\Program Files\\App"},
        {"SETTINGS", "path", "C:\\Program Files\\App"},
        {" settings ", " PATH ", "C:\\Program Files\\App"},
        {"Settings", "Double", "quoted value"},
        {"Settings", "Single", " spaced "},
        {"Settings", "Mixed", "\"not closed'"},
        {"Settings", "Lonely", "\""},
        {"Settings", "Equals", "a=b"},
        {"Settings", "NoValue", ""},
        {"Other", "Path", "other"},
        {"Settings", "Late", std::nullopt},
        {"Settings", "; Path", std::nullopt},
        {"Settings", "stray", std::nullopt},
        {"Missing", "Path", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profile.value(c.section, c.key), c.value) << c.section << "/" << c.key;
    // keys gives names as written, in file order, including the repeated Path.
    EXPECT_EQ(profile.keys("settings"),
              (std::vector<std::string>{"Path", "Double", "Single", "Mixed", "Lonely", "Equals", "NoValue", "Path"}));
    EXPECT_TRUE(profile.keys("missing").empty());
}

TEST(ProfileText, UnchangedTextKeepsItsBytes)
{
    const std::string_view texts[] = {
        "", "[a]\r\nk=v\r\n", "[a]\nk=v", "\xEF\xBB\xBF[a]\nk=v\n", "mixed\r\nendings\nhere\r\n\r\n", "\n\n",
        "lone\rcarriage\n",
        std::string_view("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0\xAC\x20\r\0\n\0", 22),
    };
    for (const auto text : texts)
        EXPECT_EQ(ProfileText::parse(text).bytes(), text);
}

TEST(ProfileText, ReplacesAValueInPlaceAndKeepsEveryOtherByte)
{
    // Only the value is replaced: the key's spacing and case, the space after = and the CRLF stay,
    // while the old value's trailing spaces go.
    EXPECT_EQ(edited("; top\r\n[Main]\r\n  MyKey = old value  \r\nNext=1\r\n", "main", "MYKEY", "new"),
              "; top\r\n[Main]\r\n  MyKey = new\r\nNext=1\r\n");
    // An empty value is filled in, and a bare key gains =v.
    EXPECT_EQ(edited("[Main]\nEmpty=\nx=1\n", "Main", "empty", "set"), "[Main]\nEmpty=set\nx=1\n");
    EXPECT_EQ(edited("[Main]\nBare\n", "Main", "bare", "v"), "[Main]\nBare=v\n");
}

TEST(ProfileText, AddsKeysAfterTheSectionsLastKey)
{
    // The new key follows x=1, the section's last key, ahead of the comment and blank line that
    // close section A.
    EXPECT_EQ(edited("[A]\r\nx=1\r\n; trailing note\r\n\r\n[B]\r\ny=2\r\n", "a", "New", "v"),
              "[A]\r\nx=1\r\nNew=v\r\n; trailing note\r\n\r\n[B]\r\ny=2\r\n");
    EXPECT_EQ(edited("[A]\n\n[B]\n", "A", "k", "v"), "[A]\nk=v\n\n[B]\n");
    EXPECT_EQ(edited("[A]\nx=1", "A", "k", "v"), "[A]\nx=1\nk=v\n") << "a last line without ending";
}

TEST(ProfileText, AddsSectionsAtTheEndWithTheFilesLineEnding)
{
    // An empty file gets CRLF; otherwise the file's ending is reused, a blank line precedes the
    // new section unless one is already there, and the key is trimmed.
    EXPECT_EQ(edited("", "Main", "k", "v"), "[Main]\r\nk=v\r\n");
    EXPECT_EQ(edited("[A]\nx=1\n", "B", " k ", "v"), "[A]\nx=1\n\n[B]\nk=v\n");
    EXPECT_EQ(edited("[A]\nx=1\n\n", "B", "k", "v"), "[A]\nx=1\n\n[B]\nk=v\n");
    EXPECT_EQ(edited("[A]\r\nx=1", "B", "k", "v"), "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n");
    // [unclosed is no header, so a real section of that name is appended.
    EXPECT_EQ(edited("[unclosed\nx=1\n", "unclosed", "k", "v"), "[unclosed\nx=1\n\n[unclosed]\nk=v\n");
}

TEST(ProfileText, KeepsTheFilesEncoding)
{
    const std::string utf16(std::string_view("\xFF\xFE[\0a\0]\0\r\0\n\0", 12));
    ProfileText profile = ProfileText::parse(utf16);
    // The UTF-8 value is stored in the file's own encoding and reads back the same, even by names
    // in other case.
    ASSERT_TRUE(profile.set("a", "k", "\xE2\x82\xAC").ok());
    EXPECT_EQ(profile.bytes(), utf16 + std::string(std::string_view("k\0=\0\xAC\x20\r\0\n\0", 10)));
    EXPECT_EQ(ProfileText::parse(profile.bytes()).value("A", "K"), "\xE2\x82\xAC");

    EXPECT_EQ(edited("\xEF\xBB\xBF[a]\n", "a", "k", "v"), "\xEF\xBB\xBF[a]\nk=v\n");
}

TEST(ProfileText, RefusesEntriesThatWouldChangeTheFilesStructure)
{
    struct Case {
        std::string_view section;
        std::string_view key;
        std::string_view value;
    };
    const Case refused[] = {
        {"a=b", "k", "v"},  {"a[b", "k", "v"},   {"a]b", "k", "v"}, {"a\nb", "k", "v"}, {"", "k", "v"},
        {"  ", "k", "v"},   {"s", "k=1", "v"},   {"s", "[k", "v"},  {"s", "k]", "v"},   {"s", "k\r", "v"},
        {"s", "", "v"},     {"s", "; k", "v"},   {"s", "k", "a\nb"}, {"s", "k", "a\rb"},
        {"s", std::string_view("k\0", 2), "v"},
    };
    const std::string text = "[s]\r\nk=old\r\n";
    for (const auto& c : refused) {
        ProfileText profile = ProfileText::parse(text);
        const Status stored = profile.set(c.section, c.key, c.value);
        ASSERT_FALSE(stored.ok()) << c.section << "/" << c.key << "/" << c.value;
        EXPECT_NE(stored.error().message.find("cannot be stored in an INI file"), std::string::npos);
        EXPECT_EQ(profile.bytes(), text) << "nothing changes";
    }
}

// A value read before a change must not be answered from what was read before it.
TEST(ProfileText, ReadsWhatAChangeStored)
{
    ProfileText profile = ProfileText::parse("[Settings]\r\nPath=old\r\n");
    ASSERT_EQ(profile.value("Settings", "Path"), "old");
    ASSERT_TRUE(profile.set("settings", "PATH", "new").ok());
    ASSERT_TRUE(profile.set("Added", "Key", "value").ok());
    EXPECT_EQ(profile.value("Settings", "Path"), "new");
    EXPECT_EQ(profile.value("added", "key"), "value");
}
