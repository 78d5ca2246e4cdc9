// The JSON writer: every string comes back from a JSON parser as it went in (or, for bytes that
// are not UTF-8, with U+FFFD in their place), and documents nest as written.
#include "cli/JsonWriter.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sstream>

using namespace kestrova::cli;

namespace {

// A parse error is only recorded, and the test goes on with whatever document Qt returns, so each
// caller's own checks still run.
QJsonDocument parsed(const std::string& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in " << text;
    return document;
}

// Wraps the written string in an array so that the parser gets an array document, then reads the
// string back from its first element.
std::string roundTrip(std::string_view text)
{
    return parsed("[" + jsonString(text) + "]").array().at(0).toString().toStdString();
}

} // namespace

TEST(JsonWriter, StringsComeBackAsTheyWentIn)
{
    // The NUL byte is appended as a char, because a string literal would end at it; the case then
    // checks that the NUL survives the round trip.
    const std::vector<std::string> cases = {
        "",
        "plain",
        "quote \" and backslash \\ and slash /",
        std::string("control \x01\x1f\x7f and nul ") + '\0' + " end",
        "tab\tnew line\ncarriage return\rbackspace\bform feed\f",
        "HKEY_CLASSES_ROOT\\CLSID\\{0D1C1A55}",
        "UTF-8: caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\xA6",
    };
    for (const std::string& text : cases)
        EXPECT_EQ(roundTrip(text), text) << jsonString(text);
    EXPECT_EQ(jsonString("a\"b\\c\n\x01"), R"("a\"b\\c\n\u0001")");
}

TEST(JsonWriter, BytesThatAreNotUtf8BecomeTheReplacementCharacter)
{
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string expected;
    };
    // Each case expects as many replacement characters as the writer produces for the bad
    // sequence. The "cut" case, for example, ends in two.
    const std::vector<Case> cases = {
        {"latin-1 caf\xE9!", "latin-1 caf" + replacement + "!"},
        {"cut \xE2\x82", "cut " + replacement + replacement},
        {"overlong \xC0\xAF", "overlong " + replacement + replacement},
        {"surrogate \xED\xA0\x80", "surrogate " + replacement + replacement + replacement},
        {"beyond \xF4\x90\x80\x80", "beyond " + replacement + replacement + replacement + replacement},
        {"stray \x80 continuation", "stray " + replacement + " continuation"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundTrip(c.bytes), c.expected) << jsonString(c.bytes);
}

TEST(JsonWriter, NestsObjectsAndArraysWithEveryKindOfValue)
{
    std::ostringstream out;
    // The calls must nest in order. key() returns the writer, so the value for that key can be
    // chained onto it.
    JsonWriter json(out);
    json.beginObject();
    json.key("empty").beginArray();
    json.endArray();
    json.key("list").beginArray();
    json.value(std::int64_t{-5});
    json.value(std::uint64_t{18446744073709551615u});
    json.value(true);
    json.null();
    json.beginObject();
    json.key("k").value(std::optional<std::string>("v"));
    // An empty optional is written as null, not as an empty string.
    json.key("none").value(std::optional<std::string>());
    json.endObject();
    json.endArray();
    json.key("last").value("x");
    json.endObject();
    // finish() ends the document with a newline after the root's closing brace, as the check below
    // expects.
    json.finish();

    EXPECT_TRUE(out.str().ends_with("}\n"));
    const QJsonObject root = parsed(out.str()).object();
    EXPECT_TRUE(root["empty"].toArray().isEmpty());
    const QJsonArray list = root["list"].toArray();
    // Five values: -5, the largest unsigned count, true, null and the inner object. The count
    // itself is checked in the output text, not through Qt.
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0].toInteger(), -5);
    EXPECT_TRUE(list[2].toBool());
    EXPECT_TRUE(list[3].isNull());
    EXPECT_EQ(list[4].toObject()["k"].toString(), "v");
    EXPECT_TRUE(list[4].toObject()["none"].isNull());
    EXPECT_EQ(root["last"].toString(), "x");
    // The largest count is written in full, not rounded as a double would be.
    EXPECT_NE(out.str().find("18446744073709551615"), std::string::npos);
}
