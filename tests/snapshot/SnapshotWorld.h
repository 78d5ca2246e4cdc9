// A machine for the snapshot's windows and command: drive C: a local hard drive, the program's
// folder with its file-log template, and the snapshot's context over it, re-opened at will as
// the next run of the program would open it.
#pragma once

#include "platform/Machine.h"
#include "snapshot/SnapshotContext.h"
#include "snapshot/SnapshotWindowView.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestMachine.h"

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::snapshot::testing {

inline constexpr std::string_view ApplicationFolderPath = R"(C:\Program Files\NT Kestrova)";

// Answers from a script, and can act in the middle of a run: at a given yield it runs a hook, as
// the event loop runs a click that came in meanwhile.
class RunUserInterface final : public kestrova::testing::ScriptedUserInterface {
  public:
    void Yield() override
    {
        if (hook && yields + 1 == hookAtYield)
            hook();
        ScriptedUserInterface::Yield();
    }

    std::function<void()> hook;
    int hookAtYield = 0;
    // The messages shown, in order.
    std::vector<std::string> texts() const;
};

// Keeps what the snapshot window was told to show.
class RecordingWindow final : public SnapshotWindowView {
  public:
    void show(const SnapshotWindowState& shown) override;
    void openReport() override { ++reportsOpened; }

    SnapshotWindowState state;
    std::vector<std::string> activities; // each the activity line text, once per change
    int reportsOpened = 0;
};

class SnapshotWorld {
  public:
    struct Drive {
        char letter;
        std::string_view wineType; // "hd", "cdrom", ...
    };

    // moreDrives: drives besides C:, each a folder of its own.
    explicit SnapshotWorld(const std::vector<Drive>& moreDrives = {});

    // The next run of the program: the registry saved, as the end of a run saves it, and the
    // machine opened again from its files, with a new user interface.
    void reopen();

    std::string setting(SnapshotSetting setting) const { return context->settings().read(setting); }
    void setSetting(SnapshotSetting setting, std::string_view text) { context->settings().write(setting, text); }
    // A file of the machine with its content and modification time.
    std::filesystem::path file(std::string_view windowsPath, std::string_view content, std::time_t modified);
    std::filesystem::path hostPath(std::string_view windowsPath) const { return machine.hostPath(windowsPath); }
    const SnapshotFiles& files() const { return context->files; }

    kestrova::testing::TestMachine machine;
    std::unique_ptr<platform::Machine> opened;
    std::unique_ptr<RunUserInterface> ui;
    system::SystemClock clock;
    std::optional<system::SystemServices> services;
    std::optional<SnapshotContext> context;
};

} // namespace kestrova::snapshot::testing
