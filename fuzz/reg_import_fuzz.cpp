// Any bytes given to the .reg file importer are refused or read without a crash, a hang or a leak;
// every value read writes back to a line that reads back to the same type and bytes; and a file
// that cannot be imported whole into an empty registry changes nothing in it.
#include "platform/regedit/RegFileParser.h"
#include "platform/regedit/RegImport.h"
#include "platform/regedit/RegTextCoding.h"
#include "platform/regedit/RegValueLine.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace kestrova::platform;

namespace {

// An empty folder of the fuzzer's own for the hives, which are never saved: a missing hive
// loads empty, and may be written because its folder may.
class EmptyMachineFolder {
  public:
    EmptyMachineFolder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "kestrova-reg-import-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            std::abort();
        m_path = name;
    }
    ~EmptyMachineFolder() { std::filesystem::remove(m_path); }
    EmptyMachineFolder(const EmptyMachineFolder&) = delete;
    EmptyMachineFolder& operator=(const EmptyMachineFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

void checkValuesWriteBack(const RegFileContent& content)
{
    const std::string start = std::string(headerLine(content.format)) + "\r\n\r\n[HKEY_CURRENT_USER\\F]\r\n";
    for (const RegFileKey& key : content.keys)
        for (const RegFileValue& value : key.values) {
            if (value.remove)
                continue;
            const std::string line = regValueLine(value.name, value.value, content.coding);
            const auto again = parseRegFile(regFileBytes(start + line, content.coding), "again");
            if (!again || again->keys[0].values[0].name != value.name || again->keys[0].values[0].value != value.value)
                std::abort();
        }
}

void checkImportIsWholeOrNothing(const RegFileContent& content)
{
    static const EmptyMachineFolder folder;
    auto registry = Registry::load(HiveFiles{folder.path()});
    if (!registry || (*registry)->hasChanges())
        std::abort();
    if (!applyRegFile(**registry, content, "fuzz.reg") && (*registry)->hasChanges())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto content = parseRegFile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.reg");
    if (!content)
        return 0;
    checkValuesWriteBack(*content);
    checkImportIsWholeOrNothing(*content);
    return 0;
}
