// The GenBank and EMBL readers of records/ alone, in the process: a file read into memory once,
// then read as records from there, in 2 MB blocks as mirelta-seq hands them over, beside a plain
// copy of the same bytes, so that the figures read against the machine's memory bandwidth. Each
// line gives the fastest and the median of the rounds; bench/records_bench.sh runs it beside
// mirelta-seq and Biopython.
//
//   records_bench FILE... [--rounds N]      (default 10 rounds; the format from each file's start)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/big_buffer.h"
#include "records/line_reader.h"
#include "records/record_reader.h"

namespace {

using namespace mirelta::records;

constexpr std::size_t kBlock = std::size_t{2} << 20;

struct Figures {
  double fastest;
  double median;
};

template <class Run>
Figures Time(int rounds, Run run) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return {times.front(), times[times.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 10;
  std::vector<std::string> paths;
  for (int at = 1; at < argc; ++at) {
    if (std::strcmp(argv[at], "--rounds") == 0 && at + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++at]));
    } else {
      paths.emplace_back(argv[at]);
    }
  }
  if (paths.empty()) {
    std::fputs("usage: records_bench FILE... [--rounds N]\n", stderr);
    return 2;
  }
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto format = FlatFormatOf(std::string_view(text).substr(0, text.find('\n')));
    if (!format) {
      std::fprintf(stderr, "%s: neither GenBank nor EMBL\n", path.c_str());
      return 1;
    }
    std::size_t features = 0, letters = 0, records = 0;
    const Figures read = Time(rounds, [&] {
      std::string_view rest = text;
      LineReader lines([&rest] {
        const std::string_view block = rest.substr(0, kBlock);
        rest.remove_prefix(block.size());
        return block;
      });
      const auto reader = MakeRecordReader(*format, lines);
      RecordAnnotation record;
      mirelta::BigBuffer sequence;
      features = letters = records = 0;
      while (reader->Next(record, sequence)) {
        ++records;
        features += record.features.size();
        letters += sequence.size();
      }
    });
    std::string copy;
    const Figures copied = Time(rounds, [&] { copy.assign(text); });
    std::printf("%s: %.1f MB, %zu records, %zu features, %zu letters\n", path.c_str(),
                static_cast<double>(text.size()) / 1e6, records, features, letters);
    std::printf("  read as %s: fastest %.1f ms, median %.1f ms (%.0f MB/s)\n",
                *format == FlatFormat::kGenbank ? "GenBank" : "EMBL", read.fastest, read.median,
                static_cast<double>(text.size()) / 1e3 / read.fastest);
    std::printf("  copied:     fastest %.1f ms, median %.1f ms\n", copied.fastest, copied.median);
  }
  return 0;
}
