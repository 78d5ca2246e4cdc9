#include "cleaner/InterfacePhase.h"

#include "cleaner/RegisteredClass.h"
#include "cleaner/SubkeyWalk.h"

#include <array>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

namespace {

using system::ClassesRoot;

constexpr std::string_view InterfaceKey = "Interface";
constexpr std::array<std::string_view, 2> ProxyStubSubkeys = {"\\ProxyStubClsid", "\\ProxyStubClsid32"};

// Whether the interface names a proxy-stub class that is not registered: the 16-bit subkey's
// class when it has one, else the 32-bit subkey's. Without either it names none.
bool namesUnregisteredProxyStub(system::RegistryAccess& registry, const std::string& interfacePath)
{
    for (const std::string_view subkey : ProxyStubSubkeys) {
        const std::string path = interfacePath + std::string(subkey);
        if (registry.hasKey(ClassesRoot, path))
            return !isClassRegistered(registry, registry.GetRegValue(path, "", ClassesRoot));
    }
    return false;
}

SubkeyOutcome examine(CleaningContext& context)
{
    // The key as enumerated, blanks and all: with its blanks cut off it would name another key.
    const std::string interfacePath = std::string(InterfaceKey) + "\\" + context.registry().EnumKeyName;
    context.showScanning(ClassesRoot, interfacePath);
    if (!namesUnregisteredProxyStub(context.registry(), interfacePath))
        return SubkeyOutcome::Kept;
    return context.removal.removeKey(ClassesRoot, interfacePath) ? SubkeyOutcome::Removed : SubkeyOutcome::Kept;
}

} // namespace

void InterfacePhase::run(CleaningContext& context)
{
    walkSubkeys(context, ClassesRoot, InterfaceKey, [&context](const std::string&) { return examine(context); });
}

} // namespace kestrova::cleaner
