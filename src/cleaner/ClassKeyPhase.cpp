#include "cleaner/ClassKeyPhase.h"

#include "cleaner/Blanks.h"
#include "cleaner/ExceptionOffer.h"
#include "cleaner/LocalServerCheck.h"
#include "cleaner/QuotedPathController.h"
#include "cleaner/SubkeyWalk.h"

#include "system/RegistryText.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

namespace {

using system::Answer;
using system::Buttons;
using system::RegRoot;

constexpr std::string_view ClassesKey = "CLSID";
constexpr std::string_view AppIdKey = "AppID\\";

constexpr std::string_view KeepQuestion = "The following entry has been found, do you wish to keep it?";
constexpr std::string_view NoValueSet = "No value set";

// Without a person to ask, a class in doubt is kept unless removal was asked for.
constexpr system::UnattendedAnswers KeepTheClass{Answer::Yes, Answer::No};

// Subkeys that show a registration which works without a server of its own.
constexpr std::array<std::string_view, 7> KeepMarkers = {
    "Instance", "ProgID", "TreatAs", "Implemented Categories", "InProcHandler32", "RTFClassName", "AutoConvertTo",
};

// Subkeys naming another class that stands in for this one: the first of them that exists decides.
constexpr std::array<std::string_view, 2> StandInClassKeys = {"ProxyStubClsid32", "Persistenthandler"};

constexpr std::array<std::string_view, 2> LocalServerKeys = {"LocalServer32", "LocalServer"};

// How strongly a server's verdict speaks for keeping its class.
int weightForKeeping(ServerVerdict verdict)
{
    switch (verdict) {
    case ServerVerdict::Remove: return 0;
    case ServerVerdict::Ask: return 1;
    case ServerVerdict::Keep: return 2;
    case ServerVerdict::Skip: break;
    }
    return 3;
}


// InClassScan for the length of the walk, also when the undo file's failure or the end of the
// program unwinds it.
class InClassScan {
public:
    explicit InClassScan(system::ScanState& scan) : m_scan(scan) { m_scan.inClassScan = true; }
    ~InClassScan() { m_scan.inClassScan = false; }
    InClassScan(const InClassScan&) = delete;
    InClassScan& operator=(const InClassScan&) = delete;

private:
    system::ScanState& m_scan;
};

// One class key, from the exception list look-up to its verdict.
class ClassExamination {
public:
    // classKey: the name as enumerated, which addresses the key even with blanks around it;
    // classesKey: the view's CLSID key with a closing backslash.
    ClassExamination(CleaningContext& context, std::string classKey, const std::string& classesKey, FileView fileView)
        : m_context(context), m_registry(context.registry()), m_scan(context.scan()),
          m_name(withoutBlanks(classKey)), m_classesKey(classesKey), m_path(classesKey + classKey),
          m_classKey(std::move(classKey)), m_fileView(fileView)
    {
    }

    SubkeyOutcome examine()
    {
        if (m_context.exceptions.excepts(ExceptionSection::ClassKey, m_name))
            return SubkeyOutcome::Kept;
        showScanning("InprocServer32");
        if (standInClassExists())
            return SubkeyOutcome::Kept;
        if (const auto judgement = judgeServers())
            return act(*judgement);
        const bool bare = !hasKeepMarker() && isBareClass();
        return check16BitServer(bare);
    }

private:
    bool has(std::string_view subkey) { return m_registry.hasKey(RegRoot::ClassesRoot, subkeyPath(subkey)); }
    std::string subkeyPath(std::string_view subkey) const { return m_path + "\\" + std::string(subkey); }

    void showScanning(std::string_view subkey)
    {
        m_scan.scanSubPath = m_classKey + "\\" + std::string(subkey);
        m_context.showScanning(RegRoot::ClassesRoot, m_scan.scanKey + m_scan.scanSubPath);
    }

    bool standInClassExists()
    {
        for (const auto subkey : StandInClassKeys) {
            if (!has(subkey))
                continue;
            const std::string other = m_registry.GetRegValue(subkeyPath(subkey), "", RegRoot::ClassesRoot);
            // An empty value names no class; CLSID\ alone would be the CLSID key itself.
            return !other.empty() && m_registry.hasKey(RegRoot::ClassesRoot, m_classesKey + other);
        }
        return false;
    }

    // The verdict of the 32-bit servers, nothing when the class has none. A class is kept when
    // one of its servers works: a dead in-process server does not condemn a class whose local
    // server is there.
    std::optional<ServerJudgement> judgeServers()
    {
        std::optional<ServerJudgement> judgement;
        if (has("InprocServer32")) {
            judgement = checkInprocServer32();
            if (judgement->verdict == ServerVerdict::Keep || judgement->verdict == ServerVerdict::Skip)
                return judgement;
        }
        for (const auto subkey : LocalServerKeys) {
            if (!has(subkey))
                continue;
            ServerJudgement local = CheckLocalServer(m_context, m_classKey, subkey, m_fileView);
            if (!judgement || weightForKeeping(local.verdict) > weightForKeeping(judgement->verdict))
                judgement = std::move(local);
            break;
        }
        return judgement;
    }

    ServerJudgement checkInprocServer32()
    {
        std::string value = serverValue("InprocServer32");
        if (quotesNeedRepair(value)) {
            if (askAboutQuotedPath(m_context, RegRoot::ClassesRoot, value, AddToExceptionsCaption))
                return {ServerVerdict::Skip, value};
            value = m_registry.regValue;
        }
        value = withoutOuterQuotes(value);
        const FileReferenceResult file = m_context.references.check(value, FileReferenceUse::InprocServer32, m_fileView);
        return {serverVerdict(file.verdict), value};
    }

    // The 16-bit in-process server is consulted only for a class without a 32-bit server: on a
    // machine that runs no 16-bit code its file is absent even where the class works.
    SubkeyOutcome check16BitServer(bool bare)
    {
        showScanning("InprocServer");
        m_context.ui.Yield();
        if (!has("InprocServer"))
            return bare ? askAboutInvalidStructure() : SubkeyOutcome::Kept;
        std::string value = serverValue("InprocServer");
        if (quotesNeedRepair(value)) {
            if (askAboutQuotedPath(m_context, RegRoot::ClassesRoot, value, AddToExceptionsCaption))
                return SubkeyOutcome::Kept;
            value = m_registry.regValue;
        }
        const FileReferenceResult file = m_context.references.check(value, FileReferenceUse::InprocServer, m_fileView);
        return act({serverVerdict(file.verdict), value});
    }

    // The default value of a server subkey; scanSubPath names the subkey, as the quoted-path
    // dialog writes back there.
    std::string serverValue(std::string_view subkey)
    {
        m_scan.scanSubPath = m_classKey + "\\" + std::string(subkey);
        return m_registry.GetRegValue(subkeyPath(subkey), "", RegRoot::ClassesRoot);
    }

    bool hasKeepMarker()
    {
        for (const auto marker : KeepMarkers)
            if (has(marker))
                return true;
        return false;
    }

    // A class without any subkey that shows a working registration: its default value is empty
    // or names a registered AppID. A class key with named values of its own is data that a
    // program registered and reads (a pixel format's FriendlyName, the AppID of the service
    // that serves the class), not a shell left behind.
    bool isBareClass()
    {
        const std::string value = m_registry.GetRegValue(m_path, "", RegRoot::ClassesRoot);
        const bool bare = value.empty() || m_registry.hasKey(RegRoot::ClassesRoot, std::string(AppIdKey) + value);
        return bare && !holdsNamedValues();
    }

    bool holdsNamedValues()
    {
        platform::Registry& registry = m_context.machine.registry();
        const system::OpenKey key(registry, platform::HKEY_CLASSES_ROOT, m_path, platform::KEY_SIX_RIGHTS);
        std::string name;
        platform::RegValueData data;
        for (std::uint32_t index = 0; key.ok(); ++index) {
            if (registry.enumValue(key.handle(), index, name, data) != platform::ERROR_SUCCESS)
                return false;
            if (!name.empty())
                return true;
        }
        return false;
    }

    SubkeyOutcome askAboutInvalidStructure()
    {
        const std::string asRead = m_registry.GetRegValue(m_path, "", RegRoot::ClassesRoot);
        const std::string value = asRead.empty() ? std::string(NoValueSet) : asRead;
        return keepOrRemove("The following Key is not structured properly: HKEY_CLASSES_ROOT\\" + m_classesKey +
                                m_name + "\rThe value of the Key is: " + value +
                                "\r\rINVALID KEY STRUCTURE\r\rDo you wish to keep it? You should review the Key "
                                "before deciding.",
                            {asRead, std::string(removalWhy::InvalidStructureConfirmed)});
    }

    SubkeyOutcome act(const ServerJudgement& judgement)
    {
        switch (judgement.verdict) {
        case ServerVerdict::Remove:
            return remove({judgement.value, std::string(removalWhy::MissingFile)});
        case ServerVerdict::Ask:
            return keepOrRemove(std::string(KeepQuestion) + "\r" + judgement.value,
                                {judgement.value, std::string(removalWhy::NotOnLocalDriveConfirmed)});
        case ServerVerdict::Keep:
        case ServerVerdict::Skip: break;
        }
        return SubkeyOutcome::Kept;
    }

    // reason: why the class goes when the user lets it go.
    SubkeyOutcome keepOrRemove(const std::string& question, const RemovalReason& reason)
    {
        if (m_context.ui.decide(question, Buttons::YesNo, KeepTheClass) == Answer::No)
            return remove(reason);
        offerException(m_context, DoNotReadKeyQuestion, ExceptionSection::ClassKey, m_name);
        return SubkeyOutcome::Kept;
    }

    // The class key goes with everything below it, servers, ProgID, TypeLib, verbs and all,
    // after the whole of it is recorded in the undo file.
    SubkeyOutcome remove(const RemovalReason& reason)
    {
        const bool removed = m_context.removal.removeKey(RegRoot::ClassesRoot, m_path, reason);
        m_context.ui.Yield();
        m_scan.scanKey = m_classesKey;
        m_scan.scanSubPath.clear();
        m_scan.scanValueName.clear();
        return removed ? SubkeyOutcome::Removed : SubkeyOutcome::Kept;
    }

    CleaningContext& m_context;
    system::RegistryAccess& m_registry;
    system::ScanState& m_scan;
    std::string m_name; // without blanks around it: the name the exception list knows
    std::string m_classesKey;
    std::string m_path; // the view's CLSID\ and the name as enumerated
    std::string m_classKey;
    FileView m_fileView;
};

} // namespace

void ClassKeyPhase::run(CleaningContext& context) { ScanClassKeys(context); }

void ScanClassKeys(CleaningContext& context)
{
    if (!context.scansKey(RegRoot::ClassesRoot, ClassesKey))
        return;
    system::ScanState& scan = context.scan();
    const InClassScan inClassScan(scan);
    const std::string classes = context.registryView.classesPath(ClassesKey);
    const std::string classesKey = classes + "\\";
    const FileView fileView = context.fileView(RegRoot::ClassesRoot, ClassesKey);
    scan.scanKey = classesKey;
    scan.scanSubPath.clear();
    scan.scanValueName.clear();
    scan.skipKey = false;
    walkSubkeys(context, RegRoot::ClassesRoot, classes, [&](const std::string&) {
        const SubkeyOutcome outcome =
            ClassExamination(context, context.registry().enumKeyName, classesKey, fileView).examine();
        context.view.showPleaseWait(false);
        return outcome;
    });
}

} // namespace kestrova::cleaner
