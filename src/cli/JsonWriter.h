// A small streaming JSON writer for the command line's --json output: objects, arrays, strings,
// integers, booleans and null, written as they come, one document per run. Strings are escaped
// exactly as JSON requires; bytes that are not UTF-8 (registry names may hold any) become U+FFFD,
// so that the document always parses.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cli {

// The JSON text of a string, with its quotes.
std::string jsonString(std::string_view text);

class JsonWriter {
  public:
    explicit JsonWriter(std::ostream& out) : m_out(out) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member of the current object.
    JsonWriter& key(std::string_view name);

    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(const std::string& text) { value(std::string_view(text)); }
    void value(std::int64_t number);
    void value(std::uint64_t number);
    void value(int number) { value(static_cast<std::int64_t>(number)); }
    void value(bool flag);
    void null();
    void value(const std::optional<std::string>& text);

    // Ends the document with a new line; every object and array must be closed.
    void finish();

  private:
    void beforeValue();
    void writeRaw(std::string_view text);

    std::ostream& m_out;
    // Per open container: whether it holds a member yet.
    std::vector<bool> m_hasMembers;
    bool m_afterKey = false;
};

} // namespace kestrova::cli
