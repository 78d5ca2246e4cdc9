/*
 * Fills the exception list with a fixed set of system class keys and extensions. The list is first
 * copied from its seed when it is missing, because any later write would create the file and keep
 * that copy from ever happening. Each row is then written with the value "1", and an extension row
 * also gets a protecting vendor. The first failure ends the run, and rows written before it stay
 * in the list; a later run writes only the rows still missing.
 */
#include "cleaner/ExceptionSeed.h"

#include <array>
#include <string_view>

namespace kestrova::cleaner {

namespace {

// One seed row. The array's size of 33 is its 30 class keys and 3 extensions, so it must change
// with the row count.
struct SeedEntry {
    ExceptionSection section;
    std::string_view key; // written with this letter case
};

// Keys of the system that no scan may remove, in the order they are written. The two urlmon
// keys {79EAC9C9-…} and {79EAC9C0-…} carry that family's common last group.
constexpr std::array<SeedEntry, 33> seedEntries{{
    {ExceptionSection::ClassKey, "{1E794A0A-86F4-11D1-ADD8-0000F87734F0}"},
    {ExceptionSection::ClassKey, "{88667D10-10F0-11D0-8150-00AA00BF8457}"},
    {ExceptionSection::ClassKey, "{D4480A50-BA28-11d1-8E75-00C04FA31A86}"},
    {ExceptionSection::ClassKey, "{7007ACC7-3202-11D1-AAD2-00805FC1270E}"},
    {ExceptionSection::ClassKey, "{462F7758-8848-11D1-ADD8-0000F87734F0}"},
    {ExceptionSection::ClassKey, "{0DF44EAA-FF21-4412-828E-260A8728E7F1}"},
    {ExceptionSection::ClassKey, "{6DFD7C5C-2451-11d3-A299-00C04F8EF6AF}"},
    {ExceptionSection::ClassKey, "{74864DA1-0630-11D0-A5B6-00AA00680C3F}"},
    {ExceptionSection::ClassKey, "{5D8D8F1A-8B89-11D1-ADDB-0000F87734F0}"},
    {ExceptionSection::ClassKey, "{7954DD9B-8C2A-11D1-ADDB-0000F87734F0}"},
    {ExceptionSection::ClassKey, "{CB632C76-8DD4-11D1-ADDF-0000F87734F0}"},
    {ExceptionSection::ClassKey, "{3724B9A1-9503-11D1-B86A-00A0C90DC849}"},
    {ExceptionSection::ClassKey, "{6342E1B6-94DB-11D1-ADE2-0000F87734F0}"},
    {ExceptionSection::ClassKey, "{79EAC9C9-BAF9-11CE-8C82-00AA004BA90B}"},
    {ExceptionSection::ClassKey, "{79EAC9C0-BAF9-11CE-8C82-00AA004BA90B}"},
    {ExceptionSection::ClassKey, "{B45EE8BF-8131-47A3-8E6D-92252F331CFF}"},
    {ExceptionSection::ClassKey, "{00020d75-0000-0000-C000-000000000046}"},
    {ExceptionSection::ClassKey, "{00020906-0000-0000-C000-000000000046}"},
    {ExceptionSection::ClassKey, "{00020900-0000-0000-C000-000000000046}"},
    {ExceptionSection::ClassKey, "{00020820-0000-0000-C000-000000000046}"},
    {ExceptionSection::ClassKey, "{00020811-0000-0000-C000-000000000046}"},
    {ExceptionSection::ClassKey, "{00020810-0000-0000-C000-000000000046}"},
    {ExceptionSection::ClassKey, "{00028B00-0000-0000-C000-000000000046}"},
    {ExceptionSection::ClassKey, "{a4d92740-67cd-11cf-96f2-00aa00a11dd9}"},
    {ExceptionSection::ClassKey, "{BDC67890-4FC0-11D0-A805-00AA006D2EA4}"},
    {ExceptionSection::ClassKey, "{85BBD920-42A0-1069-A2E4-08002B30309D}"},
    {ExceptionSection::ClassKey, "{098f2470-bae0-11cd-b579-08002b30bfed}"},
    {ExceptionSection::ClassKey, "{7a9d77bd-5403-11d2-8785-2e0420524153}"},
    {ExceptionSection::ClassKey, "{98de59a0-d175-11cd-a7bd-00006b827d94}"},
    {ExceptionSection::ClassKey, "{fe1290f0-cfbd-11cf-a330-00aa00c16e65}"},
    {ExceptionSection::Extension, ".mdb"},
    {ExceptionSection::Extension, ".bas"},
    {ExceptionSection::Extension, ".mst"},
}};

// The vendor whose product's extensions the seed protects.
constexpr std::string_view SeedVendor = "Zone Alarm";

} // namespace

platform::Status SeedExceptionList(const ExceptionList& list)
{
    if (platform::Status created = list.createFromSeed(); !created)
        return created;
    for (const auto& entry : seedEntries) {
        // Only a value of exactly "1" skips the row: another non-empty value, which already
        // excepts, is overwritten with "1". A skipped extension keeps whatever vendor it has,
        // since protect is not reached.
        if (list.value(entry.section, entry.key) == ExceptedValue)
            continue;
        if (platform::Status added = list.add(entry.section, entry.key); !added)
            return added;
        if (entry.section != ExceptionSection::Extension)
            continue;
        // The vendor is keyed by the bare extension, such as .mdb, in the ProtectedKeys section.
        if (platform::Status recorded = list.protect(entry.key, SeedVendor); !recorded)
            return recorded;
    }
    // Reached only when every row was present or written.
    return platform::Status::success();
}

} // namespace kestrova::cleaner
