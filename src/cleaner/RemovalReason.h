// Why a scan removes a registry entry: what the entry named, as read, and why that makes it dead.
// Scripts read these words (clean --json), so each is a short phrase that never changes once
// given; the manual page lists them.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::cleaner {

namespace removalWhy {
// The file the entry names is found nowhere, on a local drive or without a drive.
inline constexpr std::string_view MissingFile = "missing file";
// The file lies on a drive that is no local disk (network, removable, CD, RAM, unavailable),
// and the scan removes such entries without asking.
inline constexpr std::string_view NotOnLocalDrive = "not on a local drive";
// As above, and the user (or --remove-uncertain) answered for the removal.
inline constexpr std::string_view NotOnLocalDriveConfirmed = "not on a local drive (confirmed)";
// The class the entry names is not registered.
inline constexpr std::string_view NoSuchClass = "no such class";
// A class key without anything that shows a working registration, removed once confirmed.
inline constexpr std::string_view InvalidStructureConfirmed = "invalid key structure (confirmed)";
// A file extension bound to no file type, with nothing else that vouches for it.
inline constexpr std::string_view NoFileType = "no file type";
// A path that begins with a backslash: it names no drive, so no file can be counted for it.
inline constexpr std::string_view NoDrive = "path without a drive";
// A file extension bound to a document type (ProgID) that no longer exists, with nothing else
// that vouches for it; or, when something does, its binding alone.
inline constexpr std::string_view NoSuchDocumentType = "no such document type";
// An entry of Add/Remove Programs whose uninstaller and folder are both gone.
inline constexpr std::string_view MissingUninstallerAndFolder = "missing uninstaller and folder";
// A Windows Installer product's entry whose cached package is gone, removed once confirmed.
inline constexpr std::string_view MissingInstallerPackageConfirmed = "missing installer package (confirmed)";
// A startup entry whose program is gone, removed once confirmed.
inline constexpr std::string_view MissingProgramConfirmed = "missing program (confirmed)";
} // namespace removalWhy

// What kind of entry a removal is, named on its output line. The scans the cleaning run always
// had name none: the keys they remove tell what they are by where they lie.
namespace removalKind {
inline constexpr std::string_view DocumentType = "document type";
inline constexpr std::string_view Extension = "extension";
inline constexpr std::string_view DocumentTypeBinding = "document type binding";
inline constexpr std::string_view UninstallEntry = "uninstall entry";
inline constexpr std::string_view StartupEntry = "startup entry";
} // namespace removalKind

struct RemovalReason {
    // The text of the entry that names the file, folder list or class, as read from the registry
    // (a command line with its arguments; a server path without its outer quotes).
    std::string named;
    std::string why; // one of removalWhy; empty when the caller gave no reason
    std::string kind = {}; // one of removalKind, or empty

    bool given() const { return !why.empty(); }
};

} // namespace kestrova::cleaner
