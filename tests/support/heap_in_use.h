#pragma once
// The heap in use, in bytes: what the allocator has handed out and not had back. Its
// slack (freed memory it keeps for later) is left out, so a figure that grows is memory
// something still holds.
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORL_HEAP_OF_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUORL_HEAP_OF_SANITIZER 1
#endif

#if defined(QUORL_HEAP_OF_SANITIZER)
// The sanitizer's allocator replaces malloc, and malloc's own statistics stay empty.
// GCC's runtime has the call but ships no header for it.
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
inline std::size_t HeapInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
#include <malloc.h>
inline std::size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd; // the arenas' chunks in use and the blocks mapped on their own
}
#endif
