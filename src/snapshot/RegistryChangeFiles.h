// The undo and redo files of a registry comparison, in the registry editor's export format
// (written by the editor's own value writer, so that both follow its format): the undo file
// brings the registry back to the baseline, the redo file brings a registry in the baseline's
// state forward to the comparison's. Values are written exactly (type and bytes) in the
// format whose hex string data is UTF-16, so that no value loses a byte.
//
// A file first removes the keys it must remove (a subtree once, by its top key), then creates
// the keys it must create with their values, then sets and removes values of keys that stay.
// Link keys are left alone: the editor's format can neither make nor safely remove a link (Wine's
// regedit, removing a key, follows a link inside it and empties the link's target). So a key to
// remove that holds a link stays, emptied of its values and of the subkeys that hold no link.
#pragma once

#include "platform/Result.h"
#include "snapshot/RegistryChanges.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrova::snapshot {

enum class ChangeDirection {
    Undo, // now -> baseline
    Redo, // baseline -> now
};

// A key name with a line break cannot be written on a line of the file: an error that names it.
platform::Result<std::string> changeFileText(const RegistryChanges& changes, ChangeDirection direction);

// The file's bytes: UTF-16LE after a byte-order mark, the encoding in which every reader of the
// format, Wine's own regedit included, takes names and strings beyond ASCII as they are.
std::string changeFileBytes(std::string_view text);

// Writes the file (changeFileBytes) atomically; on failure no file is written.
platform::Status writeChangeFile(const RegistryChanges& changes, ChangeDirection direction,
                                 const std::filesystem::path& file);

} // namespace kestrova::snapshot
