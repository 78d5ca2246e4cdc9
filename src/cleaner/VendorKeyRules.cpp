#include "cleaner/VendorKeyRules.h"

#include "platform/WinError.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

namespace {

using platform::Error;
using platform::Status;
using system::Answer;
using system::Buttons;

// Every class key below is a subkey of CLSID under the root the rule names.
constexpr std::string_view ClassesKey = "CLSID\\";
constexpr std::string_view DefaultValue;
constexpr std::string_view Vendor = "Norton";

// Without a person to ask, the vendor's keys are kept (Yes) unless removal was asked for.
constexpr system::UnattendedAnswers KeepVendorKeys{Answer::Yes, Answer::No};

constexpr std::string_view KeysKept = "Norton Registry Keys will not be read.";
constexpr std::string_view KeysDeleted = "Kestrova will delete these Keys when it looks for File Errors in the Registry.";

// Norton 2002: the marker is the first key's default value.
constexpr std::string_view Norton2002MarkerText = "Norton System Works";
constexpr std::array<std::string_view, 3> Norton2002Set = {
    "{ED684A02-595D-11D3-98F0-00C04F609259}",
    "{ED684A00-595D-11D3-98F0-00C04F609259}",
    "{6C608C83-6968-49D2-BEED-BDF312B66206}",
};

// Norton AntiVirus 2000: the marker is the first key's value "Name".
constexpr std::string_view AntiVirusMarkerValue = "Name";
constexpr std::string_view AntiVirusMarkerText = "Norton AntiVirus";
constexpr std::array<std::string_view, 4> AntiVirusSet = {
    "{E001E262-5579-11d3-B9D4-00C04FAC114C}",
    "{E001E261-5579-11d3-B9D4-00C04FAC114C}",
    "{E001E263-5579-11d3-B9D4-00C04FAC114C}",
    "{E001E264-5579-11d3-B9D4-00C04FAC114C}",
};

// Excepted on every run, whatever is installed; no vendor is recorded for them.
constexpr std::array<std::string_view, 2> SharedClasses = {
    "{0000051A-0000-0010-8000-00AA006d2EA4}",
    "{08B0E5C0-4FCB-11CF-AAA5-00401C608500}",
};
constexpr std::array<std::string_view, 1> AntiVirusClass = {AntiVirusSet[2]};

// Norton System Works: the marker is the value "Maker" of the first marker key that exists.
// It is set whatever the answer, so this question is asked only once.
constexpr std::string_view MakerValue = "Maker";
constexpr std::string_view SystemWorksMarkerText = "NSW";
constexpr std::array<std::string_view, 4> SystemWorksMarkerKeys = {
    "{BC48E814-09D6-11D1-AB71-00A02401D618}",
    "{EB8E8BE4-1377-11D3-B3C3-005004616735}",
    "{888D5481-CABB-11D1-8505-00A0C91F9CA0}",
    "{EF097686-A615-453d-B394-D418E133C9DF}",
};
constexpr std::array<std::string_view, 10> SystemWorksSet = {
    "{EB8E8BE2-1377-11D3-B3C3-005004616735}", "{EB8E8BE3-1377-11D3-B3C3-005004616735}",
    "{EB8E8BE4-1377-11D3-B3C3-005004616735}", "{bdc67890-4fc0-11d0-a805-00aa006d2ea4}",
    "{888D5481-CABB-11D1-8505-00A0C91F9CA0}", "{73822330-B759-11D0-9E3D-00A0C911C819}",
    "{EF097685-A615-453d-B394-D418E133C9DF}", "{EF097686-A615-453d-B394-D418E133C9DF}",
    "{EF097687-A615-453d-B394-D418E133C9DF}", "{EF097688-A615-453d-B394-D418E133C9DF}",
};

// A class that an earlier release of the vendor's product renamed and marked; its own name is
// given back and the System Works question is marked as answered.
constexpr std::string_view RenamedClass = "{0D773E0E-F494-11D0-8C12-00A02499EF9B}";
constexpr std::string_view RenamedClassName = "VideoRenderCtl Class";

// Keys added to the protection of a product the user already chose to protect. The marker key's
// "ProtectedKeys" entry says the set is complete.
constexpr std::array<std::string_view, 3> FollowUpTriggers = {
    "{E001E261-5579-11d3-B9D4-00C04FAC114C}",
    "{ED684A00-595D-11D3-98F0-00C04F609259}",
    RenamedClass,
};
constexpr std::string_view FollowUpMarker = "{F853B2C7-386A-11D3-A860-006097897A00}";
constexpr std::array<std::string_view, 3> FollowUpSet = {
    "{EF097687-A615-453d-B394-D418E133C9DF}",
    FollowUpMarker,
    "{EF097686-A615-453d-B394-D418E133C9DF}",
};

std::string question(std::string_view product, std::string_view request)
{
    return std::string(system::AppTitle) + " found some poorly structured Registry Key belonging to " +
           std::string(product) + ". Do you want Kestrova " + std::string(request) +
           " these Keys? If not Kestrova will delete this Keys when it looks for file errors in the Registry.";
}

class VendorKeyRules {
public:
    VendorKeyRules(const ExceptionList& list, system::RegistryAccess& registry, system::ScanState& scan,
                   system::UserInterface& ui)
        : m_list(list), m_registry(registry), m_scan(scan), m_ui(ui)
    {
    }

    Status apply()
    {
        using Rule = Status (VendorKeyRules::*)();
        static constexpr std::array<Rule, 6> rules = {
            &VendorKeyRules::norton2002,        &VendorKeyRules::exceptSharedClasses,
            &VendorKeyRules::antiVirus2000,     &VendorKeyRules::exceptAntiVirusClass,
            &VendorKeyRules::repairRenamedClass, &VendorKeyRules::systemWorks,
        };
        for (const Rule rule : rules)
            if (Status status = (this->*rule)(); !status)
                return status;
        return followUp();
    }

private:
    Status norton2002()
    {
        const std::string_view marker = Norton2002Set[0];
        if (!exists(system::ClassesRoot, marker, DefaultValue) ||
            value(system::ClassesRoot, marker, DefaultValue) == Norton2002MarkerText)
            return {};
        if (m_ui.decide(question("Norton 2002", "not to read"), Buttons::YesNo, KeepVendorKeys) != Answer::Yes)
            return {};
        if (Status status = protectAll(Norton2002Set); !status)
            return status;
        return setClassValue(marker, DefaultValue, Norton2002MarkerText);
    }

    Status exceptSharedClasses() { return exceptAll(SharedClasses); }

    Status antiVirus2000()
    {
        const std::string_view marker = AntiVirusSet[0];
        if (!exists(system::ClassesRoot, marker, DefaultValue) ||
            value(system::ClassesRoot, marker, AntiVirusMarkerValue) == AntiVirusMarkerText)
            return {};
        if (m_ui.decide(question("Norton AntiVirus 2000", "not to read"), Buttons::YesNo, KeepVendorKeys) != Answer::Yes) {
            m_ui.ask(KeysDeleted, Buttons::Ok);
            return {};
        }
        if (Status status = protectAll(AntiVirusSet); !status)
            return status;
        if (Status status = setClassValue(marker, AntiVirusMarkerValue, AntiVirusMarkerText); !status)
            return status;
        m_ui.ask(KeysKept, Buttons::Ok);
        return {};
    }

    Status exceptAntiVirusClass() { return exceptAll(AntiVirusClass); }

    // The condition is read under HKEY_LOCAL_MACHINE\CLSID, where the product left its mark; the
    // repair is made under HKEY_CLASSES_ROOT, and only to keys that exist there.
    Status repairRenamedClass()
    {
        const bool marked = exists(system::LocalMachine, RenamedClass, MakerValue);
        if (!marked && value(system::LocalMachine, RenamedClass, DefaultValue) != Norton2002MarkerText)
            return {};
        if (exists(system::ClassesRoot, RenamedClass, DefaultValue)) {
            if (Status status = setClassValue(RenamedClass, DefaultValue, RenamedClassName); !status)
                return status;
            m_registry.DeleteRegValue(classPath(RenamedClass), MakerValue, system::ClassesRoot);
        }
        const std::string_view marker = SystemWorksMarkerKeys[0];
        if (!exists(system::ClassesRoot, marker, DefaultValue))
            return {};
        return setClassValue(marker, MakerValue, SystemWorksMarkerText);
    }

    Status systemWorks()
    {
        const auto found = std::ranges::find_if(SystemWorksMarkerKeys, [this](std::string_view key) {
            return exists(system::ClassesRoot, key, DefaultValue);
        });
        if (found == SystemWorksMarkerKeys.end() ||
            value(system::ClassesRoot, *found, MakerValue) == SystemWorksMarkerText)
            return {};
        if (m_ui.decide(question("Norton System Works", "to fix"), Buttons::YesNo, KeepVendorKeys) != Answer::Yes) {
            m_ui.ask(KeysDeleted, Buttons::Ok);
            return setClassValue(*found, MakerValue, SystemWorksMarkerText);
        }
        if (Status status = protectKey(*found); !status)
            return status;
        if (Status status = protectAll(SystemWorksSet); !status)
            return status;
        if (Status status = setClassValue(*found, MakerValue, SystemWorksMarkerText); !status)
            return status;
        m_ui.ask(KeysKept, Buttons::Ok);
        return {};
    }

    // The marker key is protected last, so that a failure part way leaves the set to be
    // completed at the next run.
    Status followUp()
    {
        bool triggered = false;
        for (const std::string_view key : FollowUpTriggers)
            triggered = triggered || m_list.protectedBy(key) == Vendor;
        if (!triggered || m_list.protectedBy(FollowUpMarker) == Vendor)
            return {};
        for (const std::string_view key : FollowUpSet)
            if (key != FollowUpMarker)
                if (Status status = protectKey(key); !status)
                    return status;
        return protectKey(FollowUpMarker);
    }

    // Tests through the shared scan texts, as every registry test of a cleaning run does, so
    // that they name the key last looked at.
    bool exists(std::int32_t root, std::string_view classKey, std::string_view valueName)
    {
        m_scan.scanKey = ClassesKey;
        m_scan.scanSubPath = classKey;
        m_scan.scanValueName = valueName;
        std::string tested;
        return m_registry.RegKeyExists(root, "", tested);
    }

    std::string value(std::int32_t root, std::string_view classKey, std::string_view valueName)
    {
        return m_registry.GetRegValue(classPath(classKey), valueName, root);
    }

    Status setClassValue(std::string_view classKey, std::string_view valueName, std::string_view text)
    {
        const platform::WinStatus status = m_registry.SetRegValue(classPath(classKey), valueName, text,
                                                                  system::ClassesRoot, platform::REG_SZ);
        if (status == platform::ERROR_SUCCESS)
            return {};
        const std::string what = valueName.empty() ? "the default value" : "the value \"" + std::string(valueName) + "\"";
        return Error{"cannot write " + what + " of HKEY_CLASSES_ROOT\\" + classPath(classKey) + " (error " +
                     std::to_string(status) + ")"};
    }

    Status exceptAll(std::span<const std::string_view> keys)
    {
        for (const std::string_view key : keys)
            if (Status status = m_list.add(ExceptionSection::ClassKey, key); !status)
                return status;
        return {};
    }

    // A protected key is excepted from the class key scan and recorded as the vendor's.
    Status protectKey(std::string_view key)
    {
        if (Status status = m_list.add(ExceptionSection::ClassKey, key); !status)
            return status;
        return m_list.protect(key, Vendor);
    }

    Status protectAll(std::span<const std::string_view> keys)
    {
        for (const std::string_view key : keys)
            if (Status status = protectKey(key); !status)
                return status;
        return {};
    }

    static std::string classPath(std::string_view classKey) { return std::string(ClassesKey) + std::string(classKey); }

    const ExceptionList& m_list;
    system::RegistryAccess& m_registry;
    system::ScanState& m_scan;
    system::UserInterface& m_ui;
};

} // namespace

Status ApplyVendorKeyRules(const ExceptionList& list, system::RegistryAccess& registry, system::ScanState& scan,
                           system::UserInterface& ui)
{
    return VendorKeyRules(list, registry, scan, ui).apply();
}

} // namespace kestrova::cleaner
