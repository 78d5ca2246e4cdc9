#include "platform/regedit/RegEscapes.h"

namespace kestrova::platform {

std::u16string escapeRegText(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + 8);
    for (const char16_t unit : text) {
        switch (unit) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'"':
            out += u"\\\"";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        default:
            out += unit;
        }
    }
    return out;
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
