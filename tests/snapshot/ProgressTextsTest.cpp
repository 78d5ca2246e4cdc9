/*
 * Checks the activity line and count line for every pairing of run kind and scope. The activity
 * line shows the Windows folder and drive names in upper case. The count line keeps the Windows
 * folder as given and upper-cases only drive labels. Baseline runs read as logging, comparison
 * runs as searching.
 */
#include "snapshot/ProgressTexts.h"

#include <gtest/gtest.h>

using namespace kestrova::snapshot;

TEST(ProgressTexts, FollowTheRunAndTheScope)
{
    struct Case {
        RunKind run;
        Scope scope;
        const char* activity;
        const char* countLine;
    };
    const Case cases[] = {
        {RunKind::Baseline, Scope::WindowsDirectory, "Reading and logging files in C:\\WINNT",
         "Logged 7 files in c:\\WinNT"},
        {RunKind::Baseline, Scope::WindowsDrive, "Reading and logging files on drive C:", "Logged 7 files on drive C:"},
        {RunKind::Baseline, Scope::AllDrives, "Reading and logging files on drive D: [DATA]",
         "Logged 7 files on drive D: [DATA]"},
        {RunKind::Comparison, Scope::WindowsDirectory, "Searching for files in C:\\WINNT",
         "Found 7 files in c:\\WinNT"},
        {RunKind::Comparison, Scope::WindowsDrive, "Searching for files on drive C:", "Found 7 files on drive C:"},
        {RunKind::Comparison, Scope::AllDrives, "Searching for files on drive D: [DATA]",
         "Found 7 files on drive D: [DATA]"},
    };
    for (const Case& c : cases) {
        // Only AllDrives uses the drive entry d: [data]; the Windows-drive scope takes its letter
        // from the folder c:\WinNT.
        const ProgressTexts texts(c.run, c.scope, "c:\\WinNT", "d: [data]");
        EXPECT_EQ(texts.activity(), c.activity);
        EXPECT_EQ(texts.countLine(7), c.countLine);
    }
}
