/*
 * Table-checks two functions that pick what the windows show as the pointer moves over a named
 * control. For the main window, pointerLook takes a control name and the system folder path and
 * returns the panel and tool-text colours, the tool to show in bold and a description. For the
 * start window, startWindowPointerLook says which picture buttons and which caption show, or gives
 * no look at all.
 */
#include "shell/MainWindowPointer.h"
#include "shell/StartWindowPointer.h"

#include <gtest/gtest.h>

using namespace kestrova::shell;

TEST(MainWindowPointerTest, EveryControlGivesItsLookAndText)
{
    // The viewRegistryChanges description embeds this folder followed by \KvUndo.reg.
    const std::string SystemFolderPath = R"(C:\windows\system32)";
    // The empty name, the description controls and the option controls give a black panel with
    // dark red tool text. The tool panel and its images turn the panel light cyan with black text,
    // still with nothing bold. Each tool bolds its own name and gives its description, and exit
    // gives an empty one.
    const struct {
        std::string control;
        Rgb panel;
        Rgb toolText;
        std::string bold;
        std::string description;
    } cases[] = {
        {"", Black, DarkRed, "", ""},
        {"descriptionBox", Black, DarkRed, "", ""},
        {"descriptionLine", Black, DarkRed, "", ""},
        {"skipOcxRegistration", Black, DarkRed, "", ""},
        {"addKeyNotToRead", Black, DarkRed, "", ""},
        {"toolPanel", LightCyan, Black, "", ""},
        {"Image1", LightCyan, Black, "", ""},
        {"Image2", LightCyan, Black, "", ""},
        {"findFileErrors", LightCyan, Black, "findFileErrors",
         "Remove entries in the Registry that are no longer valid due to missing files and uninstalling programs. "
         "Removes erroneous Class keys, Interface keys, application paths, and registered files that no longer exist. "
         "Correctly registers all DLL and Active X  files."},
        {"takeSnapshot", LightCyan, Black, "takeSnapshot",
         "Take a snapshot of your file system before installing a progam or making changes to your system. Then take "
         "a second snapshot and find out which files have been modified, replaced with older versions, added, or "
         "deleted."},
        {"viewRegistryChanges", LightCyan, Black, "viewRegistryChanges",
         "View the latest changes that were made to the Registry. You can use this file to undo the changes by double "
         "clicking on the file C:\\windows\\system32\\KvUndo.reg or clicking on Undo Changes"},
        {"undoRegistryChanges", LightCyan, Black, "undoRegistryChanges", "           Undo the latest changes that were made to the Registry."},
        {"startupGroup", LightCyan, Black, "startupGroup",
         "View, remove, edit programs loading from the Registry that are starting at bootup of Windows."},
        {"viewSavedSnapshots", LightCyan, Black, "viewSavedSnapshots",
         "                 View or delete files that you have saved using SnapShot."},
        {"viewSavedKeys", LightCyan, Black, "viewSavedKeys", "                 View or delete backup KVundo files."},
        {"help", LightCyan, Black, "help",
         "                                    Display the information screen"},
        {"exit", LightCyan, Black, "exit", ""},
    };
    // The two named colours are pinned to their RGB values.
    EXPECT_EQ(DarkRed, (Rgb{192, 0, 0}));
    EXPECT_EQ(LightCyan, (Rgb{128, 255, 255}));
    for (const auto& c : cases) {
        SCOPED_TRACE("over '" + c.control + "'");
        const PointerLook look = pointerLook(c.control, SystemFolderPath);
        EXPECT_EQ(look.panel, c.panel);
        EXPECT_EQ(look.toolText, c.toolText);
        EXPECT_EQ(look.boldTool, c.bold);
        EXPECT_EQ(look.description, c.description);
    }
    // The blanks that lead the texts are counted exactly.
    EXPECT_EQ(pointerLook("undoRegistryChanges", SystemFolderPath).description.find_first_not_of(' '), 11u);
    EXPECT_EQ(pointerLook("viewSavedSnapshots", SystemFolderPath).description.find_first_not_of(' '), 17u);
    EXPECT_EQ(pointerLook("viewSavedKeys", SystemFolderPath).description.find_first_not_of(' '), 17u);
    EXPECT_EQ(pointerLook("help", SystemFolderPath).description.find_first_not_of(' '), 36u);
}

TEST(StartWindowPointerTest, ThePictureButtonsAppearUnderThePointer)
{
    // Over exitCaption the exit button shows, the continue button stays hidden and the continue
    // caption shows. Over continueCaption only the continue button shows. The empty name,
    // description and advice hide both buttons and keep the caption. The buttons themselves, the
    // title layer and version give no look.
    const struct {
        std::string control;
        std::optional<StartButtonsLook> look;
    } cases[] = {
        {"exitCaption", StartButtonsLook{true, false, true}},
        {"continueCaption", StartButtonsLook{false, true, false}},
        {"", StartButtonsLook{false, false, true}},
        {"description", StartButtonsLook{false, false, true}},
        {"advice", StartButtonsLook{false, false, true}},
        {"exitButton", std::nullopt},
        {"continueButton", std::nullopt},
        {"titleLayer(4)", std::nullopt},
        {"version", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("over '" + c.control + "'");
        const auto look = startWindowPointerLook(c.control);
        // Presence is asserted first, so the expected look is only dereferenced when both sides
        // hold one.
        ASSERT_EQ(look.has_value(), c.look.has_value());
        if (!look)
            continue;
        EXPECT_EQ(look->exitButton, c.look->exitButton);
        EXPECT_EQ(look->continueButton, c.look->continueButton);
        EXPECT_EQ(look->continueCaption, c.look->continueCaption);
    }
}
