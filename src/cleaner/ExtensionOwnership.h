// Whether anything still vouches for a file-name extension key (".txt", ...) apart from the class
// its default value names: the file-type rules, shared by the phase that removes extension keys
// nobody owns and the phase that unbinds extensions from document types that are gone.
//
// Any one of these keeps the key:
//   a "Content Type" value without an open command;
//   a shell extension handler (Shellex\{bb2e617c-...});
//   an info-tip handler (Shellex\{00021500-...}) whose class is registered;
//   an open command (Shell\open\command) whose program exists (or cannot be judged);
//   a persistent handler whose class is registered;
//   a non-empty "PerceivedType";
//   an OpenWithProgids value naming a class key of the view, or any program under OpenWithList.
#pragma once

#include "cleaner/CleaningContext.h"
#include "cleaner/RemovalReason.h"

#include <optional>
#include <string>

namespace kestrova::cleaner {

// Why nothing vouches for the extension key any more; nothing while something does. The reason
// names the open command when that is what died, else the key's default value (defaultValue)
// with `unboundWhy`.
// key: the extension's key below HKEY_CLASSES_ROOT in the view ("Wow6432Node\.txt");
// keysAbove: the view's path to its class keys ("" or "Wow6432Node\"); fileView: how the
// view's programs find files.
std::optional<RemovalReason> whyExtensionIsUnowned(CleaningContext& context, const std::string& key,
                                                   const std::string& keysAbove, FileView fileView,
                                                   const std::string& defaultValue, std::string_view unboundWhy);

} // namespace kestrova::cleaner
