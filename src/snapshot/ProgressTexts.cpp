/*
 * Builds the activity line and the fixed parts of the count line once, from the run kind, the
 * scope and the Windows folder or drive, so countLine only puts a number between them.
 */
#include "snapshot/ProgressTexts.h"

namespace kestrova::snapshot {

namespace {

std::string upperCase(std::string_view text)
{
    // Only the ASCII letters a to z change; every other byte is kept.
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

} // namespace

ProgressTexts::ProgressTexts(RunKind run, Scope scope, std::string_view windowsDir, std::string_view driveEntry)
{
    const bool baseline = run == RunKind::Baseline;
    m_countVerb = baseline ? "Logged " : "Found ";
    const std::string_view inFolder = baseline ? "Reading and logging files in " : "Searching for files in ";
    const std::string_view onDrive = baseline ? "Reading and logging files on drive " : "Searching for files on drive ";
    switch (scope) {
    case Scope::WindowsDirectory:
        m_activity = std::string(inFolder) + upperCase(windowsDir);
        // The count line keeps windowsDir as given, while the activity line is upper-cased.
        m_countPlace = " files in " + std::string(windowsDir);
        break;
    case Scope::WindowsDrive: {
        // The drive letter and colon are the first two characters: c:\windows gives C:.
        const std::string drive = upperCase(windowsDir.substr(0, 2));
        m_activity = std::string(onDrive) + drive;
        m_countPlace = " files on drive " + drive;
        break;
    }
    case Scope::AllDrives: {
        const std::string drive = upperCase(driveEntry);
        m_activity = std::string(onDrive) + drive;
        m_countPlace = " files on drive " + drive;
        break;
    }
    }
}

std::string ProgressTexts::countLine(std::uint64_t TotalFiles) const
{
    // Example: a comparison run over drive C: that met 12 files gives "Found 12 files on drive
    // C:".
    return m_countVerb + std::to_string(TotalFiles) + m_countPlace;
}

} // namespace kestrova::snapshot
