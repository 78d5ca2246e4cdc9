/*
 * Runs the start-up steps without any window: it loads the folder globals and the OS version,
 * stops at once on a platform outside the NT family, then lays out the application folder, records
 * its path in the settings, brings the version stamp up to date and builds the version caption.
 * GetOsVersion must run before acceptPlatform, because it fills the osPlatformId that
 * acceptPlatform tests. helpWindowAtStart reads a single setting.
 */
#include "shell/StartupSequence.h"

#include "shell/ApplicationFolder.h"
#include "shell/VersionStamp.h"

namespace kestrova::shell {

namespace {

// The only platform id that acceptPlatform lets through; any other id gets the message and a false
// result.
constexpr std::int32_t PlatformNt = 2;
constexpr std::string_view MakerWebAddress = "https://www.quorvane.example/kestrova";

} // namespace

bool acceptPlatform(std::int32_t osPlatformId, system::UserInterface& ui)
{
    if (osPlatformId == PlatformNt)
        return true;
    ui.ask("NT Kestrova will only run on Windows NT 4.0, Windows 2000, and Windows XP. Please download the "
           "Kestrova for Windows 9x and ME. You can find it at " +
               std::string(MakerWebAddress),
           system::Buttons::Ok);
    return false;
}

StartupOutcome runStartup(system::SystemServices& services, const platform::PathResolver& paths,
                          system::UserInterface& ui)
{
    StartupOutcome outcome;
    services.folders.LoadWindowsDir();
    services.folders.LoadSystemDir();
    services.version.GetOsVersion();
    if (!acceptPlatform(services.version.osPlatformId, ui)) {
        outcome.platformRefused = true;
        return outcome;
    }
    // A folder that cannot be laid out (a read-only drive) is met again, with its own message, by
    // the tool that needs one of its files.
    static_cast<void>(layOutApplicationFolder(paths));
    services.settings.WriteSetting("Kestrova", "Content", "AppPath", ApplicationFolderPath);
    updateVersionStamp(services, paths, ui);
    // The stamp is read back after updateVersionStamp, so the caption shows the value just
    // written; for example, 3802 gives "Version: 3.8.02".
    outcome.versionText = versionCaption(readVersionStamp(services.registry));
    return outcome;
}

bool helpWindowAtStart(const system::SettingsStore& settings)
{
    // Any value other than "1" shows the help window, including a setting that is missing or
    // empty.
    return settings.ReadSetting("Kestrova", "Control", "Show") != "1";
}

} // namespace kestrova::shell
