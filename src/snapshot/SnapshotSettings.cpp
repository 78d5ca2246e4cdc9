/*
 * Maps each snapshot setting to its section and key under the application's name in the settings
 * store, and converts the scope code and stored counts between text and values. Reads and writes
 * both find their place through placeOf, so moving a setting in the store means changing only its
 * case there.
 */
#include "snapshot/SnapshotSettings.h"

namespace kestrova::snapshot {

namespace {

constexpr std::string_view Application = "Kestrova";

struct Place {
    std::string_view section;
    std::string_view key;
};

Place placeOf(SnapshotSetting setting)
{
    switch (setting) {
    case SnapshotSetting::Finished:
        return {"Control", "Finished"};
    case SnapshotSetting::Pattern:
        return {"Control", "Pattern"};
    case SnapshotSetting::Total:
        return {"Control", "Total"};
    case SnapshotSetting::Date:
        return {"Control", "Date"};
    case SnapshotSetting::Time:
        return {"Control", "Time"};
    case SnapshotSetting::Drives:
        return {"Control", "Drives"};
    case SnapshotSetting::Drop:
        return {"Content", "Drop"};
    }
    return {};
}

} // namespace

std::string SnapshotSettings::read(SnapshotSetting setting) const
{
    const Place place = placeOf(setting);
    return m_store.ReadSetting(Application, place.section, place.key);
}

void SnapshotSettings::write(SnapshotSetting setting, std::string_view text)
{
    // Comparing first turns an unchanged write into one read and no store write.
    if (read(setting) == text)
        return;
    const Place place = placeOf(setting);
    // Settings that cannot be written are refused before a run starts (SnapshotController); the
    // window goes on as every one of its steps does.
    static_cast<void>(m_store.WriteSetting(Application, place.section, place.key, text));
}

std::optional<Scope> scopeOfPattern(std::string_view Pattern)
{
    // Only the exact one-character codes match; " 1" or "01" name no scope.
    if (Pattern == "0")
        return Scope::WindowsDirectory;
    if (Pattern == "1")
        return Scope::WindowsDrive;
    if (Pattern == "2")
        return Scope::AllDrives;
    return std::nullopt;
}

std::string_view patternOf(Scope scope)
{
    // Each scope has its own code, the inverse of scopeOfPattern.
    switch (scope) {
    case Scope::WindowsDirectory:
        return "0";
    case Scope::WindowsDrive:
        return "1";
    case Scope::AllDrives:
        return "2";
    }
    return {};
}

std::uint64_t countOf(std::string_view text)
{
    std::uint64_t count = 0;
    // Stops at the first non-digit: "12ab" gives 12, while "x5" and an empty text give 0.
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        count = count * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return count;
}

} // namespace kestrova::snapshot
