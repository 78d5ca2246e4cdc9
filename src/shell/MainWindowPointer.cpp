/*
 * Maps the name of the control under the pointer to a panel colour, a tool-text colour, a bold
 * tool and a description. Names found in ToolLabels light the panel and take their text from a
 * chain of exact-name comparisons. The panel and its two images light the panel with no text, and
 * every other name gives the resting look.
 */
#include "shell/MainWindowPointer.h"

#include <algorithm>

namespace kestrova::shell {

namespace {

std::string blanks(std::size_t count)
{
    return std::string(count, ' ');
}

std::string toolDescription(std::string_view tool, std::string_view systemDir)
{
    // Names are compared exactly. "exit" is in ToolLabels but has no case here, so it lights the
    // panel and turns bold with an empty description.
    if (tool == "findFileErrors")
        return "Remove entries in the Registry that are no longer valid due to missing files and uninstalling "
               "programs. Removes erroneous Class keys, Interface keys, application paths, and registered files that "
               "no longer exist. Correctly registers all DLL and Active X  files.";
    if (tool == "takeSnapshot")
        return "Take a snapshot of your file system before installing a progam or making changes to your system. Then "
               "take a second snapshot and find out which files have been modified, replaced with older versions, "
               "added, or deleted.";
    if (tool == "viewRegistryChanges")
        return "View the latest changes that were made to the Registry. You can use this file to undo the changes by "
               "double clicking on the file " +
               std::string(systemDir) + "\\KvUndo.reg or clicking on Undo Changes";
    if (tool == "undoRegistryChanges")
        return blanks(11) + "Undo the latest changes that were made to the Registry.";
    if (tool == "startupGroup")
        return "View, remove, edit programs loading from the Registry that are starting at bootup of Windows.";
    if (tool == "viewSavedSnapshots")
        return blanks(17) + "View or delete files that you have saved using SnapShot.";
    if (tool == "viewSavedKeys")
        return blanks(17) + "View or delete backup KVundo files.";
    if (tool == "help")
        return blanks(36) + "Display the information screen";
    // Any name that no comparison above matches gets an empty description.
    return {};
}

} // namespace

PointerLook pointerLook(std::string_view control, std::string_view systemDir)
{
    // The bold tool's name is the table's own, so that it outlives the caller's text.
    const auto tool = std::find(ToolLabels.begin(), ToolLabels.end(), control);
    if (tool != ToolLabels.end())
        return {LightCyan, Black, *tool, toolDescription(*tool, systemDir)};
    if (control == "toolPanel" || control == "Image1" || control == "Image2")
        return {LightCyan, Black, {}, {}};
    // Every other name, including "" for the window's background, gives a Black panel and DarkRed
    // tool text, with nothing bold and an empty description.
    return {Black, DarkRed, {}, {}};
}

} // namespace kestrova::shell
