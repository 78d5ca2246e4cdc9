/*
 * Reads spans of a hive file back, opening it only while its stamp still matches. Short spans come
 * from a one-megabyte stretch that is refilled from a span's own offset whenever the span misses
 * it; long ones are read straight into the output.
 */
#include "platform/registry/HiveFileText.h"

#include <sys/stat.h>

namespace kestrova::platform {

namespace {
constexpr std::size_t kStretchSize = 1 << 20;
}

std::optional<HiveFileText> HiveFileText::open(const std::filesystem::path& file, const FileStamp& version)
{
    auto opened = RegularFile::open(file);
    struct stat status {};
    if (!opened || ::fstat(opened->fd(), &status) != 0 || FileStamp::of(status) != version)
        return std::nullopt;
    return HiveFileText(std::move(*opened));
}

bool HiveFileText::appendTo(std::string& out, FileTextSpan span)
{
    const bool inStretch =
        span.offset >= m_stretchStart && span.offset + span.length <= m_stretchStart + m_stretch.size();
    // A missing span of a megabyte or more is read straight into out and leaves the stretch alone;
    // a short read shrinks out back.
    if (!inStretch && span.length >= kStretchSize) {
        const std::size_t start = out.size();
        out.resize(start + span.length);
        if (readAt(m_file.fd(), out.data() + start, span.length, span.offset) == span.length)
            return true;
        out.resize(start);
        return false;
    }
    if (!inStretch) {
        m_stretch.resize(kStretchSize);
        // Near the file's end the read returns less, so the stretch is cut to what came, and a
        // span reaching past that fails.
        m_stretch.resize(readAt(m_file.fd(), m_stretch.data(), kStretchSize, span.offset));
        m_stretchStart = span.offset;
        if (span.length > m_stretch.size())
            return false;
    }
    out.append(m_stretch, static_cast<std::size_t>(span.offset - m_stretchStart), span.length);
    return true;
}

} // namespace kestrova::platform
