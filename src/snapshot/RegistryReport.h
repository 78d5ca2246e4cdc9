// The registry's part of the change report, after the file sections:
//
//   <empty> >>>>>>>Registry keys that have been added        one full key path per line
//   <empty> >>>>>>>Registry keys that have been deleted
//   <empty> >>>>>>>Registry values that have been added      KEY  "NAME"  TYPE  DATA
//   <empty> >>>>>>>Registry values that have been deleted
//   <empty> >>>>>>>Registry values that have been changed    KEY  "NAME", then "    was:" and
//                                                            "    now:" lines with TYPE  DATA
//
// each only when it has lines; then the names of the undo and redo files. Data is shown as the
// registry editor shows it: strings as text, dwords and qwords as hex and decimal numbers,
// everything else as hex bytes, cut after kShownDataLength characters with a closing " ...".
#pragma once

#include "platform/registry/Registry.h"
#include "snapshot/RegistryChanges.h"

#include <functional>
#include <string>
#include <string_view>

namespace kestrova::snapshot {

inline constexpr std::size_t kShownDataLength = 120;

// "REG_SZ", "REG_DWORD", ...; an unknown type as "REG_0x<hex>".
std::string typeName(std::uint32_t type);
// The data as the editor shows it, cut when long; line breaks shown as \r and \n.
std::string shownData(const platform::RegValueData& value);

// Calls `line` for each line of the registry sections, without line ends.
void registrySectionLines(const RegistryChanges& changes, const std::function<void(std::string_view)>& line);

// The closing lines that name the two .reg files (Windows paths).
std::string undoFileLine(std::string_view windowsPath);
std::string redoFileLine(std::string_view windowsPath);

// Said in the report instead of the registry sections when the baseline could not be used.
std::string registryNotComparedLine(std::string_view reason);

} // namespace kestrova::snapshot
