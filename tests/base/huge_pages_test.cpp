// Fresh memory on huge pages: on a 2 MB boundary, all of it there to write and zero before,
// exactly the size asked mapped (the room taken to align it given back), marked for huge pages
// where the kernel has them, and std::bad_alloc when it cannot be had; the heap marked so from
// a program's start.
#include "base/huge_pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace mirelta {
namespace {

std::uintptr_t Address(const char* bytes) { return reinterpret_cast<std::uintptr_t>(bytes); }

/// The process's address space (VmSize), in bytes; read without allocating, so that the
/// reading itself maps nothing.
std::int64_t AddressSpace() {
  char status[8192];
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const ssize_t count = ::read(fd, status, sizeof status - 1);
  ::close(fd);
  if (count <= 0) return -1;
  status[count] = '\0';
  const char* line = std::strstr(status, "VmSize:");
  return line ? std::strtoll(line + 7, nullptr, 10) * 1024 : -1;
}

/// The VmFlags of the mapping that holds `bytes`, from /proc/self/smaps.
std::string FlagsOfMappingAt(const char* bytes) {
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream fields(line);
    if (fields >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= Address(bytes) && Address(bytes) < end;
    } else if (inside && line.starts_with("VmFlags:")) {
      return line;
    }
  }
  return "";
}

TEST(HugePages, BlocksAreAlignedWritableAndZero) {
  for (const std::size_t pages : {1, 2, 3}) {
    SCOPED_TRACE(pages);
    const std::size_t size = pages * kHugePageSize;
    char* const bytes = MapOnHugePages(size);
    EXPECT_EQ(Address(bytes) % kHugePageSize, 0u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[size - 1], 0);
    std::memset(bytes, 'A', size);  // all of it is there to write
    EXPECT_EQ(bytes[0], 'A');
    EXPECT_EQ(bytes[size - 1], 'A');
    EXPECT_EQ(::munmap(bytes, size), 0);
  }
}

TEST(HugePages, OnlyTheBlockStaysMapped) {
  // The huge page more that was mapped to find a boundary is given back before and after the
  // block: the address space grows by the block alone, and shrinks back when it is unmapped.
  const std::size_t size = 2 * kHugePageSize;
  const std::int64_t before = AddressSpace();
  ASSERT_GT(before, 0);
  char* const bytes = MapOnHugePages(size);
  EXPECT_EQ(AddressSpace(), before + static_cast<std::int64_t>(size));
  unsigned char resident = 0;
  errno = 0;
  EXPECT_EQ(::mincore(bytes + size, 4096, &resident), -1) << "the page after the block";
  EXPECT_EQ(errno, ENOMEM);
  EXPECT_EQ(::munmap(bytes, size), 0);
  EXPECT_EQ(AddressSpace(), before);
}

TEST(HugePages, BlocksAreMarkedForHugePagesWhereTheKernelHasThem) {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
    GTEST_SKIP() << "this kernel has no transparent huge pages";
  }
  char* const bytes = MapOnHugePages(kHugePageSize);
  // "hg": the range was advised MADV_HUGEPAGE.
  EXPECT_NE(FlagsOfMappingAt(bytes).find(" hg"), std::string::npos) << FlagsOfMappingAt(bytes);
  ::munmap(bytes, kHugePageSize);
}

TEST(HugePages, TheHeapGrowsOnHugePages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's heap is not glibc's";
#endif
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
    GTEST_SKIP() << "this kernel has no transparent huge pages";
  }
  HeapOnHugePages(std::size_t{64} << 20);
  // Small blocks, and a megabyte one, which now comes from the heap too: past what the heap held
  // before, they lie in memory marked for huge pages.
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int block = 0; block < 2000; ++block) blocks.push_back(std::make_unique<char[]>(4000));
  blocks.push_back(std::make_unique<char[]>(std::size_t{1} << 20));
  for (const auto& block : {blocks[blocks.size() - 2].get(), blocks.back().get()}) {
    EXPECT_NE(FlagsOfMappingAt(block).find(" hg"), std::string::npos) << FlagsOfMappingAt(block);
  }
}

TEST(HugePages, MemoryThatCannotBeMappedThrowsBadAlloc) {
  // 4 EiB: more than any address space holds.
  EXPECT_THROW(MapOnHugePages(std::size_t{1} << 62), std::bad_alloc);
}

}  // namespace
}  // namespace mirelta
