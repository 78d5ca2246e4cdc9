/*
 * Carries out the startup command line: runStartupCommand checks the words after "startup", finds
 * the key with findStartupKey, and hands list, delete or set to the helpers below. Each helper
 * writes at most one error line to err and returns the exit status: 0 done, 1 failure, 2 wrong
 * usage. Delete and set follow one order: check that the registry can be written, look at the
 * current value, record it with recordOldValue, change it, then save the registry. Any failure
 * before the change therefore leaves the registry and its file as they were.
 */
#include "startup/StartupCommand.h"

#include "startup/EntryListing.h"
#include "startup/StartupKeys.h"
#include "system/RegistryText.h"

#include <ostream>

namespace kestrova::startup {

using namespace platform;

namespace {

// Shown in the usage error when findStartupKey does not know the KEY word.
constexpr std::string_view KeyChoices = R"(HKLM\Run, HKLM\RunServices, HKCU\RunServices or HKCU\Run)";

// Exit status 2 marks wrong usage; the message names the startup subcommand and points to its
// help.
int usageError(std::ostream& err, std::string_view message)
{
    err << "kestrova: startup: " << message << " (see kestrova startup --help)\n";
    return 2;
}

// Exit status 1 marks a request that was understood but could not be carried out.
int failure(std::ostream& err, std::string_view message)
{
    err << "kestrova: " << message << "\n";
    return 1;
}

RegHandle rootOf(const StartupKey& key)
{
    return *system::RegistryAccess::rootHandle(key.root);
}

std::string quoted(std::string_view name)
{
    return '"' + visibleText(name) + '"';
}

// Access denied gets a readable reason; any other status is printed as its decimal number after
// "error".
int cannotChange(std::ostream& err, const StartupKey& key, WinStatus status)
{
    const std::string reason =
        status == ERROR_ACCESS_DENIED ? "the registry file cannot be written" : "error " + std::to_string(status);
    return failure(err, "cannot change " + std::string(key.fullPath) + ": " + reason);
}

int noSuchValue(std::ostream& err, const StartupKey& key, std::string_view name)
{
    return failure(err, "no value " + quoted(name) + " in " + std::string(key.fullPath));
}

// Reading writes nothing: missing keys are not created, and keys are opened for reading only.
int listEntries(Registry& registry, std::ostream& out)
{
    for (const StartupKey& key : startupKeys()) {
        system::OpenKey opened(registry, rootOf(key), key.path, KEY_READ);
        if (!opened.ok())
            continue;
        std::string name;
        RegValueData value;
        // Indexes run from 0, and the listing stops at the first status other than ERROR_SUCCESS,
        // whether that is the end of the values or a failure. A key lists its values up to that
        // point, and the command still returns 0.
        for (std::uint32_t index = 0; registry.enumValue(opened.handle(), index, name, value) == ERROR_SUCCESS; ++index)
            out << listedEntry(key, name, value);
    }
    return 0;
}

int saveRegistry(Registry& registry, std::ostream& err)
{
    if (Status saved = registry.save(); !saved)
        return failure(err, saved.error().describe());
    return 0;
}

int cannotRecord(std::ostream& err, const StartupKey& key, std::string_view name, const Error& error)
{
    return failure(err, "nothing was changed: the old value " + quoted(name) + " of " + std::string(key.fullPath) +
                            " could not be recorded in the undo file: " + error.describe());
}

bool readValue(Registry& registry, const StartupKey& key, std::string_view name, RegValueData& value)
{
    system::OpenKey opened(registry, rootOf(key), key.path, KEY_READ);
    return opened.ok() && registry.queryValue(opened.handle(), name, value) == ERROR_SUCCESS;
}

int deleteEntry(Registry& registry, const RecordOldValue& recordOldValue, const StartupKey& key,
                const std::string& name, std::ostream& out, std::ostream& err)
{
    // A key that does not exist holds no value, so it is reported as a missing value (exit 1)
    // rather than as a failure to change it.
    system::OpenKey opened(registry, rootOf(key), key.path, KEY_SIX_RIGHTS);
    if (opened.status() == ERROR_FILE_NOT_FOUND)
        return noSuchValue(err, key, name);
    if (!opened.ok())
        return cannotChange(err, key, opened.status());
    RegValueData stored;
    // The value is checked before anything is recorded, so a name that is not there leaves the
    // undo file untouched.
    if (registry.queryValue(opened.handle(), name, stored) != ERROR_SUCCESS)
        return noSuchValue(err, key, name);
    if (Status recorded = recordOldValue(key, name); !recorded)
        return cannotRecord(err, key, name, recorded.error());
    const WinStatus status = registry.deleteValue(opened.handle(), name);
    // A value that is gone by the time of the delete is also reported as missing, after it has
    // been recorded.
    if (status == ERROR_FILE_NOT_FOUND)
        return noSuchValue(err, key, name);
    if (status != ERROR_SUCCESS)
        return cannotChange(err, key, status);
    // Success is printed only after the registry is saved; a failed save returns 1 with the save
    // error's own message.
    if (const int saved = saveRegistry(registry, err); saved != 0)
        return saved;
    out << "removed " << key.fullPath << " value " << visibleText(name) << "\n";
    return 0;
}

// An unchanged value is not written again, so that the registry file stays untouched. A new
// value is recorded as absent, so that undoing removes it.
int setEntry(system::SystemServices& services, Registry& registry, const RecordOldValue& recordOldValue,
             const StartupKey& key, const std::string& name, const std::string& data, std::ostream& out,
             std::ostream& err)
{
    RegValueData stored;
    const bool existed = readValue(registry, key, name, stored);
    // An existing expandable string keeps REG_EXPAND_SZ; any other existing type, say REG_DWORD,
    // and a new value get REG_SZ. A number set again with the same text therefore differs from
    // wanted and is rewritten as a string.
    const std::int32_t type = savedStringType(existed ? stored.type : REG_SZ);
    const RegValueData wanted{static_cast<std::uint32_t>(type), system::registryStringFromText(data)};
    // Equality covers both the type and the registry string built from data; nothing is recorded
    // or saved when they match.
    if (existed && stored == wanted) {
        out << "unchanged " << key.fullPath << " value " << visibleText(name) << "\n";
        return 0;
    }
    if (Status recorded = recordOldValue(key, name); !recorded)
        return cannotRecord(err, key, name, recorded.error());
    // The key is created so that a set into a missing key can succeed; its own result is not
    // looked at, and only SetRegValue's status decides success.
    services.registry.CreateRegKey(key.path, key.root);
    if (const WinStatus status = services.registry.SetRegValue(key.path, name, data, key.root, type);
        status != ERROR_SUCCESS)
        return cannotChange(err, key, status);
    if (const int saved = saveRegistry(registry, err); saved != 0)
        return saved;
    out << "wrote " << key.fullPath << " value " << visibleText(name) << "\n";
    return 0;
}

} // namespace

int runStartupCommand(system::SystemServices& services, Registry& registry, const RecordOldValue& recordOldValue,
                      const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    // No words at all leave action empty, which matches no subcommand and ends as a usage error.
    const std::string action = arguments.empty() ? std::string() : arguments[0];
    if (action == "--help" && arguments.size() == 1) {
        out << StartupCommandHelp;
        return 0;
    }
    if (action == "list" && arguments.size() == 1)
        return listEntries(registry, out);
    // Word counts are exact: delete KEY NAME is three words and set KEY NAME DATA is four. Any
    // other count, including extra words after list or --help, is wrong usage.
    const bool isDelete = action == "delete" && arguments.size() == 3;
    const bool isSet = action == "set" && arguments.size() == 4;
    if (!isDelete && !isSet)
        return usageError(err, "use list, delete KEY NAME or set KEY NAME DATA");
    // The key is looked up before the writable check, so an unknown key is a usage error (2) even
    // when the registry cannot be written.
    const StartupKey* key = findStartupKey(arguments[1]);
    if (!key)
        return usageError(err, "unknown key " + arguments[1] + "; use " + std::string(KeyChoices));
    // Refused before anything is changed, so that a refusal leaves no half-done change behind.
    if (Status writable = registry.checkWritable(); !writable)
        return failure(err, writable.error().describe());
    if (isDelete)
        return deleteEntry(registry, recordOldValue, *key, arguments[2], out, err);
    return setEntry(services, registry, recordOldValue, *key, arguments[2], arguments[3], out, err);
}

} // namespace kestrova::startup
