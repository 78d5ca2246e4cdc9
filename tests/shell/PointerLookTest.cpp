#include "shell/MainWindowPointer.h"
#include "shell/StartWindowPointer.h"

#include <gtest/gtest.h>

using namespace kestrova::shell;

TEST(MainWindowPointerTest, EveryControlGivesItsLookAndText)
{
    const std::string SystemFolderPath = R"(C:\windows\system32)";
    const struct {
        std::string control;
        Rgb panel;
        Rgb toolText;
        std::string bold;
        std::string description;
    } cases[] = {
        {"", Black, DarkRed, "", ""},
        {"Label1", Black, DarkRed, "", ""},
        {"Label2", Black, DarkRed, "", ""},
        {"Check2", Black, DarkRed, "", ""},
        {"Command5(0)", Black, DarkRed, "", ""},
        {"Label3", LightCyan, Black, "", ""},
        {"Image1", LightCyan, Black, "", ""},
        {"Image2", LightCyan, Black, "", ""},
        {"Command1", LightCyan, Black, "Command1",
         "Remove entries in the Registry that are no longer valid due to missing files and uninstalling programs. "
         "Removes erroneous Class keys, Interface keys, application paths, and registered files that no longer exist. "
         "Correctly registers all DLL and Active X  files."},
        {"Command2", LightCyan, Black, "Command2",
         "Take a snapshot of your file system before installing a progam or making changes to your system. Then take "
         "a second snapshot and find out which files have been modified, replaced with older versions, added, or "
         "deleted."},
        {"Label5", LightCyan, Black, "Label5",
         "View the latest changes that were made to the Registry. You can use this file to undo the changes by double "
         "clicking on the file C:\\windows\\system32\\KvUndo.reg or clicking on Undo Changes"},
        {"Label6", LightCyan, Black, "Label6", "           Undo the latest changes that were made to the Registry."},
        {"Label7", LightCyan, Black, "Label7",
         "View, remove, edit programs loading from the Registry that are starting at bootup of Windows."},
        {"Label8", LightCyan, Black, "Label8",
         "                 View or delete files that you have saved using SnapShot."},
        {"Label12", LightCyan, Black, "Label12", "                 View or delete backup KVundo files."},
        {"Command3", LightCyan, Black, "Command3",
         "                                    Display the information screen"},
        {"Command4", LightCyan, Black, "Command4", ""},
    };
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
    EXPECT_EQ(pointerLook("Label6", SystemFolderPath).description.find_first_not_of(' '), 11u);
    EXPECT_EQ(pointerLook("Label8", SystemFolderPath).description.find_first_not_of(' '), 17u);
    EXPECT_EQ(pointerLook("Label12", SystemFolderPath).description.find_first_not_of(' '), 17u);
    EXPECT_EQ(pointerLook("Command3", SystemFolderPath).description.find_first_not_of(' '), 36u);
}

TEST(StartWindowPointerTest, ThePictureButtonsAppearUnderThePointer)
{
    const struct {
        std::string control;
        std::optional<StartButtonsLook> look;
    } cases[] = {
        {"Label6", StartButtonsLook{true, false, true}},
        {"Label7", StartButtonsLook{false, true, false}},
        {"", StartButtonsLook{false, false, true}},
        {"Label3", StartButtonsLook{false, false, true}},
        {"Label5", StartButtonsLook{false, false, true}},
        {"Command1", std::nullopt},
        {"Command3", std::nullopt},
        {"Label1(4)", std::nullopt},
        {"Label12", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("over '" + c.control + "'");
        const auto look = startWindowPointerLook(c.control);
        ASSERT_EQ(look.has_value(), c.look.has_value());
        if (!look)
            continue;
        EXPECT_EQ(look->exitButton, c.look->exitButton);
        EXPECT_EQ(look->continueButton, c.look->continueButton);
        EXPECT_EQ(look->continueCaption, c.look->continueCaption);
    }
}
