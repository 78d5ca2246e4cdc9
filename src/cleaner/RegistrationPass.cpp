#include "cleaner/RegistrationPass.h"

#include "platform/TextEncoding.h"
#include "platform/process/WindowsCommandLine.h"
#include "system/RegistryText.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace kestrova::cleaner {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view DllProgress = "Registering DLL file: ";
constexpr std::string_view OcxProgress = "Registering ActiveX file: ";
constexpr std::string_view SettingsApplication = "Kestrova";
constexpr std::string_view SettingsSection = "Content";

constexpr std::array<std::string_view, 2> SoundKeys = {
    R"(AppEvents\Schemes\Apps\.Default\SystemExclamation)",
    R"(AppEvents\Schemes\Apps\.Default\SystemAsterisk)",
};
constexpr std::string_view SoundValue = ".current";

// The two system sounds of the current user, silenced for as long as this object lives: the DLL
// registrations must not ring them. Each is put back exactly as it was, with its type and bytes;
// a sound that had no value gets none. The destructor restores also when the program is asked
// to end in the middle of the registrations.
class SilencedSystemSounds {
  public:
    explicit SilencedSystemSounds(platform::Registry& registry) : m_registry(registry)
    {
        for (std::size_t i = 0; i < SoundKeys.size(); ++i) {
            m_saved[i] = read(SoundKeys[i]);
            write(SoundKeys[i], {platform::REG_SZ, system::registryStringFromText("")});
        }
    }
    ~SilencedSystemSounds()
    {
        for (std::size_t i = 0; i < SoundKeys.size(); ++i) {
            if (m_saved[i])
                write(SoundKeys[i], *m_saved[i]);
            else
                erase(SoundKeys[i]);
        }
    }
    SilencedSystemSounds(const SilencedSystemSounds&) = delete;
    SilencedSystemSounds& operator=(const SilencedSystemSounds&) = delete;

  private:
    std::optional<platform::RegValueData> read(std::string_view key)
    {
        const system::OpenKey opened(m_registry, platform::HKEY_CURRENT_USER, key, platform::KEY_SIX_RIGHTS);
        platform::RegValueData value;
        if (!opened.ok() || m_registry.queryValue(opened.handle(), SoundValue, value) != platform::ERROR_SUCCESS)
            return std::nullopt;
        return value;
    }
    // Into an existing key only: a user without the key has no sound to silence. A failing write
    // is passed over, as every registry failure of the pass.
    void write(std::string_view key, const platform::RegValueData& value)
    {
        const system::OpenKey opened(m_registry, platform::HKEY_CURRENT_USER, key, platform::KEY_SIX_RIGHTS);
        if (opened.ok())
            static_cast<void>(m_registry.setValue(opened.handle(), SoundValue, value.type, value.data));
    }
    void erase(std::string_view key)
    {
        const system::OpenKey opened(m_registry, platform::HKEY_CURRENT_USER, key, platform::KEY_SIX_RIGHTS);
        if (opened.ok())
            static_cast<void>(m_registry.deleteValue(opened.handle(), SoundValue));
    }

    platform::Registry& m_registry;
    std::array<std::optional<platform::RegValueData>, SoundKeys.size()> m_saved;
};

// What the main window's hidden file list shows for a folder and the pattern "*" + extension:
// the names of the folder's files with that extension (in any letter case), in alphabetical
// order, without hidden files (the platform hides names that start with a dot). A missing folder
// lists nothing; so does a name that no Windows path can hold.
std::vector<std::string> listFiles(const platform::PathResolver& paths, std::string_view folder,
                                   std::string_view extension)
{
    std::vector<std::string> names;
    const auto host = paths.toHostPath(folder);
    if (!host)
        return names;
    std::error_code error;
    for (fs::directory_iterator entry(*host, error), end; !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        std::error_code notAFile;
        if (name.starts_with('.') || name.find('\\') != std::string::npos ||
            !platform::asciiLower(name).ends_with(extension) || !fs::is_regular_file(entry->path(), notAFile))
            continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::forward_as_tuple(platform::asciiLower(a), a) < std::forward_as_tuple(platform::asciiLower(b), b);
    });
    return names;
}

// Starts a registration program hidden without waiting for it. A file that cannot be started is
// passed over: the pass never learns how a registration went.
void startHidden(CleaningContext& context, const std::string& program, std::string_view switches,
                 const std::string& file)
{
    std::string command = platform::quoteArgument(program);
    if (!switches.empty())
        command.append(" ").append(switches);
    command.append(" ").append(platform::quoteArgument(file));
    static_cast<void>(context.services.processes.StartProgram(command, system::Hidden));
}

// The moment between two batches of files, in which the windows catch up: up to half a second
// (see WaitSeconds) with windows to watch; a run without them only yields.
void settle(CleaningContext& context)
{
    if (context.options.pauses)
        context.services.processes.WaitSeconds(0);
    else
        context.ui.Yield();
}

// Shows the file in the progress line, yields, and tells whether it is to be registered.
bool announce(CleaningContext& context, std::string_view progress, const std::string& file, std::string_view name)
{
    context.view.showProgress(std::string(progress) + file);
    context.ui.Yield();
    return !context.exceptions.excepts(ExceptionSection::BadFiles, name);
}

void registerDlls(CleaningContext& context)
{
    context.view.showProgress(DllProgress);
    context.view.showMonthlyAdvice(false);
    const SilencedSystemSounds silenced(context.machine.registry());
    context.view.showRegistrationNote(true);

    const std::string systemDir = context.folders().systemDir;
    const std::string regsvr32 = systemDir + "\\regsvr32.exe";
    if (!context.services.files.FileExists(regsvr32))
        return;
    // The DLLs of the other system folder are registered with the regsvr32 of systemDir.
    for (const std::string& folder : {systemDir, context.folders().altSystemDir}) {
        const std::vector<std::string> names = listFiles(context.machine.paths(), folder, ".dll");
        if (folder == systemDir)
            context.ui.Yield();
        else
            settle(context);
        for (const std::string& name : names) {
            const std::string file = folder + "\\" + name;
            if (!announce(context, DllProgress, file, name))
                continue;
            startHidden(context, regsvr32, "/s", file);
            if (context.options.slowDllRegistration)
                context.services.processes.WaitSeconds(1);
        }
    }
}

// Whether the OCX files could be handed to regocx32: without it the options are not saved.
bool registerOcxFiles(CleaningContext& context)
{
    context.view.showMonthlyAdvice(true);
    const std::string systemDir = context.folders().systemDir;
    const std::string regocx32 = systemDir + "\\regocx32.exe";
    if (!context.services.files.FileExists(regocx32))
        return false;
    context.view.showProgress(OcxProgress);
    const std::vector<std::string> names = listFiles(context.machine.paths(), systemDir, ".ocx");
    settle(context);
    // No pause after an OCX, whatever slowDllRegistration says.
    for (const std::string& name : names) {
        const std::string file = systemDir + "\\" + name;
        if (announce(context, OcxProgress, file, name))
            startHidden(context, regocx32, "", file);
    }
    return true;
}

void saveOptions(CleaningContext& context)
{
    const auto flag = [](bool ticked) { return ticked ? "1" : "0"; };
    context.services.settings.WriteSetting(SettingsApplication, SettingsSection, "CheckOcx",
                                           flag(context.options.skipOcxRegistration));
    context.services.settings.WriteSetting(SettingsApplication, SettingsSection, "CheckDll",
                                           flag(context.options.skipDllRegistration));
}

} // namespace

void RegistrationPass::run(CleaningContext& context)
{
    // A preview writes nothing: registering would write the registry through the programs, and
    // the pass itself writes the sounds and the settings.
    if (context.options.dryRun)
        return;
    if (!context.options.skipDllRegistration)
        registerDlls(context);
    const bool optionsDue = context.options.skipOcxRegistration || registerOcxFiles(context);
    if (optionsDue)
        saveOptions(context);
    context.view.showRegistrationNote(false);
    context.view.showMonthlyAdvice(false);
}

} // namespace kestrova::cleaner
