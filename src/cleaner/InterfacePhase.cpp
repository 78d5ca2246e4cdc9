#include "cleaner/InterfacePhase.h"

#include "cleaner/RegisteredClass.h"
#include "cleaner/SubkeyWalk.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

namespace {

using system::ClassesRoot;

constexpr std::string_view InterfaceKey = "Interface";
constexpr std::array<std::string_view, 2> ProxyStubSubkeys = {"\\ProxyStubClsid", "\\ProxyStubClsid32"};

// The last proxy-stub class the interface names, when it names some and none of them is
// registered. An interface whose 32-bit proxy-stub class works is in use even when its 16-bit one
// is gone; without either subkey it names none.
std::optional<std::string> onlyUnregisteredProxyStub(system::RegistryAccess& registry, const std::string& interfacePath)
{
    std::optional<std::string> named;
    for (const std::string_view subkey : ProxyStubSubkeys) {
        const std::string path = interfacePath + std::string(subkey);
        if (!registry.hasKey(ClassesRoot, path))
            continue;
        std::string proxyStub = registry.GetRegValue(path, "", ClassesRoot);
        if (isClassRegistered(registry, proxyStub))
            return std::nullopt;
        named = std::move(proxyStub);
    }
    return named;
}

SubkeyOutcome examine(CleaningContext& context, const std::string& interfaces)
{
    // The key as enumerated, blanks and all: with its blanks cut off it would name another key.
    const std::string interfacePath = interfaces + "\\" + context.registry().enumKeyName;
    context.showScanning(ClassesRoot, interfacePath);
    const auto proxyStub = onlyUnregisteredProxyStub(context.registry(), interfacePath);
    if (!proxyStub)
        return SubkeyOutcome::Kept;
    const RemovalReason reason{*proxyStub, std::string(removalWhy::NoSuchClass)};
    return context.removal.removeKey(ClassesRoot, interfacePath, reason) ? SubkeyOutcome::Removed : SubkeyOutcome::Kept;
}

} // namespace

void InterfacePhase::run(CleaningContext& context)
{
    if (!context.scansKey(ClassesRoot, InterfaceKey))
        return;
    const std::string interfaces = context.registryView.classesPath(InterfaceKey);
    walkSubkeys(context, ClassesRoot, interfaces, [&](const std::string&) { return examine(context, interfaces); });
}

} // namespace kestrova::cleaner
