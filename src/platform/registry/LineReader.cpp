#include "platform/registry/LineReader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kestrova::platform {

namespace {
constexpr std::size_t kBlockSize = 1 << 20;
}

LineReader::LineReader(std::string_view text) : m_rest(text), m_atEnd(true) {}

LineReader::LineReader(int fd) : m_fd(fd), m_buffer(kBlockSize, '\0'), m_rest(m_buffer.data(), 0) {}

bool LineReader::next(std::string_view& line)
{
    while (true) {
        const void* newline = std::memchr(m_rest.data(), '\n', m_rest.size());
        if (newline) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(newline) - m_rest.data());
            line = m_rest.substr(0, length);
            m_rest.remove_prefix(length + 1);
            handOut(length + 1);
            return true;
        }
        if (m_atEnd || !readMore())
            break;
    }
    if (m_rest.empty())
        return false;
    line = m_rest; // the last line, without a '\n'
    m_rest = m_rest.substr(m_rest.size());
    handOut(line.size());
    m_endsWithoutNewline = true;
    return true;
}

void LineReader::handOut(std::size_t length)
{
    ++m_lineNumber;
    m_lineStart = m_consumed;
    m_consumed += length;
}

// Moves the unfinished line to the front of the block (growing it for a line longer than a
// block) and appends what the file has next.
bool LineReader::readMore()
{
    const std::size_t kept = m_rest.size();
    std::memmove(m_buffer.data(), m_rest.data(), kept);
    if (kept * 2 > m_buffer.size()) // so that each read at least doubles what a search looks at
        m_buffer.resize(m_buffer.size() * 2);
    while (true) {
        const ssize_t count = ::read(m_fd, m_buffer.data() + kept, m_buffer.size() - kept);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            m_readError = errno;
        if (count <= 0) {
            m_atEnd = true;
            m_rest = std::string_view(m_buffer.data(), m_readError ? 0 : kept);
            return false;
        }
        m_rest = std::string_view(m_buffer.data(), kept + static_cast<std::size_t>(count));
        return true;
    }
}

} // namespace kestrova::platform
