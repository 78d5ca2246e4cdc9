// The check of a class's servers: what the file a server value names says about the class, and
// the check of an out-of-process server (LocalServer32 or LocalServer) with the command lines it
// leaves alone.
#pragma once

#include "cleaner/CleaningContext.h"
#include "cleaner/FileReferenceVerdict.h"

#include <string>
#include <string_view>

namespace kestrova::cleaner {

// What one server of a class decides about the class.
enum class ServerVerdict {
    Keep,   // the server's file is there, or the value is not one to check
    Ask,    // the file is out of reach (network, removable, unavailable drive): the user decides
    Remove, // the file is gone from a local disk, or the value names no file that could be found
    Skip,   // the user left the key in the quoted-path dialog
};

struct ServerJudgement {
    ServerVerdict verdict;
    std::string value; // the server value as judged: the text the keep question shows
};

// A file that cannot be judged (an unknown variable in its name) counts as present.
ServerVerdict serverVerdict(FileReferenceVerdict file);

// CheckLocalServer: judges the default value of CLSID\<classKey>\<serverSubkey> under
// HKEY_CLASSES_ROOT, classKey being the class key's name as enumerated. Expandable values, servers
// run through rundll32 and servers whose "AppID" value names a registered AppID are not checked.
// The program is cut out of the command line as the platform starts it; a quoted value whose
// program is missing is first offered in the quoted-path dialog, and checked again as edited.
// Sets scanSubPath to classKey & "\" & serverSubkey; removes nothing itself. The program is looked
// for through fileView, the view of the class key.
ServerJudgement CheckLocalServer(CleaningContext& context, std::string_view classKey, std::string_view serverSubkey,
                                 FileView fileView);

} // namespace kestrova::cleaner
