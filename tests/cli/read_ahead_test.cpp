// The blocks of an input read ahead on a thread of their own: every block once and in order,
// from a file of one block (read without the thread) or of many, plain, gzip or through a pipe;
// the bytes read so far with each block; a read error passed on after the blocks before it; and
// a reader dropped before the end.
#include "cli/read_ahead.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <future>
#include <string>
#include <string_view>
#include <thread>

#include "cli/byte_source.h"
#include "cli/cli_error.h"
#include "tests/cli/cli_test_support.h"
#include "tests/test_support.h"

namespace mirelta::cli {
namespace {

using test::Gzip;
using test::TempFolder;
using test::WriteFile;

constexpr std::size_t kBlock = std::size_t{2} << 20;  // a ByteSource's block from 64 KB on

struct Taken {
  std::string bytes;
  std::size_t blocks = 0;
};

/// Every block up to the end; checks that none is empty or larger than the source's block, and
/// for a plain file that bytesRead() tells the bytes taken.
Taken TakeAll(ByteSource& source, ReadAhead& ahead, bool plainFile) {
  Taken taken;
  for (std::string_view block; !(block = ahead.Next()).empty();) {
    EXPECT_LE(block.size(), source.blockSize());
    taken.bytes += block;
    ++taken.blocks;
    if (plainFile) {
      EXPECT_EQ(ahead.bytesRead(), taken.bytes.size());
    }
  }
  EXPECT_TRUE(ahead.Next().empty()) << "the end stays the end";
  return taken;
}

TEST(ReadAhead, EveryBlockArrivesOnceInOrder) {
  test::TextGenerator random(3);
  // An empty file, files of one block (read without the thread), and files of more blocks
  // than the reader keeps ahead.
  const struct {
    std::size_t size;
    std::size_t blocks;
  } cases[] = {{0, 0}, {1000, 1}, {kBlock, 1}, {kBlock + 1, 2}, {7 * kBlock + 123, 8}};
  for (const auto& [size, blocks] : cases) {
    SCOPED_TRACE(size);
    TempFolder folder;
    std::string bytes = random.AnyBytes(size);
    if (!bytes.empty()) bytes[0] = '>';  // never the gzip magic bytes
    WriteFile(folder.File("in"), bytes);
    ByteSource source(folder.File("in"));
    ReadAhead ahead(source);
    const Taken taken = TakeAll(source, ahead, true);
    EXPECT_TRUE(taken.bytes == bytes);
    EXPECT_EQ(taken.blocks, blocks);
  }
}

TEST(ReadAhead, GzipInputArrivesWhole) {
  // Bytes that do not compress: the gzip file itself is more than one block, and so read on
  // the thread; then one line repeated, a small file that inflates to many blocks, read
  // without it.
  test::TextGenerator random(4);
  const std::string line = random.FromAlphabet("ACGT", 999) + "\n";
  std::string repeated;
  while (repeated.size() < 9 * kBlock) repeated += line;
  for (const std::string& bytes : {random.AnyBytes(5 * kBlock), repeated}) {
    SCOPED_TRACE(bytes.size());
    TempFolder folder;
    WriteFile(folder.File("in.gz"), Gzip(bytes));
    ByteSource source(folder.File("in.gz"));
    ReadAhead ahead(source);
    const Taken taken = TakeAll(source, ahead, false);
    EXPECT_TRUE(taken.bytes == bytes);
    EXPECT_GT(taken.blocks, 4u);
  }
}

TEST(ReadAhead, AnInputThroughAPipeArrivesWhole) {
  // A pipe has no size: read on the thread, in the short pieces that each read gives.
  test::TextGenerator random(5);
  const std::string bytes = random.AnyBytes(3 * kBlock + 77);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::thread writer([&] {
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t count = std::min<std::size_t>(100000, bytes.size() - at);
      const ssize_t written = ::write(ends[1], bytes.data() + at, count);
      if (written <= 0) break;
      at += static_cast<std::size_t>(written);
    }
    ::close(ends[1]);
  });
  {
    ByteSource source("/dev/fd/" + std::to_string(ends[0]));
    ReadAhead ahead(source);
    EXPECT_TRUE(TakeAll(source, ahead, false).bytes == bytes);
  }
  writer.join();
  ::close(ends[0]);
}

TEST(ReadAhead, AReadErrorComesAfterTheBlocksReadBeforeIt) {
  // gzip data cut short: everything before the cut arrives, then the error, naming the file.
  test::TextGenerator random(6);
  for (const std::size_t size : {std::size_t{100000}, 6 * kBlock}) {
    SCOPED_TRACE(size);
    const std::string bytes = random.AnyBytes(size);
    const std::string gzip = Gzip(bytes);
    TempFolder folder;
    const std::string path = folder.File("cut.gz");
    WriteFile(path, gzip.substr(0, gzip.size() - 3));
    ByteSource source(path);
    ReadAhead ahead(source);
    std::string taken;
    try {
      for (std::string_view block; !(block = ahead.Next()).empty();) taken += block;
      ADD_FAILURE() << "no error";
    } catch (const CliError& error) {
      EXPECT_EQ(error.name(), path);
      EXPECT_STREQ(error.what(), "truncated gzip data");
    }
    EXPECT_TRUE(taken == bytes.substr(0, taken.size())) << "what arrived is the input's start";
    EXPECT_GT(taken.size(), size / 2);
    // The error stays: asking again does not make the input end quietly.
    EXPECT_THROW(ahead.Next(), CliError);
  }
}

TEST(ReadAhead, AReaderDroppedBeforeTheEndStopsItsThread) {
  // The thread waits for a free slot with blocks read ahead; the destructor must end it.
  test::TextGenerator random(8);
  TempFolder folder;
  WriteFile(folder.File("in"), random.AnyBytes(10 * kBlock));
  for (int taken = 0; taken < 4; ++taken) {
    ByteSource source(folder.File("in"));
    ReadAhead ahead(source);
    for (int block = 0; block < taken; ++block) EXPECT_EQ(ahead.Next().size(), kBlock);
  }
}

TEST(ReadAhead, AReaderDroppedWhileItsThreadWaitsOnAPipeDoesNotWaitForTheWriter) {
  // A writer that keeps the pipe open and writes nothing more (tail -f, a slow program): the
  // reader, done with the input (an error in it), must not wait for the writer to go on.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], ">a\nAC", 5), 5);
  std::promise<void> dropped;
  std::future<void> done = dropped.get_future();
  std::thread reader([&] {
    ByteSource source("/proc/self/fd/" + std::to_string(ends[0]));
    {
      ReadAhead ahead(source);
      EXPECT_EQ(ahead.Next(), ">a\nAC");
      // Time for the thread to go on to its next read and wait in it (had it not, the reader
      // would not wait either way).
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    dropped.set_value();
  });
  // Not a time the test measures: a guard, so that the test fails rather than hangs.
  const bool stopped = done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  ::close(ends[1]);  // lets a reader that waits go, so that the test ends either way
  reader.join();
  ::close(ends[0]);
  EXPECT_TRUE(stopped) << "the reader waited for the writer";
}

}  // namespace
}  // namespace mirelta::cli
