// Blocks written on a thread of their own, one behind the caller: every block whole and in
// order, each written before its buffer may be filled again, the last one written by the
// destructor too; and a write that fails reported at the next hand-over or wait, with nothing
// written after it.
#include "cli/write_behind.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

#include "cli/cli_error.h"

namespace mirelta::cli {
namespace {

TEST(WriteBehind, WritesEveryBlockInOrderOnItsOwnThread) {
  // Two buffers in turn, as an output fills one while the other is written: each is filled
  // again as soon as the block after it is handed over. The writes are slow now and then, so
  // that a buffer filled too early would show in what is written.
  std::string written;
  bool onAnotherThread = true;
  const std::thread::id caller = std::this_thread::get_id();
  int writes = 0;
  std::string expected;
  {
    WriteBehind writer([&](const char* bytes, std::size_t count) {
      if (++writes % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (std::this_thread::get_id() == caller) onAnotherThread = false;
      written.append(bytes, count);
    });
    std::string buffers[2];
    for (int block = 0; block < 100; ++block) {
      std::string& buffer = buffers[block % 2];
      buffer.assign(static_cast<std::size_t>(block % 5) * 1000 + 1, static_cast<char>('A' + block % 26));
      expected += buffer;
      writer.Start(buffer.data(), buffer.size());
    }
    writer.Wait();
    EXPECT_TRUE(written == expected);
    // The last block handed over is written by the destructor, without a Wait.
    writer.Start("last", 4);
  }
  EXPECT_TRUE(written == expected + "last");
  EXPECT_TRUE(onAnotherThread);
}

TEST(WriteBehind, AFailedWriteIsReportedAndNothingIsWrittenAfterIt) {
  // The third block fails: the next hand-over reports it, or the wait when it was the last.
  for (const int blocks : {3, 6}) {
    SCOPED_TRACE(blocks);
    std::string written;
    WriteBehind writer([&](const char* bytes, std::size_t count) {
      if (bytes[0] == '3') throw CliError("out.fa", "No space left on device");
      written.append(bytes, count);
    });
    const std::string names = "123456";
    int handedOver = 0;
    try {
      for (int block = 0; block < blocks; ++block) {
        writer.Start(&names[static_cast<std::size_t>(block)], 1);
        ++handedOver;
      }
      writer.Wait();
      ADD_FAILURE() << "no error";
    } catch (const CliError& error) {
      EXPECT_EQ(error.name(), "out.fa");
      EXPECT_STREQ(error.what(), "No space left on device");
    }
    EXPECT_EQ(handedOver, 3) << "the block after the failed one is refused";
    EXPECT_EQ(written, "12");
    EXPECT_THROW(writer.Wait(), CliError) << "the error stays";
  }
}

}  // namespace
}  // namespace mirelta::cli
