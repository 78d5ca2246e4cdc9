// Exporting a key with its whole subtree into a .reg file, as the platform's editor does with
// /E: the header line, an empty line, then for each key depth first in the registry's order its
// [full path] line, its values and an empty line, with CRLF line ends. The file is coded as the
// platform's editor writes it: UTF-16LE after a byte-order mark in the 5.00 format, 8-bit text
// in the machine's ANSI code page in REGEDIT4. Link keys are followed: their target's content
// appears under the link's name.
#pragma once

#include "platform/Result.h"
#include "platform/regedit/RegFileFormat.h"
#include "platform/regedit/RegTextCoding.h"
#include "platform/registry/Registry.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kestrova::platform {

// The coding of this registry's exports in a format (the code page is the machine's).
RegTextCoding exportCoding(Registry& registry, RegFileFormat format);

// Takes the text of an export piece by piece, in order, as UTF-8; each piece ends at the end of
// a line. A failure stops the export and is passed on.
using ExportSink = std::function<Status(std::string_view text)>;

// The entries of an export, without the header line and the empty line after it, handed to the
// sink in pieces of some tens of kilobytes as the subtree is walked, so that exporting a whole
// hive holds no more than one piece of text at a time. `fullKeyPath` starts with a root's full
// name, spelled in the text as given. `coding` is the file's (it decides the hex bytes of string
// data). A key that does not exist, a key name that cannot be written on one line (it holds a
// line break) and a loop of links are refused; on failure the sink may have had part of the text.
Status exportEntries(Registry& registry, std::string_view fullKeyPath, const RegTextCoding& coding,
                     const ExportSink& sink);

// The whole export's text, UTF-8 as all text inside the program.
Result<std::string> exportKeyText(Registry& registry, std::string_view fullKeyPath, RegFileFormat format);

// The export written atomically to `hostFile` in the format's coding, as it is walked; on
// failure no file is written.
Status exportKey(Registry& registry, std::string_view fullKeyPath, RegFileFormat format,
                 const std::filesystem::path& hostFile);

// Writes the text of a whole .reg file (its header line first; values written by regValueLine
// with the same coding) atomically to `hostFile`, as an export is written.
Status writeRegFile(const std::filesystem::path& hostFile, std::string_view text, const RegTextCoding& coding);

} // namespace kestrova::platform
