// What every phase of a cleaning run works with: the machine's services and the scan state, the
// exception list, the file reference checks, the removals, the view, the run's options and the
// registry view the scan works in.
#pragma once

#include "cleaner/CleanerView.h"
#include "cleaner/CleaningOptions.h"
#include "cleaner/ExceptionList.h"
#include "cleaner/FileReferenceCheck.h"
#include "cleaner/RegistryRemoval.h"
#include "cleaner/RegistryView.h"
#include "platform/Machine.h"
#include "system/SystemServices.h"
#include "system/UserInterface.h"

#include <string>
#include <string_view>

namespace kestrova::cleaner {

struct CleaningContext {
    system::SystemServices& services;
    platform::Machine& machine;
    const ExceptionList& exceptions;
    const FileReferenceCheck& references;
    RegistryRemoval& removal;
    CleanerView& view;
    system::UserInterface& ui;
    const CleaningOptions& options;
    std::string appDir; // the program's folder, a Windows path without a closing backslash
    int menuEntriesRemoved = 0; // desktop menu entries moved to the trash (or, in a preview, found)
    RegistryView registryView = RegistryView::own(false); // set for each view by EachRegistryView

    system::RegistryAccess& registry() { return services.registry; }
    system::ScanState& scan() { return services.scan; }
    const system::Folders& folders() { return services.folders; }
    // Whether the current view scans the key, and how the files its values name are looked for
    // (see RegistryView); ownPath is the key's path in the machine's own view.
    bool scansKey(system::RegRoot root, std::string_view ownPath)
    {
        return registryView.scans(machine.registry(), root, ownPath);
    }
    FileView fileView(system::RegRoot root, std::string_view ownPath)
    {
        return registryView.fileView(machine.registry(), root, ownPath);
    }

    // The description line while a key is examined: "Scanning Registry Key: ", a carriage return, the root's
    // label ("HKEY_CLASSES_ROOT\ " with a blank after the backslash) and the key path.
    void showScanning(system::RegRoot root, std::string_view keyPath);
};

} // namespace kestrova::cleaner
