/*
 * Turns the editor's argument words into a RegeditRequest. Words of exactly two characters that
 * start with / or - are switches, and every other word is an operand, kept in order. Switches must
 * come before any operand. /E asks for an export with a file and a key; otherwise one file is
 * imported, and /S only makes that import silent.
 */
#include "platform/regedit/RegeditArguments.h"

#include "platform/TextEncoding.h"

namespace kestrova::platform {

namespace {

// Only two-character words are switches, so that a host path such as /tmp/a.reg is a file.
bool isSwitch(const std::string& word)
{
    return word.size() == 2 && (word[0] == '/' || word[0] == '-');
}

Error usage()
{
    return Error{"usage: regedit /E FILE KEY | regedit [/S] FILE"};
}

} // namespace

Result<RegeditRequest> parseRegeditArguments(const std::vector<std::string>& arguments)
{
    RegeditRequest request;
    std::vector<std::string> operands;
    for (const std::string& word : arguments) {
        if (!isSwitch(word)) {
            operands.push_back(word);
            continue;
        }
        // The letter is lowered, so /E, /e, -E and -e all match alike; any other letter is
        // refused, and the message names the word as given.
        const std::string name = asciiLower(word.substr(1));
        if (name != "e" && name != "s")
            return Error{"Invalid or unrecognized switch [" + word + "]"};
        // A switch after an operand, as in "a.reg /S", is a usage error.
        if (!operands.empty())
            return usage();
        if (name == "e")
            request.action = RegeditRequest::Action::Export;
        else
            request.silent = true;
    }
    // For example, "/E out.reg KEY" gives the two operands an export needs, while "/E /S a b" has
    // the right count and is still refused, because an export cannot be silent.
    const std::size_t wanted = request.action == RegeditRequest::Action::Export ? 2 : 1;
    if (operands.size() != wanted || (request.action == RegeditRequest::Action::Export && request.silent))
        return usage();
    request.file = operands[0];
    if (request.action == RegeditRequest::Action::Export)
        request.key = operands[1];
    return request;
}

} // namespace kestrova::platform
