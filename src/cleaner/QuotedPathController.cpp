/*
 * Carries out the quoted-path dialog for the scans. quotesNeedRepair judges a value by its leading
 * quotation mark. askAboutQuotedPath shows the value and writes an edited text back through
 * writeBack. On either skip button it marks the key to be left, and on the exceptions button
 * exceptForGood also adds the key's name to the exception list. The key path and the skip flag
 * come from the shared scan state, and skipKey is cleared again before askAboutQuotedPath returns.
 */
#include "cleaner/QuotedPathController.h"

#include "cleaner/Blanks.h"

namespace kestrova::cleaner {

namespace {

constexpr std::int32_t StringType = 1;
constexpr std::int32_t ExpandableStringType = 2;

void writeBack(CleaningContext& context, system::RegRoot root, const std::string& keyPath, const std::string& text)
{
    system::RegistryAccess& registry = context.registry();
    // The value is read here so that regIsExpand describes the value about to be replaced, not one
    // read earlier.
    registry.GetRegValue(keyPath, "", root);
    // An expandable string stays expandable; any other type is written back as a plain string.
    const std::int32_t type = registry.regIsExpand ? ExpandableStringType : StringType;
    // The old value is recorded before the write, so undoing restores it. In a preview
    // recordBeforeChange records nothing.
    context.removal.recordBeforeChange(root, keyPath, "");
    registry.SetRegValue(keyPath, "", text, root, type);
}

void exceptForGood(CleaningContext& context)
{
    const system::ScanState& scan = context.scan();
    const std::string name(withoutBlanks(context.registry().enumKeyName));
    // A name the list cannot hold is left out; the key is skipped all the same.
    if (scan.inTypeLibScan)
        (void)context.exceptions.add(ExceptionSection::TypeLib, name);
    else if (scan.inClassScan)
        (void)context.exceptions.add(ExceptionSection::ClassKey, name);
}

} // namespace

std::string withoutOuterQuotes(std::string_view value)
{
    // Each end is dropped on its own: "\"C:\\a.exe\" /x" loses only its leading quote and becomes
    // `C:\a.exe" /x`.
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
    // A quote that is never closed, or one closed at once as in "\"\"x", counts as broken.
    if (closing == std::string_view::npos || closing == 1)
        return true;
    const std::string_view after = value.substr(closing + 1);
    // For "\"C:\\a\"b" the text after the quote is "b", so the value needs repair; for
    // "\"C:\\a.exe\"" it is empty, so it does not.
    return !after.empty() && after.front() != ' ' && after.front() != '\t';
}

bool askAboutQuotedPath(CleaningContext& context, system::RegRoot root, std::string_view value,
                        std::string_view exceptionButtonCaption)
{
    system::ScanState& scan = context.scan();
    const std::string keyPath = scan.scanKey + scan.scanSubPath;

    context.view.setHourglass(false);
    const QuotedPathAnswer answer = context.view.askAboutQuotedPath(value, exceptionButtonCaption);
    context.view.setHourglass(true);

    if (answer.button == QuotedPathButton::AddToExceptions) {
        scan.skipKey = true;
        exceptForGood(context);
    } else if (answer.button == QuotedPathButton::SkipWithoutEntry) {
        scan.skipKey = true;
    }
    // SkipWithoutEntry throws away any edit, while AddToExceptions still writes an edited text
    // before the key is left.
    if (answer.text != value && answer.button != QuotedPathButton::SkipWithoutEntry)
        writeBack(context, root, keyPath, answer.text);
    context.ui.Yield();
    // The value is read again after a possible write, so the scan goes on with the value as it now
    // stands.
    context.registry().GetRegValue(keyPath, "", root);

    if (!scan.skipKey)
        return false;
    // skipKey is cleared so the next key starts unmarked; the decision travels in the return value
    // instead.
    scan.skipKey = false;
    return true;
}

} // namespace kestrova::cleaner
