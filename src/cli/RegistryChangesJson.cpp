/*
 * Writes the registry part of a finished snapshot report into a JSON object that the caller has
 * already begun, since the first call writes a key. writeRegistryChangesJson emits the "registry"
 * member. It hands each list of key and value changes to a small helper that writes one array,
 * then adds the undo and redo file locations.
 */
#include "cli/RegistryChangesJson.h"

#include "snapshot/RegistryReport.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrova::cli {

namespace {

using snapshot::RegistryKeyChange;
using snapshot::RegistryValueChange;

// Each key change becomes {"path", "link"}, and an empty list gives an empty array.
void writeKeys(JsonWriter& json, std::string_view member, const std::vector<RegistryKeyChange>& keys)
{
    json.key(member).beginArray();
    for (const RegistryKeyChange& key : keys) {
        json.beginObject();
        json.key("path").value(key.path);
        json.key("link").value(key.isLink);
        json.endObject();
    }
    json.endArray();
}

// One side of a value change: its type and data as the text report shows them, or null twice.
void writeSide(JsonWriter& json, std::string_view typeMember, std::string_view dataMember,
               const std::optional<platform::RegValueData>& side)
{
    json.key(typeMember).value(side ? std::optional(snapshot::typeName(side->type)) : std::nullopt);
    json.key(dataMember).value(side ? std::optional(snapshot::shownData(*side)) : std::nullopt);
}

void writeValues(JsonWriter& json, std::string_view member, const std::vector<RegistryValueChange>& values)
{
    json.key(member).beginArray();
    for (const RegistryValueChange& change : values) {
        json.beginObject();
        json.key("key").value(change.keyPath);
        json.key("name").value(change.name);
        writeSide(json, "oldType", "oldData", change.before);
        writeSide(json, "newType", "newData", change.after);
        json.endObject();
    }
    json.endArray();
}

// The member is always written, as null when there is no file, so the document keeps the same
// shape either way.
void writeFile(JsonWriter& json, std::string_view member, const std::optional<snapshot::ChangeFileLocation>& file)
{
    json.key(member);
    if (!file) {
        json.null();
        return;
    }
    json.beginObject();
    json.key("path").value(file->path.string());
    json.key("windowsPath").value(file->windowsPath);
    json.endObject();
}

} // namespace

void writeRegistryChangesJson(JsonWriter& json, const snapshot::FinishedReport& finished)
{
    json.key("registry");
    if (!finished.registry) {
        json.null();
        return;
    }
    const snapshot::RegistryFindings& findings = *finished.registry;
    const snapshot::RegistryChanges none;
    // When the findings carry no changes, a default-constructed RegistryChanges is used instead.
    // The five arrays are then still written, only empty.
    const snapshot::RegistryChanges& changes = findings.changes ? *findings.changes : none;
    json.beginObject();
    // "problem" is null exactly when changes exist; otherwise it carries findings.problem.
    json.key("problem").value(findings.changes ? std::nullopt : std::optional(findings.problem));
    writeKeys(json, "keysAdded", changes.keysAdded);
    writeKeys(json, "keysDeleted", changes.keysDeleted);
    writeValues(json, "valuesAdded", changes.valuesAdded);
    writeValues(json, "valuesDeleted", changes.valuesDeleted);
    writeValues(json, "valuesChanged", changes.valuesChanged);
    writeFile(json, "undoFile", finished.undoFile);
    writeFile(json, "redoFile", finished.redoFile);
    json.endObject();
}

} // namespace kestrova::cli
