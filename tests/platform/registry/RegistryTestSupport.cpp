#include "RegistryTestSupport.h"

#include "platform/TextEncoding.h"
#include "platform/registry/LineReader.h"
#include "platform/registry/WineRegistryParser.h"
#include "platform/registry/WineRegistryWriter.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrova::platform::testing {

TempFolder::TempFolder()
{
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("kestrova-registry-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void writeText(const std::filesystem::path& file, std::string_view text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Result<ParsedText> parseText(std::string_view text, FileTime loadTime)
{
    ParsedText parsed{{}, std::make_shared<RegistryKey>(std::u16string(), nullptr, loadTime)};
    LineReader lines(text);
    auto header = parseWineRegistry(lines, *parsed.root, "test.reg", loadTime);
    if (!header)
        return header.error();
    parsed.header = std::move(header.value());
    return parsed;
}

std::string roundTrip(std::string_view text)
{
    const auto parsed = parseText(text);
    if (!parsed)
        return "refused: " + parsed.error().describe();
    return writeWineRegistry(parsed->header, *parsed->root);
}

std::vector<std::uint8_t> storedString(std::u16string_view text)
{
    auto bytes = bytesFromUtf16(text);
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

namespace {

int failedParts()
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

} // namespace

bool passesInChildProcess(const std::function<void()>& body)
{
    std::fflush(nullptr);
    const int failedBefore = failedParts();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0))
            ::_exit(2);
        body();
        std::fflush(nullptr);
        ::_exit(failedParts() > failedBefore ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace kestrova::platform::testing
