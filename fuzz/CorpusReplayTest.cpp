// Feeds every file of a fuzz target's seed corpus to the target's own entry function, one test
// per file, so that each input that ever broke a parser is read again by every test run, by any
// compiler and without libFuzzer. A check inside the target that fails aborts the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> corpusFiles()
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(KESTROVA_FUZZ_CORPUS, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A test name made of the file name: letters and digits kept, everything else an underscore.
std::string testName(const ::testing::TestParamInfo<std::filesystem::path>& info)
{
    std::string name = info.param.filename().string();
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

class CorpusReplay : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(CorpusReplay, IsHandled)
{
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0) << GetParam();
}

// A missing or empty corpus leaves the suite without instances, which GoogleTest reports as a
// failure.
INSTANTIATE_TEST_SUITE_P(Seed, CorpusReplay, ::testing::ValuesIn(corpusFiles()), testName);

} // namespace
