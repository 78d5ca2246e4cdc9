// Where the bytes of a program image come from: a buffer already in memory, or a file read in
// blocks as the reader asks for them. The registration tools look at a handful of structures
// near the start and in the export table of files of up to hundreds of megabytes, so a file is
// never read whole.
#pragma once

#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace kestrova::platform {

class ImageBytes {
public:
    virtual ~ImageBytes() = default;

    virtual std::uint64_t size() const = 0;
    // Copies `count` bytes from `offset`, which the caller has checked against size(); false
    // when they cannot be read.
    virtual bool copy(std::uint64_t offset, std::size_t count, std::uint8_t* out) const = 0;
};

class BufferImageBytes final : public ImageBytes {
public:
    explicit BufferImageBytes(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint64_t size() const override { return m_bytes.size(); }
    bool copy(std::uint64_t offset, std::size_t count, std::uint8_t* out) const override;

private:
    std::span<const std::uint8_t> m_bytes;
};

// A regular file, read through positioned reads of whole blocks that are kept for the next
// look. Opening refuses anything that is not a regular file (a pipe would block the reader).
class FileImageBytes final : public ImageBytes {
public:
    static Result<std::unique_ptr<FileImageBytes>> open(const std::filesystem::path& file);
    ~FileImageBytes() override;
    FileImageBytes(const FileImageBytes&) = delete;
    FileImageBytes& operator=(const FileImageBytes&) = delete;

    std::uint64_t size() const override { return m_size; }
    bool copy(std::uint64_t offset, std::size_t count, std::uint8_t* out) const override;
    // Whether a read failed or came back short (the file shrank while it was read).
    bool readFailed() const { return m_readFailed; }

private:
    FileImageBytes(int descriptor, std::uint64_t size) : m_descriptor(descriptor), m_size(size) {}
    struct Block {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size;
    };
    const Block* block(std::uint64_t index) const;
    const Block* remember(std::uint64_t index, const Block* bytes) const;

    int m_descriptor;
    std::uint64_t m_size;
    mutable std::map<std::uint64_t, Block> m_blocks; // a node stays where it is
    mutable std::uint64_t m_lastIndex = 0;
    mutable const Block* m_lastBlock = nullptr;
    mutable bool m_readFailed = false;
};

} // namespace kestrova::platform
