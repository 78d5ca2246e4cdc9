#include "cleaner/FileTypePhase.h"

#include "cleaner/ExtensionOwnership.h"
#include "cleaner/SubkeyWalk.h"
#include "platform/TextEncoding.h"

#include <string>
#include <string_view>

namespace kestrova::cleaner {

namespace {

using system::ClassesRoot;

bool isBoundToClass(std::string_view defaultValue)
{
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
    if (isBoundToClass(context.registry().GetRegValue(key, "", ClassesRoot)))
        return SubkeyOutcome::Kept;
    if (context.exceptions.excepts(ExceptionSection::Extension, name) || isExtensionOwned(context, key, keysAbove, fileView))
        return SubkeyOutcome::Kept;
    return context.removal.removeKey(ClassesRoot, key) ? SubkeyOutcome::Removed : SubkeyOutcome::Kept;
}

} // namespace

void FileTypePhase::run(CleaningContext& context)
{
    if (!context.scansKey(ClassesRoot, ""))
        return;
    const std::string keys = context.registryView.classesPath("");
    const std::string keysAbove = keys.empty() ? keys : keys + "\\";
    const FileView fileView = context.fileView(ClassesRoot, "");
    walkSubkeys(context, ClassesRoot, keys,
                [&](const std::string& name) { return examine(context, name, keysAbove, fileView); });
}

} // namespace kestrova::cleaner
