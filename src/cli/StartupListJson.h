// `kestrova startup list --json`: the listing's lines as one JSON document. The lines are the
// listing's own (key, name, type, data separated by tabs, control characters made visible), so
// the document says field by field what the text says.
#pragma once

#include <iosfwd>
#include <string_view>

namespace kestrova::cli {

// {"entries": [{"key", "name", "type", "data"}]} from the text of `startup list`.
void printStartupListJson(std::string_view listing, std::ostream& out);

} // namespace kestrova::cli
