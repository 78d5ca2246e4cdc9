#include "cleaner/CleaningRun.h"

#include "cleaner/CleaningContext.h"
#include "cleaner/CleaningPhases.h"
#include "cleaner/ExceptionList.h"
#include "cleaner/ExceptionSeed.h"
#include "cleaner/FileReferenceCheck.h"
#include "cleaner/RegistryRemoval.h"
#include "cleaner/VendorKeyRules.h"
#include "platform/TextEncoding.h"
#include "system/KeysFolder.h"
#include "system/UndoFile.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

namespace kestrova::cleaner {

namespace {

using system::Answer;
using system::Buttons;

constexpr std::string_view PlainQuestion = "Do you want to clean the Registry?";
constexpr std::string_view ShellClassInfo = ".ShellClassInfo";
// How long a run that writes trusts its look at a folder: short beside a person's answer, long
// beside the tests of one command line.
constexpr std::chrono::milliseconds lookLifetime{100};

std::string notCleaned(std::string_view what, const platform::Error& error)
{
    return std::string(what) + ": " + error.describe() + "\rThe Registry was not cleaned.";
}

} // namespace

std::string cleanedText(std::string_view systemDir)
{
    const std::string undo = std::string(systemDir) + "\\KvUndo.reg";
    return "The Registry has been cleaned and the file " + undo +
           " has been created. To undo the changes, click on Undo Changes made in Registry or double click on the "
           "file " +
           undo;
}

std::string menuEntriesText(int count, bool dryRun)
{
    return std::to_string(count) + (count == 1 ? " menu entry" : " menu entries") + " of programs that are gone" +
           (dryRun ? " would be moved to the trash."
                   : std::string(" moved to the trash, from where ") + (count == 1 ? "it" : "they") +
                         " can be restored.");
}

std::string previewText(int removedCount)
{
    return std::to_string(removedCount) + (removedCount == 1 ? " entry" : " entries") +
           " would be removed from the Registry. Nothing was changed.";
}

CleaningRun::CleaningRun(system::SystemServices& services, platform::Machine& machine, CleanerView& view,
                         system::UserInterface& ui, system::Clock& clock, CleaningOptions options, std::string appDir)
    : m_services(services), m_machine(machine), m_view(view), m_ui(ui), m_clock(clock), m_options(options),
      m_appDir(std::move(appDir)), m_phases(cleaningPhases())
{
}

CleaningOutcome CleaningRun::run(MainWindowFlags flags, bool askFirst)
{
    if (!prologue(flags, askFirst))
        return CleaningOutcome::Cancelled;

    ExceptionList exceptions(m_machine.paths(), m_appDir);
    if (m_options.dryRun)
        exceptions.holdWritesInMemory();
    const bool mayScan = prepareExceptions(exceptions);

    m_view.setDescriptionInUse(true);
    bool scansAllowed = mayScan;
    if (mayScan) {
        if (platform::Status applied = ApplyVendorKeyRules(exceptions, m_services.registry, m_services.scan, m_ui);
            !applied) {
            m_ui.ask(notCleaned("The exception list could not be written", applied.error()), Buttons::Ok);
            fail("the exception list could not be written: " + applied.error().describe());
            scansAllowed = false;
        }
    }

    if (!m_options.skipDllRegistration)
        m_view.showMonthlyAdvice(true);
    m_view.setBusy(true);
    flags.undoFileStarted = false;

    const int removedCount = scansAllowed ? runPhases(flags.undoFileStarted, exceptions) : 0;
    if (m_saveBeforeSummary && !m_options.dryRun)
        saveRemovals(flags.undoFileStarted);

    m_services.scan.inTypeLibScan = false;
    m_view.setHourglass(false);
    summary(flags.undoFileStarted, removedCount);
    m_view.setBusy(false);
    repairShellFolders();
    pause(3);
    m_view.setDescriptionInUse(false);
    return CleaningOutcome::Finished;
}

bool CleaningRun::prologue(MainWindowFlags flags, bool askFirst)
{
    m_services.folders.LoadWindowsDir();
    m_services.folders.LoadSystemDir();
    flags.undoFileStarted = false;
    const bool undoExists = m_services.files.FileExists(system::undoFilePath(m_services.folders));
    if (!undoExists || flags.undoFileFiled) {
        // An undo file already filed stays where it is; the first removal starts it afresh.
        if (askFirst && m_ui.ask(PlainQuestion, Buttons::OkCancel) != Answer::Ok)
            return false;
    } else if (!fileUndoInKeysFolder(askFirst)) {
        return false;
    }
    flags.undoFileFiled = false;
    return true;
}

bool CleaningRun::fileUndoInKeysFolder(bool askFirst)
{
    const platform::PathResolver& paths = m_machine.paths();
    const std::string keys = system::keysFolder(m_appDir);
    const auto now = system::timeOfDay(static_cast<std::time_t>(m_clock.now()));
    const std::string name = system::freeSavedUndoName(paths, keys, now);
    const std::string question = "If you want to clean the Registry again the current Kvundo.reg file will be saved as " +
                                 platform::asciiLower(m_appDir) + "\\keys\\" + name + ". Continue?";
    if (askFirst && m_ui.ask(question, Buttons::OkCancel) != Answer::Ok)
        return false;
    if (m_options.dryRun)
        return true;
    const std::string undoPath = system::undoFilePath(m_services.folders);
    if (platform::Status filed = system::fileIntoKeysFolder(paths, undoPath, keys, name); !filed) {
        // The first removal would overwrite the only copy of the earlier changes.
        m_ui.ask(notCleaned("The file " + undoPath + " could not be saved as " + keys + "\\" + name, filed.error()),
                 Buttons::Ok);
        fail("the registry was not cleaned: the file " + undoPath + " could not be saved as " + keys + "\\" + name +
             ": " + filed.error().describe());
        return false;
    }
    m_ui.Yield();
    if (const auto host = paths.toHostPath(undoPath)) {
        std::error_code ignored;
        std::filesystem::remove(*host, ignored);
    }
    pause(1);
    return true;
}

bool CleaningRun::prepareExceptions(const ExceptionList& list)
{
    platform::Status seeded = list.createFromSeed();
    if (seeded)
        seeded = SeedExceptionList(list);
    if (seeded)
        return true;
    // Without its built-in entries the class key scan would remove keys the system needs.
    m_ui.ask(notCleaned("The exception list could not be written", seeded.error()), Buttons::Ok);
    fail("the exception list could not be written: " + seeded.error().describe());
    return false;
}

int CleaningRun::runPhases(bool& undoFileStarted, const ExceptionList& exceptions)
{
    // A preview writes nothing, so that it may look at each folder once for the whole run: it
    // sees each folder as it was at its first look, instead of checking it again at every test.
    // A run that writes takes each look for a moment only, so that a file that comes or goes
    // meanwhile (an answer to a question takes longer) counts from then on; its own writes are
    // taken into what it saw.
    const platform::PathResolver::SteadyView steady(
        m_machine.paths(), m_options.dryRun ? std::nullopt : std::optional<std::chrono::nanoseconds>(lookLifetime));
    system::UndoFile undo(m_services, m_machine, m_ui, undoFileStarted);
    // Whoever saves the registry while the run goes on (a program started outside, the windows
    // closed meanwhile) puts the undo file's entries on the disk first.
    const platform::ScopedBeforeSave undoFirst(m_machine.registry(), [this, &undo] { return putUndoOnDisk(undo); });
    RegistryRemoval removal(m_services.registry, undo, m_view, m_ui, m_options.dryRun);
    const FileReferenceCheck references(m_services.files, m_services.folders, m_services.drives);
    CleaningContext context{m_services, m_machine, exceptions, references, removal, m_view, m_ui, m_options, m_appDir};
    try {
        for (const auto& phase : m_phases)
            phase->run(context);
    } catch (const UndoFileFailed&) {
        // The user has been told.
        if (undo.lostEntries()) {
            keepRemovalsInMemory();
            fail("the undo file " + undo.path() +
                 " could not be written; nothing was saved, the registry is as it was");
        } else {
            fail("the undo file " + undo.path() + " could not be written, so nothing more was removed");
        }
    }
    if (platform::Status flushed = putUndoOnDisk(undo); !flushed)
        m_ui.ask("The undo file could not be written to the disk: " + flushed.error().describe() +
                     "\rNothing will be saved: the registry stays as it was.",
                 Buttons::Ok);
    m_menuEntriesRemoved = context.menuEntriesRemoved;
    return removal.removedCount();
}

platform::Status CleaningRun::putUndoOnDisk(system::UndoFile& undo)
{
    platform::Status flushed = undo.flush();
    if (!flushed) {
        keepRemovalsInMemory();
        fail("the undo file could not be written to the disk: " + flushed.error().describe() +
             "; nothing was saved, the registry is as it was");
    }
    return flushed;
}

void CleaningRun::keepRemovalsInMemory()
{
    // Removals whose record may be lost must never reach the disk: the registry keeps them in
    // memory only, and refuses to be saved.
    m_machine.registry().keepChangesInMemory(
        "the cleaning run's removals are not saved: the undo file could not take what they removed");
    m_undoOnDisk = false;
}

void CleaningRun::saveRemovals(bool undoFileStarted)
{
    if (!m_undoOnDisk)
        return;
    platform::Registry& registry = m_machine.registry();
    if (platform::Status writable = registry.checkWritable(); !writable) {
        // Refused before any file was written: not one removal happened, so the entries that
        // record them go (an earlier run's undo file has been filed in the Keys folder).
        if (undoFileStarted) {
            if (const auto host = m_machine.paths().toHostPath(system::undoFilePath(m_services.folders))) {
                std::error_code ignored;
                std::filesystem::remove(*host, ignored);
            }
        }
        fail("nothing was saved, the registry is as it was: " + writable.error().describe());
        return;
    }
    if (platform::Status saved = registry.save(); !saved)
        fail("the registry could not be saved (the undo file records every removal; a registry file already "
             "saved is whole): " +
             saved.error().describe());
}

void CleaningRun::fail(std::string reason)
{
    if (!m_failure)
        m_failure = std::move(reason);
}

void CleaningRun::summary(bool undoFileStarted, int removedCount)
{
    if (m_failure) {
        const std::string text = "The Registry was not cleaned as asked: " + *m_failure;
        m_view.showProgress(text);
        m_ui.ask(text, Buttons::Ok);
    } else if (m_options.dryRun && removedCount > 0) {
        const std::string text = previewText(removedCount);
        m_view.showProgress(text);
        m_ui.ask(text, Buttons::Ok);
    } else if (undoFileStarted) {
        const std::string text = cleanedText(m_services.folders.systemDir);
        m_view.showProgress(text);
        m_ui.ask(text + "\r\r" + std::string(RunAgainAdvice), Buttons::Ok);
    } else {
        m_view.showProgress(NothingFoundText);
        m_ui.ask(NothingFoundText, Buttons::Ok);
    }
    if (m_menuEntriesRemoved > 0)
        m_ui.ask(menuEntriesText(m_menuEntriesRemoved, m_options.dryRun), Buttons::Ok);
}

void CleaningRun::repairShellFolders()
{
    if (m_options.dryRun)
        return;
    m_services.files.WriteIniString(m_services.folders.windowsDir + "\\Fonts\\Desktop.ini", ShellClassInfo, "UICLSID",
                                    "{BD84B380-8CA2-1069-AB1D-08000948F534}");
    // The path stands as written, whatever drive holds Windows.
    m_services.files.WriteIniString("C:\\Recycled\\Desktop.ini", ShellClassInfo, "CLSID",
                                    "{645FF040-5081-101B-9F08-00AA002F954E}");
}

void CleaningRun::pause(int seconds)
{
    if (m_options.pauses)
        m_services.processes.WaitSeconds(seconds);
}

} // namespace kestrova::cleaner
