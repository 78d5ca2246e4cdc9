/*
 * Copies the text one character at a time, turning each carriage return into a line feed and
 * skipping a line feed that follows it, so "a\r\nb" gives "a\nb".
 */
#include "shell/DisplayText.h"

namespace kestrova::shell {

std::string withLineBreaks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            result += text[i];
            continue;
        }
        result += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return result;
}

} // namespace kestrova::shell
