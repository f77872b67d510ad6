#include "platform/HeapRelease.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rx::platform {

#if defined(__GLIBC__)
namespace {

constexpr int kArenas = 2;
constexpr int kOwnMappingBytes = 256 * 1024;

}  // namespace

void LimitAllocatorArenas() {
    mallopt(M_ARENA_MAX, kArenas);
    // A fixed threshold: the default one rises after the first large free, and pictures decoded
    // after that stay in the heap.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
}

void ReturnFreeMemory() {
    malloc_trim(0);
}
#else
void LimitAllocatorArenas() {}
void ReturnFreeMemory() {}
#endif

}  // namespace rx::platform
