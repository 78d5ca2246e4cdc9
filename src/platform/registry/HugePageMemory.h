// Memory for the hive arena's large blocks, taken straight from the kernel in huge pages where
// the kernel gives them.
//
// Loading a 700,000-key hive fills about half a gigabyte of new memory. In small pages that is
// over a hundred thousand page faults, each costly on a virtual machine: a quarter of a preview's
// time went to them. A block asked for in huge pages (madvise, which the usual "madvise" setting
// of transparent huge pages honours) faults once per 2 MiB. Small blocks, which a small hive's
// arena is made of, come from the heap as before, so a small hive does not hold 2 MiB pieces.
#pragma once

#include <cstddef>
#include <memory_resource>

namespace kestrova::platform {

class HugePageMemory final : public std::pmr::memory_resource {
  public:
    // The one such resource: it holds no state, every block says where it came from by its size.
    static HugePageMemory* instance();

  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

} // namespace kestrova::platform
