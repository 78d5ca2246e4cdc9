#include "cleaner/LocalServerCheck.h"

#include "cleaner/QuotedPathController.h"

#include "platform/TextEncoding.h"

namespace kestrova::cleaner {

using system::RegRoot;

namespace {

// rundll32 runs a DLL's entry point: the command line names no server program of its own.
bool runsThroughRundll32(std::string_view value)
{
    return value.size() > 8 && platform::asciiLower(value).find("rundll32") != std::string::npos;
}

// The AppID that the server key names says where and how the server runs (a service, a
// surrogate, another machine): such a registration is the AppID's to judge, not this check's.
bool namesRegisteredAppId(system::RegistryAccess& registry, const std::string& serverKey)
{
    const std::string appId = registry.GetRegValue(serverKey, "AppID", RegRoot::ClassesRoot);
    return !appId.empty() && registry.hasKey(RegRoot::ClassesRoot, "AppID\\" + appId);
}

} // namespace

ServerVerdict serverVerdict(FileReferenceVerdict file)
{
    switch (file) {
    case FileReferenceVerdict::Exists:
    case FileReferenceVerdict::CannotJudge: return ServerVerdict::Keep;
    case FileReferenceVerdict::NotLocal: return ServerVerdict::Ask;
    case FileReferenceVerdict::Missing: break;
    }
    return ServerVerdict::Remove;
}

ServerJudgement CheckLocalServer(CleaningContext& context, std::string_view classKey, std::string_view serverSubkey,
                                 FileView fileView)
{
    system::ScanState& scan = context.scan();
    system::RegistryAccess& registry = context.registry();
    scan.scanSubPath = std::string(classKey) + "\\" + std::string(serverSubkey);
    const std::string serverKey = scan.scanKey + scan.scanSubPath;

    std::string value = registry.GetRegValue(serverKey, "", RegRoot::ClassesRoot);
    const bool expandable = registry.regIsExpand;
    context.showScanning(RegRoot::ClassesRoot, serverKey);
    if ((!value.empty() && expandable) || runsThroughRundll32(value) || namesRegisteredAppId(registry, serverKey))
        return {ServerVerdict::Keep, value};

    FileReferenceResult file = context.references.check(value, FileReferenceUse::LocalServer, fileView);
    if (serverVerdict(file.verdict) == ServerVerdict::Keep)
        return {ServerVerdict::Keep, value};

    // "Please Wait!" takes the monthly advice's place while the class is dealt with; the class
    // key phase hides it once the class is done.
    context.view.showPleaseWait(true);
    context.view.showMonthlyAdvice(false);
    context.ui.Yield();
    if (quotesNeedRepair(value)) {
        if (askAboutQuotedPath(context, RegRoot::ClassesRoot, value, AddToExceptionsCaption))
            return {ServerVerdict::Skip, value};
        // The edited command line is checked as the platform would start it, arguments cut off.
        value = registry.regValue;
        file = context.references.check(value, FileReferenceUse::LocalServer, fileView);
    }
    return {serverVerdict(file.verdict), value};
}

} // namespace kestrova::cleaner
