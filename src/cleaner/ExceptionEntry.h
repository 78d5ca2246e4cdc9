// What the two "Add ... " buttons of the main window ask and check before they add an entry to
// the exception list: the kinds of key, their prompts, rules, existence tests and confirmations,
// and the same for a DLL file of the system folder. The dialogs themselves show the texts.
#pragma once

#include "cleaner/ExceptionList.h"
#include "system/FileServices.h"
#include "system/RegistryAccess.h"
#include "system/ScanState.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

enum class ExceptionKeyKind { Clsid, TypeLib, Extension, AppPaths };

// The section that receives an answer of the kind.
ExceptionSection keyEntrySection(ExceptionKeyKind kind);
// The input box's prompt: the kind's prompt line, a carriage return and its example line.
std::string keyEntryPrompt(ExceptionKeyKind kind);
// The message for the first check that the answer fails, nothing when it passes them all: the
// kind's own rules, then a name that the list cannot hold or that is no single key (a
// backslash, a control character), then the key's existence. The existence test goes through
// RegKeyExists with scanKey set to the key's path and scanSubPath and scanValueName cleared.
std::optional<std::string> keyEntryProblem(ExceptionKeyKind kind, std::string_view answer,
                                           system::RegistryAccess& registry, system::ScanState& scan);
// The Yes/No question asked before the answer is written.
std::string keyEntryConfirmation(ExceptionKeyKind kind, std::string_view answer);

// The DLL files that the registration pass must not register go to "BadFiles".
std::string dllEntryPrompt();
// The message for an answer that is no bare file name (a folder, "..", a control character), that
// the list cannot hold, or that names no file of systemDir; nothing when it passes.
std::optional<std::string> dllEntryProblem(std::string_view answer, std::string_view systemDir,
                                           const system::FileServices& files);
std::string dllEntryConfirmation(std::string_view answer, std::string_view systemDir);

} // namespace kestrova::cleaner
