/*
 * Walks the subkeys of the view's HKEY_CLASSES_ROOT and examines those whose enumerated name
 * starts with a dot. Each one is removed unless a class is bound to it, an exception names it, or
 * whyExtensionIsUnowned finds something that vouches for it. run works out the view's prefix and
 * file view once for the whole walk.
 */
#include "cleaner/FileTypePhase.h"

#include "cleaner/ExtensionOwnership.h"
#include "cleaner/SubkeyWalk.h"
#include "platform/TextEncoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

namespace {

using system::ClassesRoot;

bool isBoundToClass(std::string_view defaultValue)
{
    // Counted in UTF-16 units, not UTF-8 bytes: "é" is two bytes but one unit, so it does not
    // bind.
    return platform::toUtf16(defaultValue).size() >= 2;
}

// keysAbove: the view's path to its extension keys ("" or "Wow6432Node\").
SubkeyOutcome examine(CleaningContext& context, const std::string& name, const std::string& keysAbove,
                      FileView fileView)
{
    // The key as enumerated, blanks and all: with its blanks cut off it would name another key.
    const std::string& enumerated = context.registry().enumKeyName;
    if (!enumerated.starts_with('.'))
        return SubkeyOutcome::Kept;
    const std::string key = keysAbove + enumerated;
    context.showScanning(ClassesRoot, key);
    const std::string defaultValue = context.registry().GetRegValue(key, "", ClassesRoot);
    if (isBoundToClass(defaultValue) || context.exceptions.excepts(ExceptionSection::Extension, name))
        return SubkeyOutcome::Kept;
    const auto reason = whyExtensionIsUnowned(context, key, keysAbove, fileView, defaultValue, removalWhy::NoFileType);
    if (!reason)
        return SubkeyOutcome::Kept;
    return context.removal.removeKey(ClassesRoot, key, *reason) ? SubkeyOutcome::Removed : SubkeyOutcome::Kept;
}

} // namespace

void FileTypePhase::run(CleaningContext& context)
{
    if (!context.scansKey(ClassesRoot, ""))
        return;
    const std::string keys = context.registryView.classesPath("");
    // An empty path stays empty, so keys at the root get no leading backslash.
    const std::string keysAbove = keys.empty() ? keys : keys + "\\";
    const FileView fileView = context.fileView(ClassesRoot, "");
    walkSubkeys(context, ClassesRoot, keys,
                [&](const std::string& name) { return examine(context, name, keysAbove, fileView); });
}

} // namespace kestrova::cleaner
