/*
 * Reads Steam's quoted key/value text into an ordered list of pairs. Tokens walks the text once,
 * skipping white space and line comments and handing out quoted strings and braces. steamKeyValues
 * pairs each string with the one after it, and steamValuesOf keeps the values of the pairs whose
 * key matches without regard to case.
 */
#include "cli/SteamFiles.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace kestrova::cli {

namespace {

class Tokens {
  public:
    explicit Tokens(std::string_view text) : m_text(text) {}

    // The next token: a quoted string (unescaped), or "{" / "}" as themselves with isBrace set.
    struct Token {
        std::string text;
        bool isBrace = false;
    };
    // Any other character, such as an unquoted word, yields no token, and that ends the caller's
    // loop.
    std::optional<Token> next()
    {
        skipSpaceAndComments();
        if (m_at >= m_text.size())
            return std::nullopt;
        const char c = m_text[m_at];
        if (c == '{' || c == '}') {
            ++m_at;
            return Token{std::string(1, c), true};
        }
        if (c != '"')
            return std::nullopt;
        std::string text;
        for (++m_at; m_at < m_text.size(); ++m_at) {
            const char d = m_text[m_at];
            if (d == '"') {
                ++m_at;
                return Token{std::move(text), false};
            }
            if (d == '\\' && m_at + 1 < m_text.size() && (m_text[m_at + 1] == '\\' || m_text[m_at + 1] == '"'))
                ++m_at;
            text += m_text[m_at];
        }
        return std::nullopt; // an unterminated string
    }

  private:
    void skipSpaceAndComments()
    {
        while (m_at < m_text.size()) {
            if (std::isspace(static_cast<unsigned char>(m_text[m_at]))) {
                ++m_at;
            } else if (m_text.substr(m_at).starts_with("//")) {
                const auto end = m_text.find('\n', m_at);
                m_at = end == std::string_view::npos ? m_text.size() : end;
            } else {
                return;
            }
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// Equal only when both keys have the same length and each pair of bytes matches after
// std::tolower.
bool sameKey(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::vector<std::pair<std::string, std::string>> steamKeyValues(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    Tokens tokens(text);
    std::optional<std::string> pendingKey;
    while (auto token = tokens.next()) {
        // For "a" { "b" "c" }, the opening brace drops "a" and the walk yields the pair (b, c); a
        // lone key left before a closing brace is dropped the same way.
        if (token->isBrace) {
            pendingKey.reset(); // a key followed by a block names the block
            continue;
        }
        if (pendingKey) {
            pairs.emplace_back(std::move(*pendingKey), std::move(token->text));
            pendingKey.reset();
        } else {
            pendingKey = std::move(token->text);
        }
    }
    return pairs;
}

std::vector<std::string> steamValuesOf(std::string_view text, std::string_view key)
{
    std::vector<std::string> values;
    for (auto& [name, value] : steamKeyValues(text))
        if (sameKey(name, key))
            values.push_back(std::move(value));
    return values;
}

} // namespace kestrova::cli
