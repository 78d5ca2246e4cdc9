/*
 * Runs the dialog for values that begin with a quotation mark. quotesNeedRepair decides whether
 * the quotes hide the program, and askAboutQuotedPath shows the value and waits for a button. An
 * edited text is written back through writeBack. A skip button sets SkipKey, and the exceptions
 * button also calls exceptForGood, which files the key's name under the running phase. The key
 * path and SkipKey are shared scan state, and SkipKey is reset before the function returns.
 */
#include "cleaner/QuotedPathDialog.h"

#include "cleaner/Blanks.h"

namespace kestrova::cleaner {

namespace {

constexpr std::int32_t StringType = 1;
constexpr std::int32_t ExpandableStringType = 2;

void writeBack(CleaningContext& context, system::RegRoot root, const std::string& keyPath, const std::string& text)
{
    system::RegistryAccess& registry = context.registry();
    // This read refreshes RegIsExpand for the value being overwritten.
    registry.GetRegValue(keyPath, "", root);
    // The expandable-string type is kept; every other type is stored as a plain string.
    const std::int32_t type = registry.RegIsExpand ? ExpandableStringType : StringType;
    // The old value is recorded first, so the change can be undone. A preview skips the recording.
    context.removal.recordBeforeChange(root, keyPath, "");
    registry.SetRegValue(keyPath, "", text, root, type);
}

void exceptForGood(CleaningContext& context)
{
    const system::ScanState& scan = context.scan();
    const std::string name(withoutBlanks(context.registry().EnumKeyName));
    // A name the list cannot hold is left out; the key is skipped all the same.
    if (scan.InTypeLibScan)
        (void)context.exceptions.add(ExceptionSection::TypeLib, name);
    else if (scan.InClassScan)
        (void)context.exceptions.add(ExceptionSection::ClassKey, name);
}

} // namespace

std::string withoutOuterQuotes(std::string_view value)
{
    // "\"C:\\b.exe\" -q" keeps its closing quote, because the value ends in "q".
    if (value.starts_with('"'))
        value.remove_prefix(1);
    if (value.ends_with('"'))
        value.remove_suffix(1);
    return std::string(value);
}

bool quotesNeedRepair(std::string_view value)
{
    if (!value.starts_with('"'))
        return false;
    const auto closing = value.find('"', 1);
    // A missing closing quote, or an empty pair such as "\"\"x", marks the value as broken.
    if (closing == std::string_view::npos || closing == 1)
        return true;
    const std::string_view after = value.substr(closing + 1);
    // "\"C:\\b\"c" needs repair because "c" follows the quote; "\"C:\\b.exe\" -q" does not,
    // because a blank follows it.
    return !after.empty() && after.front() != ' ' && after.front() != '\t';
}

bool askAboutQuotedPath(CleaningContext& context, system::RegRoot root, std::string_view value,
                        std::string_view command2Caption)
{
    system::ScanState& scan = context.scan();
    const std::string keyPath = scan.ScanKey + scan.ScanSubPath;

    context.view.setHourglass(false);
    const QuotedPathAnswer answer = context.view.askAboutQuotedPath(value, command2Caption);
    context.view.setHourglass(true);

    if (answer.button == QuotedPathButton::AddToExceptions) {
        scan.SkipKey = true;
        exceptForGood(context);
    } else if (answer.button == QuotedPathButton::SkipWithoutEntry) {
        scan.SkipKey = true;
    }
    // An edit is written unless the user chose SkipWithoutEntry, which discards it.
    if (answer.text != value && answer.button != QuotedPathButton::SkipWithoutEntry)
        writeBack(context, root, keyPath, answer.text);
    context.ui.Yield();
    // This read picks up the value as stored now, whether or not it was edited.
    context.registry().GetRegValue(keyPath, "", root);

    if (!scan.SkipKey)
        return false;
    // SkipKey is reset so it does not carry over to the next key.
    scan.SkipKey = false;
    return true;
}

} // namespace kestrova::cleaner
