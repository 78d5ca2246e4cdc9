// A folder of the test's own under the system's temporary folder, removed with everything in it
// when the test ends (folders that the test made unreadable or read-only included), with helpers
// to lay out files in it.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrova::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return m_path / relative; }

    // Writes a file (with its folders) and, when given, its modification time (seconds since 1970).
    std::filesystem::path file(const std::filesystem::path& relative, std::string_view content = "x",
                               std::time_t modified = 0) const;
    std::filesystem::path folder(const std::filesystem::path& relative) const;
    std::string read(const std::filesystem::path& relative) const;

  private:
    std::filesystem::path m_path;
};

void writeFile(const std::filesystem::path& file, std::string_view bytes);
std::string readFile(const std::filesystem::path& file);
void setModified(const std::filesystem::path& file, std::time_t modified);
// Noon of a calendar day in local time, far from any change of clocks.
std::time_t localNoon(int year, int month, int day);

} // namespace kestrova::testing
