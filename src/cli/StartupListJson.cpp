/*
 * Turns the tab-separated text of a startup listing into one JSON document. Each line is split
 * into four fields by fieldsOf and becomes one object in the "entries" array, written through
 * JsonWriter in the order the lines come.
 */
#include "cli/StartupListJson.h"

#include "cli/JsonWriter.h"

#include <array>

namespace kestrova::cli {

namespace {

// The four fields of a line; the data, the last, keeps any tab the listing left in it.
std::array<std::string_view, 4> fieldsOf(std::string_view line)
{
    // Fields the line lacks stay empty: "k\tn" gives key "k", name "n", and empty type and data.
    std::array<std::string_view, 4> fields{};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t tab = line.find('\t');
        fields[i] = line.substr(0, tab);
        line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    }
    fields[3] = line;
    return fields;
}

} // namespace

void printStartupListJson(std::string_view listing, std::ostream& out)
{
    JsonWriter json(out);
    json.beginObject();
    json.key("entries").beginArray();
    // A final line feed leaves the rest empty and ends the loop, but an empty line between two
    // others still yields an entry of four empty fields.
    while (!listing.empty()) {
        const std::size_t end = listing.find('\n');
        const std::string_view line = listing.substr(0, end);
        listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
        const auto [key, name, type, data] = fieldsOf(line);
        json.beginObject();
        json.key("key").value(key);
        json.key("name").value(name);
        json.key("type").value(type);
        json.key("data").value(data);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.finish();
}

} // namespace kestrova::cli
