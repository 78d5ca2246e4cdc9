// The protocol of the quoted-path dialog, which the class key and application path
// phases open when a server or program value begins with a quotation mark: the user may repair
// the value, or leave the key and, in the class key and type library phases, except it for good.
#pragma once

#include "cleaner/CleaningContext.h"

#include <string>
#include <string_view>

namespace kestrova::cleaner {

// The exception button's caption in the class key phase, and while the application path phase shows it.
inline constexpr std::string_view AddToExceptionsCaption = "Add to exception list and continue. Do not verify this key";
inline constexpr std::string_view DoNotVerifyCaption = "Do not verify this Key";

// The value with one leading and then one trailing quotation mark dropped.
std::string withoutOuterQuotes(std::string_view value);

// Whether a value's quotes keep its program from being found: a leading quotation mark that is
// never closed, closes at once, or is followed by more of the name instead of a blank. A path
// quoted as the platform's process start reads it ("C:\Program Files\a.exe" /x) needs no repair.
bool quotesNeedRepair(std::string_view value);

// Shows `value` (from the default value of scanKey & scanSubPath under root) and waits for an
// answer. An edited text is written back as the default value, keeping an expandable string's
// type, after the old value is recorded in the undo file; an unchanged text writes nothing. The
// value is then read again into regValue. Returns true when the key is to be left: skipKey was
// set by the exception button (and is cleared again here), with the key's name written into the exception
// list section of the running phase ("TypeLib" in the type library phase, "ClassKey" in the
// class key phase, none otherwise).
bool askAboutQuotedPath(CleaningContext& context, system::RegRoot root, std::string_view value,
                        std::string_view exceptionButtonCaption);

} // namespace kestrova::cleaner
