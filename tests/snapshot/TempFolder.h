// A folder of the test's own under the system's temp folder, removed when the test ends, with
// helpers to lay out files in it.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrova::snapshot::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view relative) const { return m_path / relative; }

    // Writes a file (and its folders) with the given content and, when given, modification time.
    std::filesystem::path file(std::string_view relative, std::string_view content = "x",
                               std::time_t modified = 0) const;
    std::filesystem::path folder(std::string_view relative) const;

  private:
    std::filesystem::path m_path;
};

// Sets a file's modification time (seconds since 1970).
void setModified(const std::filesystem::path& file, std::time_t modified);
std::string readFile(const std::filesystem::path& file);
// Noon of a calendar day in local time, far from any change of clocks.
std::time_t localNoon(int year, int month, int day);

} // namespace kestrova::snapshot::testing
