// The choices a cleaning run is started with: the four options of the main window and whether
// the run is only a preview.
#pragma once

namespace kestrova::cleaner {

struct CleaningOptions {
    bool Check1 = false; // "Do not register DLL files"
    bool Check2 = false; // "Do not register OCX files"
    bool Check3 = false; // "Do not check Fonts"
    bool Check4 = false; // "Register DLLs slower so I can watch"
    // A preview: every scan runs against the registry in memory, and nothing is written to the
    // machine: no hive, undo file, exception list, settings or Desktop.ini. The caller must not
    // save the registry afterwards.
    bool dryRun = false;
    // The pauses that let a watcher read the screen (a second after filing the undo file, three
    // at the end); a run without windows leaves them out.
    bool pauses = true;
};

} // namespace kestrova::cleaner
