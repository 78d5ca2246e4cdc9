#include "platform/process/ImageBytes.h"

#include "platform/machine/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::platform {

namespace {

// Large enough that the headers, the export directory and its names usually take one read
// each; small enough that a look at a few structures never reads much more than it needs.
constexpr std::uint64_t kBlockSize = 64u << 10;

} // namespace

bool BufferImageBytes::copy(std::uint64_t offset, std::size_t count, std::uint8_t* out) const
{
    std::memcpy(out, m_bytes.data() + offset, count);
    return true;
}

Result<std::unique_ptr<FileImageBytes>> FileImageBytes::open(const std::filesystem::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return Error{std::strerror(errno), file.string()};
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return Error{"not a regular file", file.string()};
    }
    return std::unique_ptr<FileImageBytes>(new FileImageBytes(descriptor, static_cast<std::uint64_t>(info.st_size)));
}

FileImageBytes::~FileImageBytes()
{
    ::close(m_descriptor);
}

const FileImageBytes::Block* FileImageBytes::block(std::uint64_t index) const
{
    // Most looks fall in the block of the look before (the names of an export table lie together).
    if (m_lastBlock && m_lastIndex == index)
        return m_lastBlock;
    if (const auto found = m_blocks.find(index); found != m_blocks.end())
        return remember(index, &found->second);
    const std::uint64_t start = index * kBlockSize;
    const auto size = static_cast<std::size_t>(std::min(kBlockSize, m_size - start));
    // Not cleared first: the read fills it, or it is not kept.
    Block bytes{std::make_unique_for_overwrite<std::uint8_t[]>(size), size};
    if (readAt(m_descriptor, bytes.data.get(), bytes.size, start) != bytes.size) {
        m_readFailed = true;
        return nullptr;
    }
    return remember(index, &m_blocks.emplace(index, std::move(bytes)).first->second);
}

const FileImageBytes::Block* FileImageBytes::remember(std::uint64_t index, const Block* bytes) const
{
    m_lastIndex = index;
    m_lastBlock = bytes;
    return bytes;
}

bool FileImageBytes::copy(std::uint64_t offset, std::size_t count, std::uint8_t* out) const
{
    while (count > 0) {
        const auto* bytes = block(offset / kBlockSize);
        if (!bytes)
            return false;
        const std::uint64_t within = offset % kBlockSize;
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes->size - within));
        std::memcpy(out, bytes->data.get() + within, part);
        out += part;
        offset += part;
        count -= part;
    }
    return true;
}

} // namespace kestrova::platform
