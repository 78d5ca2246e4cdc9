#include "platform/process/PeImage.h"

#include "support/PeImageBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kestrova::platform;
using kestrova::testing::buildPeImage;
using kestrova::testing::ImageBits;

namespace {

// Where buildPeImage puts things: the section table, and in the one section the export
// directory followed by the name pointers.
constexpr std::size_t kSectionTable = 0x80 + 24 + 240;
constexpr std::size_t kNamePointers = 0x200 + 40;
constexpr std::uint32_t kSectionAddress = 0x1000;

void put32(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Adds a section table entry after the first, with file data at the start of the image.
void addSection(std::vector<std::uint8_t>& image, std::uint32_t address)
{
    const std::size_t count = image[0x80 + 6]++;
    const std::size_t entry = kSectionTable + 40 * count;
    put32(image, entry + 8, 0x100);
    put32(image, entry + 12, address);
    put32(image, entry + 16, 0x100);
    put32(image, entry + 20, 0x10);
}

} // namespace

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

TEST(PeImage, FindsTheNamesInTheirSectionAmongOthers)
{
    const std::vector<std::string> exports = {"DllRegisterServer", "DllUnregisterServer"};
    auto image = buildPeImage(exports);
    addSection(image, kSectionAddress + 0x1000);
    addSection(image, kSectionAddress + 0x2000);
    const auto names = exportedNames(image);
    ASSERT_TRUE(names.ok()) << names.error().message;
    EXPECT_EQ(*names, exports);

    auto outOfOrder = buildPeImage(exports);
    addSection(outOfOrder, kSectionAddress - 0x800);
    EXPECT_FALSE(exportedNames(outOfOrder).ok());
}

// A name may end inside another one ("Server" inside "DllRegisterServer"), but pointers that all
// share one long name would make a few megabytes of image read as gigabytes of names.
TEST(PeImage, NamesThatShareTheirBytesCannotOutgrowTheImage)
{
    auto sharedTail = buildPeImage({"DllRegisterServer", "x"});
    put32(sharedTail, kNamePointers + 4, kSectionAddress + 48 + 11);
    const auto names = exportedNames(sharedTail);
    ASSERT_TRUE(names.ok()) << names.error().message;
    EXPECT_EQ(*names, (std::vector<std::string>{"DllRegisterServer", "Server"}));

    std::vector<std::string> exports(1000, "a");
    exports[0] = std::string(4000, 'n');
    auto oneNameForAll = buildPeImage(exports);
    for (std::size_t i = 1; i < exports.size(); ++i)
        put32(oneNameForAll, kNamePointers + 4 * i, kSectionAddress + 40 + 4 * 1000);
    const auto refused = exportedNames(oneNameForAll);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("overlap"), std::string::npos) << refused.error().message;
}

// Names are read up to 4,096 characters with their terminator, in pieces that must join up.
TEST(PeImage, ANameIsReadWholeUpToItsLimit)
{
    for (const std::size_t length : {63u, 64u, 65u, 1000u, 4095u}) {
        const std::vector<std::string> exports = {std::string(length, 'n'), "DllRegisterServer"};
        const auto names = exportedNames(buildPeImage(exports));
        ASSERT_TRUE(names.ok()) << length << ": " << names.error().message;
        EXPECT_EQ(*names, exports) << length;
    }
    EXPECT_FALSE(exportedNames(buildPeImage({std::string(4096, 'n')})).ok());
}

TEST(PeImage, TellsWhetherAFileExportsAFunction)
{
    const kestrova::testing::TempFolder folder;
    const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        return folder.file(name, std::string(bytes.begin(), bytes.end()));
    };
    EXPECT_TRUE(exportsFunction(write("ole.dll", buildPeImage({"DllRegisterServer"})), "DllRegisterServer"));
    EXPECT_FALSE(exportsFunction(write("kernel.dll", buildPeImage({"CreateFileW"})), "DllRegisterServer"));
    EXPECT_FALSE(exportsFunction(write("text.dll", {'h', 'i'}), "DllRegisterServer"));
    EXPECT_FALSE(exportsFunction(folder / "missing.dll", "DllRegisterServer"));
}

// A file is read in blocks as the reader asks for them: names that run across block boundaries
// read the same as from memory, and what is not a regular file is refused without waiting on it.
TEST(PeImage, AFileReadInBlocksGivesTheNamesOfTheImageInMemory)
{
    const kestrova::testing::TempFolder folder;
    std::vector<std::string> exports;
    for (int i = 0; i < 6000; ++i)
        exports.push_back("ExportedFunctionNumber" + std::to_string(100000 + i));
    const auto image = buildPeImage(exports);
    ASSERT_GT(image.size(), 2u * 65536) << "the names must span several blocks";
    const auto file = folder.file("big.dll", std::string(image.begin(), image.end()));
    const auto fromFile = exportedNames(file);
    ASSERT_TRUE(fromFile.ok()) << fromFile.error().message;
    EXPECT_EQ(*fromFile, exports);

    const auto pipe = folder / "pipe.dll";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto refused = exportedNames(pipe);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("not a regular file"), std::string::npos) << refused.error().message;
}
