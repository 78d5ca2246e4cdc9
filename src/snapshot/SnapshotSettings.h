// The settings through which a snapshot carries its state from one program run to the next.
#pragma once

#include "snapshot/ProgressTexts.h"
#include "system/SettingsStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::snapshot {

enum class SnapshotSetting {
    Finished, // "1" while a complete baseline waits for its comparison, else ""
    Pattern,  // the scope code: "0", "1" or "2"
    Total,    // files met by the baseline; "0" once its report is done with
    Date,     // date of the baseline
    Time,     // time of the baseline
    Drives,   // entries of the drive list when the baseline ran
    Drop,     // "1" once the note that the snapshot ends the program has been shown
};

class SnapshotSettings {
  public:
    explicit SnapshotSettings(system::SettingsStore& store) : m_store(store) {}

    std::string read(SnapshotSetting setting) const;
    // Writes only a text that differs from the stored one, so that opening the window leaves
    // the registry file untouched.
    void write(SnapshotSetting setting, std::string_view text);
    bool isWritable() const { return m_store.isWritable(); }

  private:
    system::SettingsStore& m_store;
};

// "Pattern" and the scope it names; any other text names none.
std::optional<Scope> scopeOfPattern(std::string_view Pattern);
std::string_view patternOf(Scope scope);

// A count kept as decimal text; like the platform's number conversion, text that does not start
// with digits counts as 0.
std::uint64_t countOf(std::string_view text);

} // namespace kestrova::snapshot
