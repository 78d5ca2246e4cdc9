/*
 * Converts UTF-16 text to and from the quoted form used in .reg files. Writing copies each run of
 * plain units to UTF-8 in one call and replaces each of the four special units with a
 * two-character escape. Reading walks a line from its opening quote and undoes escapes until the
 * closing quote; it refuses \0 and a missing closing quote.
 */
#include "platform/regedit/RegEscapes.h"

#include "platform/TextEncoding.h"

namespace kestrova::platform {

namespace {

bool needsEscape(char16_t unit)
{
    return unit == u'\\' || unit == u'"' || unit == u'\n' || unit == u'\r';
}

} // namespace

std::string escapeRegText(std::u16string_view text)
{
    std::string out;
    appendEscapedRegText(out, text);
    return out;
}

std::size_t appendEscapedRegText(std::string& out, std::u16string_view text)
{
    std::size_t escapes = 0;
    // Each pass copies one run of plain units and at most one escape, then moves i past the
    // escaped unit.
    for (std::size_t i = 0; i < text.size();) {
        // A run of units that need no escape is converted whole.
        std::size_t escaped = i;
        while (escaped < text.size() && !needsEscape(text[escaped]))
            ++escaped;
        appendUtf8(out, text.substr(i, escaped - i));
        if (escaped == text.size())
            break;
        switch (text[escaped]) {
        case u'\\':
            out += "\\\\";
            break;
        case u'"':
            out += "\\\"";
            break;
        case u'\n':
            out += "\\n";
            break;
        default: // u'\r'
            out += "\\r";
        }
        ++escapes;
        i = escaped + 1;
    }
    // Each escape turns one unit into two, so the count grows by one per escape. For example, a"b
    // is 3 units and is written as a\"b, which is 4.
    return text.size() + escapes;
}

Result<QuotedText> readQuotedText(std::u16string_view line, std::size_t start)
{
    QuotedText quoted;
    for (std::size_t i = start + 1; i < line.size(); ++i) {
        const char16_t unit = line[i];
        if (unit == u'"') {
            quoted.end = i + 1;
            return quoted;
        }
        // A backslash that is the last unit has nothing to escape, so it is kept as text.
        if (unit != u'\\' || i + 1 == line.size()) {
            quoted.text += unit;
            continue;
        }
        const char16_t escaped = line[++i];
        switch (escaped) {
        case u'\\':
        case u'"':
            quoted.text += escaped;
            break;
        case u'n':
            quoted.text += u'\n';
            break;
        case u'r':
            quoted.text += u'\r';
            break;
        case u'0':
            return Error{"a NUL (\\0) cannot be written in quoted text; string data that holds one is written hex(1)"};
        default:
            quoted.text += escaped;
        }
    }
    return Error{"the quoted text has no closing quote"};
}

} // namespace kestrova::platform
