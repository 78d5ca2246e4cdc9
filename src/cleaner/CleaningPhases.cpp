/*
 * Assembles the phases a cleaning run executes, in order. Most registry scans are wrapped so they
 * repeat in each registry view. The registration pass and the menu entry phase are added bare, so
 * each runs once.
 */
#include "cleaner/CleaningPhases.h"

#include "cleaner/AppPathPhase.h"
#include "cleaner/ClassKeyPhase.h"
#include "cleaner/EachRegistryView.h"
#include "cleaner/FileTypePhase.h"
#include "cleaner/InterfacePhase.h"
#include "cleaner/MenuEntryPhase.h"
#include "cleaner/ProgIdPhase.h"
#include "cleaner/RegistrationPass.h"
#include "cleaner/StartupEntryPhase.h"
#include "cleaner/SystemFileListPhase.h"
#include "cleaner/TypeLibraryPhase.h"
#include "cleaner/UninstallEntryPhase.h"

namespace kestrova::cleaner {

namespace {

// Moves the phase into an EachRegistryView, which owns it from then on and is what the run calls.
std::unique_ptr<CleaningPhase> inEachView(std::unique_ptr<CleaningPhase> phase)
{
    return std::make_unique<EachRegistryView>(std::move(phase));
}

} // namespace

std::vector<std::unique_ptr<CleaningPhase>> cleaningPhases()
{
    std::vector<std::unique_ptr<CleaningPhase>> phases;
    phases.push_back(inEachView(std::make_unique<FileTypePhase>()));
    phases.push_back(inEachView(std::make_unique<ClassKeyPhase>()));
    phases.push_back(inEachView(std::make_unique<AppPathPhase>()));
    phases.push_back(inEachView(std::make_unique<SystemFileListPhase>()));
    // Unwrapped, so component registration runs once, between the system file lists and the
    // interface scan.
    phases.push_back(std::make_unique<RegistrationPass>());
    phases.push_back(inEachView(std::make_unique<InterfacePhase>()));
    phases.push_back(inEachView(std::make_unique<TypeLibraryPhase>()));
    phases.push_back(inEachView(std::make_unique<ProgIdPhase>()));
    phases.push_back(inEachView(std::make_unique<UninstallEntryPhase>()));
    phases.push_back(inEachView(std::make_unique<StartupEntryPhase>()));
    phases.push_back(std::make_unique<MenuEntryPhase>());
    return phases;
}

} // namespace kestrova::cleaner
