// Fresh memory for megabytes of text: blocks mapped on their own, aligned to 2 MB and marked
// for transparent huge pages. The first touch of fresh memory is what a big text costs on the
// machines we measure on: 3 ms per MB with 4 KB pages, a fraction of that on huge pages.
#pragma once

#include <cstddef>

namespace mirelta {

inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

/// `size` bytes (a multiple of kHugePageSize) of fresh memory on a 2 MB boundary, marked for
/// huge pages where the kernel has them; nothing is written to them. Throws std::bad_alloc.
/// Give them back with munmap.
char* MapOnHugePages(std::size_t size);

/// For a program's start, before it allocates much: the heap grows `step` bytes at a time from
/// now on, blocks below half the step come from it, and the memory it has grown by is marked for
/// huge pages, as glibc's tunable glibc.malloc.hugetlb=1 would mark it. Megabytes of small
/// strings (the features of a GenBank record) then cost a fraction of their first touch: 6 MB
/// of 200-byte strings took 36 ms on 4 KB pages here, 5 ms so. Nothing happens where the heap
/// is not glibc's break (under AddressSanitizer).
void HeapOnHugePages(std::size_t step);

}  // namespace mirelta
