// The snapshot's files in the application folder (host paths).
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kestrova::snapshot {

class SnapshotFiles {
  public:
    explicit SnapshotFiles(std::filesystem::path appDir) : m_appDir(std::move(appDir)) {}

    const std::filesystem::path& appDir() const { return m_appDir; }
    std::filesystem::path logTemplate() const { return m_appDir / "Log.dat"; }
    std::filesystem::path fileLog() const { return m_appDir / "FileLog.dat"; }
    // The database engine's rollback journal beside the file log, while a run writes it.
    std::filesystem::path fileLogJournal() const { return m_appDir / "FileLog.dat-journal"; }
    std::filesystem::path changeLog() const { return m_appDir / "Snapshot.log"; }
    std::filesystem::path report() const { return m_appDir / "Snapshot.txt"; }
    std::filesystem::path reports() const { return m_appDir / "Reports"; }
    // The registry baseline, beside the file log, and its journal.
    std::filesystem::path registryBaseline() const { return m_appDir / "Registry.dat"; }
    std::filesystem::path registryBaselineJournal() const { return m_appDir / "Registry.dat-journal"; }
    // The undo and redo files of the report "Snapshot.txt", next to it.
    std::filesystem::path undoFile() const { return m_appDir / "Snapshot.undo.reg"; }
    std::filesystem::path redoFile() const { return m_appDir / "Snapshot.redo.reg"; }
    // The program's own working files in the folder: the walk leaves them out.
    bool isWorkingFile(std::string_view name) const;

  private:
    std::filesystem::path m_appDir;
};

// Whether something of that name is there; a folder that cannot be read counts as not.
inline bool isPresent(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

} // namespace kestrova::snapshot
