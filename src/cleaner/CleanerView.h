// What the cleaning run shows and asks through the main window (or the command line, or a test):
// the progress line, the two notes, the busy state and the quoted-path dialog. Questions and
// messages go through the system's UserInterface.
#pragma once

#include "cleaner/RemovalReason.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

// The buttons of the quoted-path dialog.
enum class QuotedPathButton {
    SaveAndVerify,    // Save and verify: write the edited text back and check it
    AddToExceptions,  // The exception button: leave the key now and, where the phase has a section, for good
    SkipWithoutEntry, // only without a person to answer: leave the key, write nothing
};

struct QuotedPathAnswer {
    QuotedPathButton button;
    std::string text; // The value's text as it stands when the dialog was closed
};

class CleanerView {
public:
    virtual ~CleanerView() = default;

    // The description line: "Scanning Registry Key: ..." during the run, the result at its end.
    virtual void showProgress(std::string_view text) = 0;
    // The damaged DLL note: the note about damaged DLL files, shown during the DLL registration pass.
    virtual void showRegistrationNote(bool visible) = 0;
    // The wait note: "Please Wait!", while a class whose local server was not found is dealt with.
    virtual void showPleaseWait(bool visible) = 0;
    // The monthly advice: the advice to register DLL and OCX files only about once a month.
    virtual void showMonthlyAdvice(bool visible) = 0;
    // Busy: the eight entry points of the main window disabled and the hourglass shown; idle:
    // the entry points enabled again and the default pointer.
    virtual void setBusy(bool busy) = 0;
    // The hourglass alone, for the waits of the quoted-path dialog.
    virtual void setHourglass(bool hourglass) = 0;
    // descriptionInUse: while set, the hover texts of the main window leave the description line alone.
    virtual void setDescriptionInUse(bool showMe) = 0;
    // The quoted-path dialog: shows the value, waits (yielding) until a button is pressed, and returns it with
    // the text as edited. exceptionButtonCaption is the caption of the exception button while the dialog is shown.
    virtual QuotedPathAnswer askAboutQuotedPath(std::string_view value, std::string_view exceptionButtonCaption) = 0;
    // An entry was removed (or, in a preview, would be): a full key path, the value's name when
    // one value of the key was removed, and what the entry named and why it was dead (empty when
    // the scan gave no reason).
    virtual void entryRemoved(std::string_view fullKeyPath, std::optional<std::string_view> valueName,
                              const RemovalReason& reason) = 0;
    // A menu entry of Wine's on the user's desktop was moved to the trash (or, in a preview,
    // would be), with why it is dead.
    virtual void menuEntryRemoved(std::string_view desktopFile, std::string_view why) = 0;
};

} // namespace kestrova::cleaner
