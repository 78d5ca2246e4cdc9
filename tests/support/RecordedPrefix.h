// The 64-bit prefix that tests/make-views-fixture.sh recorded with Debian's wine (see
// tests/data/views/FACTS.md): its registry as Wine wrote it, and an empty file for every file it
// held below drive_c, laid out in a machine folder without wine.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace kestrova::testing {

enum class RecordedEntries {
    FreshOnly, // the prefix as wineboot left it
    Planted,   // with the live and dead registrations written into both registry views
    Installed, // with the Uninstall and startup entries of the installers of tests/data/uninstall
};

// Writes the recorded system.reg into `folder` (over any there) and the recorded files into its
// drive_c; with the planted entries, also the files of their live registrations; with the
// installed ones, their keys, the recorded user.reg with the user's (over any there), and the
// files the installers left.
void layOutRecordedPrefix(const std::filesystem::path& folder, RecordedEntries entries);

// Adds to a prefix laid out above what tests/data/progids/make-progids-fixture.sh recorded: the
// document types and extensions an installer wrote in both registry views, and the program
// files its sloppy uninstaller left.
void addRecordedProgIdInstall(const std::filesystem::path& folder);

// The planted registrations whose files are gone, as a run names what it removes: keys by their
// full path, single values as "<key> value <name>". In the order the phases meet them.
const std::vector<std::string_view>& plantedDeadEntries();

} // namespace kestrova::testing
