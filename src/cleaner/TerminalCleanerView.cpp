/*
 * Writes the cleaning run's lines to a terminal stream and turns the quoted-path dialog into a
 * yes/no question. Each removal line begins with "removed ", or with "would remove " in a dry run.
 * Every name is filtered so that it stays on one line.
 */
#include "cleaner/TerminalCleanerView.h"

#include <ostream>

namespace kestrova::cleaner {

namespace {

// Line breaks in a name would split the line a script reads.
std::string oneLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = '?';
    return line;
}

} // namespace

QuotedPathAnswer TerminalCleanerView::askAboutQuotedPath(std::string_view value, std::string_view)
{
    const std::string question = "This entry contains quotes that make the file name and path invalid:\r" +
                                 std::string(value) + "\rVerify it as it stands (Yes) or leave this key (No)?";
    const system::Answer answer =
        m_ui.decide(question, system::Buttons::YesNo, {system::Answer::No, system::Answer::Yes});
    // Yes verifies the value as given; any other answer skips the key without an exception entry.
    if (answer == system::Answer::Yes)
        return {QuotedPathButton::SaveAndVerify, std::string(value)};
    return {QuotedPathButton::SkipWithoutEntry, std::string(value)};
}

void TerminalCleanerView::entryRemoved(std::string_view fullKeyPath, std::optional<std::string_view> valueName,
                                       const RemovalReason& reason)
{
    m_out << (m_dryRun ? "would remove " : "removed ");
    if (!reason.kind.empty())
        m_out << reason.kind << ' ';
    m_out << oneLine(fullKeyPath);
    // The default value has no name of its own; the registry editor's word for it stands in.
    if (valueName)
        m_out << " value " << (valueName->empty() ? std::string("(Default)") : oneLine(*valueName));
    m_out << '\n';
}

void TerminalCleanerView::menuEntryRemoved(std::string_view desktopFile, std::string_view why)
{
    // The menu entry's reason is printed in parentheses, with its line breaks replaced as well.
    m_out << (m_dryRun ? "would remove " : "removed ") << "menu entry " << oneLine(desktopFile) << " ("
          << oneLine(why) << ")\n";
}

} // namespace kestrova::cleaner
