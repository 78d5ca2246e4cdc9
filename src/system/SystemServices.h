// The service layer of one machine: registry access, files, processes, version, drives and the
// settings store, with the shared results the rest of the program reads after each call.
#pragma once

#include "platform/machine/PathResolver.h"
#include "platform/process/ProgramLauncher.h"
#include "platform/registry/Registry.h"
#include "system/Clock.h"
#include "system/DriveInfo.h"
#include "system/FileServices.h"
#include "system/Folders.h"
#include "system/ProcessServices.h"
#include "system/RegistryAccess.h"
#include "system/ScanState.h"
#include "system/SettingsStore.h"
#include "system/UserInterface.h"
#include "system/VersionInfo.h"

namespace kestrova::system {

struct SystemServices {
    SystemServices(platform::Registry& machineRegistry, const platform::PathResolver& paths,
                   platform::ProgramLauncher& launcher, UserInterface& ui, Clock& clock)
        : folders(machineRegistry), registry(machineRegistry, folders, scan, ui), files(paths),
          processes(launcher, paths, folders, ui, clock), version(machineRegistry), drives(paths, machineRegistry),
          settings(machineRegistry)
    {
    }

    Folders folders;
    ScanState scan;
    RegistryAccess registry;
    FileServices files;
    ProcessServices processes;
    VersionInfo version;
    DriveInfo drives;
    SettingsStore settings;
};

} // namespace kestrova::system
