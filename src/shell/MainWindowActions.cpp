/*
 * Carries out the main window's load, activation, Exit and close-box steps through the system
 * services and the path resolver, without touching any widget. Loading resolves the Windows and
 * system folders, calls copyRegistrationTools and reads three ticked options. Activation sets
 * aside the file log when the Finished flag is set and reports whether saved reports exist. Exit
 * may restart the launcher, and the close box writes back silenced system sounds.
 */
#include "shell/MainWindowActions.h"

#include "shell/ApplicationFolder.h"
#include "shell/EngineSetup.h"
#include "shell/Launcher.h"
#include "shell/MachineFiles.h"

namespace kestrova::shell {

namespace {

// Writes the saved sound back only when the current value is empty or a single blank and something
// was saved. A sound the user has set since keeps its value, and an empty saved value writes
// nothing. The write's result is dropped, so a failed restore is silent.
void restoreSound(system::RegistryAccess& registry, std::string_view key, const std::string& saved)
{
    constexpr std::int32_t stringType = 1;
    const std::string current = registry.GetRegValue(key, ".current", system::CurrentUser);
    if ((current.empty() || current == " ") && !saved.empty())
        static_cast<void>(registry.SetRegValue(key, ".current", saved, system::CurrentUser, stringType));
}

} // namespace

CleanerOptions loadMainWindow(system::SystemServices& services, const platform::PathResolver& paths)
{
    services.folders.LoadWindowsDir();
    services.folders.LoadSystemDir();
    copyRegistrationTools(services, paths);
    // Only the exact text "1" counts as ticked; a missing setting, "0" or any other text gives
    // false.
    const auto ticked = [&services](std::string_view key) {
        return services.settings.ReadSetting("Kestrova", "Content", key) == "1";
    };
    // The brace order matches the struct's fields: CheckDll fills doNotRegisterDll, CheckOcx fills
    // doNotRegisterOcx, and CheckFonts fills doNotCheckFonts.
    return {ticked("CheckDll"), ticked("CheckOcx"), ticked("CheckFonts")};
}

bool activateMainWindow(system::SystemServices& services, const platform::PathResolver& paths)
{
    const std::string appDir(ApplicationFolderPath);
    if (services.settings.ReadSetting("Kestrova", "System", "Finished") == "1") {
        // A move, not a copy and a delete: a file log that cannot be set aside stays in place.
        if (services.files.FileExists(appDir + "\\filelog.dat"))
            static_cast<void>(moveMachineFile(paths, appDir + "\\filelog.dat", appDir + "\\Filelog.sav"));
        // The flag is cleared whether or not the log existed or moved, so one flag leads to at
        // most one set-aside.
        services.settings.WriteSetting("Kestrova", "System", "Finished", "");
    }
    // Checked on every activation rather than remembered, so reports saved or deleted meanwhile
    // are seen.
    return savedReportsExist(paths);
}

bool savedReportsExist(const platform::PathResolver& paths)
{
    return folderHoldsFiles(paths, std::string(ApplicationFolderPath) + "\\Reports");
}

void restartLauncherAtExit(system::SystemServices& services, system::UserInterface& ui, const ShellGlobals& globals)
{
    // The launcher is started only when startedByLauncher is set, and the message appears only
    // when that start fails.
    if (globals.startedByLauncher && !startLauncher(services, "Quorvane"))
        ui.ask(
            "Unable to locate the Quorvane Tollenar. Please start Quorvane Tollenar so the NT Kestrova can locate it.",
            system::Buttons::Ok);
}

void restoreSystemSounds(system::RegistryAccess& registry, const ShellGlobals& globals)
{
    restoreSound(registry, R"(AppEvents\Schemes\Apps\.Default\SystemExclamation)", globals.savedExclamationSound);
    restoreSound(registry, R"(AppEvents\Schemes\Apps\.Default\SystemAsterisk)", globals.savedAsteriskSound);
}

} // namespace kestrova::shell
