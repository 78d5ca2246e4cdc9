#include "platform/process/PeImage.h"

#include "support/PeImageBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace kestrova::platform;
using kestrova::testing::buildPeImage;
using kestrova::testing::ImageBits;

TEST(PeImage, ListsTheExportedNamesOfBothImageKinds)
{
    const std::vector<std::string> exports = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer"};
    for (const ImageBits bits : {ImageBits::Bits32, ImageBits::Bits64}) {
        const auto names = exportedNames(buildPeImage(exports, bits));
        ASSERT_TRUE(names.ok()) << names.error().message;
        EXPECT_EQ(*names, exports);
    }
    const auto none = exportedNames(buildPeImage({}));
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
}

TEST(PeImage, RefusesWhatIsNotAWellFormedImage)
{
    const auto good = buildPeImage({"DllRegisterServer"});
    std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'M', 'Z'},
        std::vector<std::uint8_t>(good.begin(), good.begin() + 0x90), // cut inside the headers
        std::vector<std::uint8_t>(good.begin(), good.end() - 5),      // cut inside the names
    };
    auto badSignature = good;
    badSignature[0x80] = 'X';
    bad.push_back(badSignature);
    auto hugeCount = good;
    hugeCount[0x200 + 24 + 3] = 0x7F; // about two billion names
    bad.push_back(hugeCount);
    auto wildPointer = good;
    wildPointer[0x200 + 40 + 3] = 0x7F; // the first name points far outside the image
    bad.push_back(wildPointer);
    for (std::size_t i = 0; i < bad.size(); ++i)
        EXPECT_FALSE(exportedNames(bad[i]).ok()) << "case " << i;
}

TEST(PeImage, TellsWhetherAFileExportsAFunction)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kestrova-pe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size()));
        return folder / name;
    };
    EXPECT_TRUE(exportsFunction(write("ole.dll", buildPeImage({"DllRegisterServer"})), "DllRegisterServer"));
    EXPECT_FALSE(exportsFunction(write("kernel.dll", buildPeImage({"CreateFileW"})), "DllRegisterServer"));
    EXPECT_FALSE(exportsFunction(write("text.dll", {'h', 'i'}), "DllRegisterServer"));
    EXPECT_FALSE(exportsFunction(folder / "missing.dll", "DllRegisterServer"));
    std::filesystem::remove_all(folder);
}
