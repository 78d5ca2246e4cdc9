#include "cleaner/StartupEntryPhase.h"

#include "cleaner/ExceptionOffer.h"
#include "cleaner/ValueWalk.h"
#include "platform/TextEncoding.h"
#include "startup/StartupKeys.h"

#include <string>

namespace kestrova::cleaner {

namespace {

using startup::StartupKey;

constexpr std::string_view ThirtyTwoBitViewKey = "Software\\Wow6432Node\\";

bool liesInThisView(const CleaningContext& context, const StartupKey& key)
{
    const bool thirtyTwoBit =
        key.path.size() > ThirtyTwoBitViewKey.size() &&
        platform::equalsIgnoringAsciiCase(key.path.substr(0, ThirtyTwoBitViewKey.size()), ThirtyTwoBitViewKey);
    return thirtyTwoBit == context.registryView.is32BitView();
}

// How the programs a key starts are looked for: through a 32-bit program's eyes in the 32-bit
// view's keys; in the user's keys, which both kinds of program share, through either's.
FileView filesOf(const CleaningContext& context, const StartupKey& key)
{
    if (context.registryView.is32BitView())
        return FileView::Wow32;
    if (key.root == system::CurrentUser && context.registryView.has32BitView())
        return FileView::EitherView;
    return FileView::Native;
}

// The question shows the whole command: a program cut out of an unquoted path with blanks that
// is not found is only its first word.
bool mayRemove(CleaningContext& context, const StartupKey& key, const std::string& name, const std::string& command)
{
    const std::string shown = std::string(key.fullPath) + "\r" + name + "\r" + command;
    // Unattended, the entry stays even when uncertain entries are to be removed: the user may
    // mean to mount the drive or reinstall the program.
    return context.ui.decide(std::string(RemoveStartupEntryQuestion) + "\r" + shown, system::Buttons::YesNo,
                             {system::Answer::No, system::Answer::No}) == system::Answer::Yes;
}

ValueOutcome examineEntry(CleaningContext& context, const StartupKey& key, const std::string& name, FileView files)
{
    if (context.exceptions.excepts(ExceptionSection::Startup, name))
        return ValueOutcome::Kept;
    context.showScanning(key.root, std::string(key.path) + "\\" + name);
    const std::string command = context.registry().GetRegValue(key.path, name, key.root);
    if (command.empty())
        return ValueOutcome::Kept;
    // A startup command is started as the shell starts any command: the same folders are searched.
    const FileReferenceResult program = context.references.check(command, FileReferenceUse::OpenCommand, files);
    if (program.verdict == FileReferenceVerdict::Exists || program.verdict == FileReferenceVerdict::CannotJudge)
        return ValueOutcome::Kept;
    if (!mayRemove(context, key, name, command)) {
        offerException(context, DoNotReadEntryQuestion, ExceptionSection::Startup, name);
        return ValueOutcome::Kept;
    }
    const std::string_view why = program.verdict == FileReferenceVerdict::NotLocal
                                     ? removalWhy::NotOnLocalDriveConfirmed
                                     : removalWhy::MissingProgramConfirmed;
    return context.removal.removeValue(key.root, key.path, name,
                                       RemovalReason{command, std::string(why), std::string(removalKind::StartupEntry)})
               ? ValueOutcome::Removed
               : ValueOutcome::Kept;
}

} // namespace

void StartupEntryPhase::run(CleaningContext& context)
{
    if (context.options.skipStartupEntries)
        return;
    for (const StartupKey& key : startup::startupKeys()) {
        if (!liesInThisView(context, key))
            continue;
        const FileView files = filesOf(context, key);
        walkValues(context, key.root, key.path,
                   [&](const std::string& name) { return examineEntry(context, key, name, files); });
    }
}

} // namespace kestrova::cleaner
