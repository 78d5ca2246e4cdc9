// The activity line (the activity line) and the count line (the count line) shown while a snapshot walks a folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova::snapshot {

enum class RunKind { Baseline, Comparison };
enum class Scope { WindowsDirectory, WindowsDrive, AllDrives };

class ProgressTexts {
  public:
    // driveEntry: the drive list's text for the drive being walked (used by Scope::AllDrives).
    ProgressTexts(RunKind run, Scope scope, std::string_view windowsDir, std::string_view driveEntry);

    const std::string& activity() const { return m_activity; }
    // "Logged 12 files in C:\windows" and its kin.
    std::string countLine(std::uint64_t TotalFiles) const;

  private:
    std::string m_activity;
    std::string m_countVerb;
    std::string m_countPlace;
};

} // namespace kestrova::snapshot
