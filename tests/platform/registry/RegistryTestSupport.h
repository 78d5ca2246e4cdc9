// Small helpers shared by the registry tests: temporary machine folders, file text, and
// parsing or writing hive text in memory.
#pragma once

#include "platform/Result.h"
#include "platform/registry/RegistryKey.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform::testing {

// A folder of its own under the temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

void writeText(const std::filesystem::path& file, std::string_view text);
std::string readText(const std::filesystem::path& file);

struct ParsedText {
    std::string header;
    KeyPtr root;
};
Result<ParsedText> parseText(std::string_view text, FileTime loadTime = 0);
// Parses and writes back; the error's description when the text is refused.
std::string roundTrip(std::string_view text);

// The bytes of a string value as stored: UTF-16LE with its terminator.
std::vector<std::uint8_t> storedString(std::u16string_view text);

// Runs `body` in a child process, as an unprivileged user when the tests run as root (so that
// file permissions bind), and reports whether it passed.
bool passesInChildProcess(const std::function<void()>& body);
inline constexpr unsigned kUnprivilegedId = 65534;

} // namespace kestrova::platform::testing
