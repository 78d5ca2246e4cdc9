/*
 * Prints the found prefixes either as tab-separated lines or, for --json, as one JSON object
 * holding a machines array; runMachinesCommand only checks its words and picks the printer.
 */
#include "cli/MachinesCommand.h"

#include "cli/JsonWriter.h"
#include "cli/TextFields.h"

#include <ostream>

namespace kestrova::cli {

namespace {

void printLines(const std::vector<FoundPrefix>& prefixes, std::ostream& out)
{
    for (const FoundPrefix& prefix : prefixes) {
        // Columns are path, kind, arch ("?" when the hive header names none), hive size in bytes,
        // wineserver state and name; path and name pass through oneField.
        out << oneField(prefix.path.string()) << '\t' << kindText(prefix) << '\t' << prefix.arch.value_or("?") << '\t'
            << prefix.hiveBytes << '\t' << (prefix.wineserverRunning ? "running" : "idle") << '\t'
            << oneField(prefix.name) << '\n';
    }
}

void printJson(const std::vector<FoundPrefix>& prefixes, std::ostream& out)
{
    JsonWriter json(out);
    json.beginObject();
    json.key("machines").beginArray();
    for (const FoundPrefix& prefix : prefixes) {
        json.beginObject();
        json.key("path").value(prefix.path.string());
        json.key("kind").value(kindKey(prefix.kind));
        // appId and arch are optional and come out as null when absent; the cast picks the
        // unsigned 64-bit overload for the size.
        json.key("appId").value(prefix.appId);
        json.key("name").value(prefix.name);
        json.key("arch").value(prefix.arch);
        json.key("hiveBytes").value(static_cast<std::uint64_t>(prefix.hiveBytes));
        json.key("wineserverRunning").value(prefix.wineserverRunning);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.finish();
}

} // namespace

std::string kindText(const FoundPrefix& prefix)
{
    std::string text(kindLabel(prefix.kind));
    if (prefix.appId)
        text += " " + *prefix.appId;
    return text;
}

int runMachinesCommand(const std::vector<std::string>& arguments, const std::vector<FoundPrefix>& prefixes,
                       std::ostream& out, std::ostream& err)
{
    // Only the single exact word --json is accepted; any other word, or --json given twice, is
    // wrong usage with status 2.
    const bool json = arguments.size() == 1 && arguments[0] == "--json";
    if (!arguments.empty() && !json) {
        err << "kestrova: machines takes no arguments but --json (see kestrova --help)\n";
        return 2;
    }
    if (json)
        printJson(prefixes, out);
    else
        printLines(prefixes, out);
    return 0;
}

} // namespace kestrova::cli
