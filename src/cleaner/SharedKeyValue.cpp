/*
 * Rereads a shared key's expandable default value with the 32-bit program folders in force, and
 * asks the reference check whether the file it names exists.
 */
#include "cleaner/SharedKeyValue.h"

#include "cleaner/QuotedPathController.h"

namespace kestrova::cleaner {

bool foundThrough32BitVariables(CleaningContext& context, system::RegRoot root, std::string_view keyPath,
                                FileReferenceUse use, FileView view)
{
    system::RegistryAccess& registry = context.registry();
    if (view != FileView::EitherView)
        return false;
    // This read only sets regIsExpand; its text is thrown away.
    registry.GetRegValue(keyPath, "", root);
    if (!registry.regIsExpand)
        return false;
    registry.useProgramFoldersOf32BitView(true);
    const std::string value = registry.GetRegValue(keyPath, "", root);
    // Restored to the context's view before the check, so later reads expand as before.
    registry.useProgramFoldersOf32BitView(context.registryView.is32BitView());
    return context.references.check(withoutOuterQuotes(value), use, view).verdict == FileReferenceVerdict::Exists;
}

} // namespace kestrova::cleaner
