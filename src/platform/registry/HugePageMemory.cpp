#include "platform/registry/HugePageMemory.h"

#include <new>
#include <sys/mman.h>

namespace kestrova::platform {

namespace {

// Blocks from this size on are mapped on their own; below it they come from the heap.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool mappedOnItsOwn(std::size_t bytes, std::size_t alignment)
{
    // A mapping is aligned to a page; an arena never asks for more.
    return bytes >= kHugePage && alignment <= 4096;
}

} // namespace

HugePageMemory* HugePageMemory::instance()
{
    static HugePageMemory memory; // stateless, so sharing it across threads is safe
    return &memory;
}

void* HugePageMemory::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (!mappedOnItsOwn(bytes, alignment))
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    // Only advice: where huge pages are off, or none is free, the block is in small pages.
    (void)::madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void HugePageMemory::do_deallocate(void* block, std::size_t bytes, std::size_t alignment)
{
    if (!mappedOnItsOwn(bytes, alignment)) {
        std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
        return;
    }
    ::munmap(block, bytes);
}

} // namespace kestrova::platform
