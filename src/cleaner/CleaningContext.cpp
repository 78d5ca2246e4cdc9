/*
 * Builds the progress line shown while a registry key is examined and hands it to the view.
 */
#include "cleaner/CleaningContext.h"

namespace kestrova::cleaner {

void CleaningContext::showScanning(system::RegRoot root, std::string_view keyPath)
{
    std::string text = "Scanning Registry Key: \r";
    text += rootName(root);
    text += "\\ ";
    text += keyPath;
    view.showProgress(text);
}

} // namespace kestrova::cleaner
