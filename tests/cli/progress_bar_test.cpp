// mirelta-seq's progress bar: the line it shows for the bytes read, the rate and the time left,
// within the terminal's width.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cli/progress_bar.h"

namespace mirelta::cli {
namespace {

std::string Bar(int filled, int empty) {
  std::string bar = "[";
  bar.append(static_cast<std::size_t>(filled), '#').append(static_cast<std::size_t>(empty), ' ');
  return bar + "]";
}

TEST(CliProgress, LineShowsBytesRateAndTimeLeftWithinTheWidth) {
  const struct {
    const char* what;
    std::string name;
    std::uint64_t done, total;
    double seconds;
    int columns;
    std::string line;
  } cases[] = {
      // The bar takes what the name and the figures leave of the width less one column.
      {"a quarter done", "big.fa", 50'000'000, 200'000'000, 2.0, 80,
       "big.fa " + Bar(6, 18) + "  25% 50.0 MB / 200.0 MB  25.0 MB/s  0:06 left"},
      {"minutes left", "big.fa", 10'000'000, 100'000'000, 10.0, 80,
       "big.fa " + Bar(2, 23) + "  10% 10.0 MB / 100.0 MB  1.0 MB/s  1:30 left"},
      {"nothing read yet: no rate, no time left", "big.fa", 0, 60'000'000, 0.0, 60,
       "big.fa " + Bar(0, 28) + "   0% 0.0 MB / 60.0 MB"},
      {"past the total: full, nothing left", "big.fa", 70'000'000, 60'000'000, 7.0, 80,
       "big.fa " + Bar(25, 0) + " 100% 70.0 MB / 60.0 MB  10.0 MB/s  0:00 left"},
      {"a long name keeps its end", "/data/genomes/GRCh38.primary_assembly.fa", 30'000'000, 60'000'000, 3.0, 100,
       "...8.primary_assembly.fa " + Bar(13, 14) + "  50% 30.0 MB / 60.0 MB  10.0 MB/s  0:03 left"},
      {"a narrow terminal cuts the line", "big.fa", 1, 2, 1.0, 20, "big.fa " + Bar(5, 5)},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(ProgressBar::Line(test.name, test.done, test.total, test.seconds, test.columns), test.line)
        << test.what;
  }
}

}  // namespace
}  // namespace mirelta::cli
