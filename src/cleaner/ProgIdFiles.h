// The files a document type (a ProgID: "Word.Document.8", "txtfile") names: the program of each
// verb's command (shell\<verb>\command) and the file of its icon (DefaultIcon).
#pragma once

#include "platform/registry/Registry.h"
#include "system/RegistryAccess.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cleaner {

// The values that name the type's files, each as a file reference check reads them: the verbs'
// command lines as they stand, the icon's file in quotes without its index. A verb without a
// command line (one served by a class through DelegateExecute, say) or an icon without a file
// gives an empty text, which names nothing that can be judged. keyPath: the type's key below
// HKEY_CLASSES_ROOT.
std::vector<std::string> progIdFileReferences(platform::Registry& machine, system::RegistryAccess& registry,
                                              std::string_view keyPath);

// The file of an icon location: the text before a closing ",<index>" ("shell32.dll,-154",
// "\"C:\\Program Files\\App\\app.exe\",0"), its quotes dropped and put back around the whole, so
// that the blanks of an unquoted path are read as part of the file's name. "" when it names none.
std::string iconFileReference(std::string_view location);

} // namespace kestrova::cleaner
