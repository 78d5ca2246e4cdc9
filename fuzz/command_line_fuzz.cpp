// Splits arbitrary command lines and cuts programs out of them; checks that the arguments cut
// off are the end of the line and that quoted arguments read back unchanged.
#include "platform/process/WindowsCommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace kestrova::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    splitCommandLine(input);
    splitArguments(input);
    // Some names exist, so that both the prefix search and the fallback are taken.
    const auto exists = [](std::string_view path) { return path.size() % 3 == 0; };
    const ProgramAndArguments parts = splitProgram(input, exists);
    if (!input.ends_with(parts.arguments) || extractProgram(input, exists) != parts.program)
        std::abort();
    if (programFileCandidates(parts.program).front() != parts.program)
        std::abort();

    const std::string_view first = input.substr(0, input.size() / 2);
    const std::string_view second = input.substr(input.size() / 2);
    const std::vector<std::string> expected{"p", std::string(first), std::string(second)};
    if (splitCommandLine("p " + quoteArgument(first) + " " + quoteArgument(second)) != expected)
        std::abort();
    return 0;
}
