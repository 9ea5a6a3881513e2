// The commands that read a whole text, on the Input text in one block beside the Reverse page's
// view of it, which is made on demand: Find of an absent pattern, Find ORF on a text without
// an ORF (the scan runs to the end), and Save beside a plain write + fsync of as many bytes.
// Each beside the way it was done before the read-ahead: Find over 1 MB windows joined on the
// caller's thread, Find ORF over the whole text joined into one block, Save gathering 16 MB
// chunks and writing them in turn (to a temporary file renamed over the target, as Save does).
// Rounds alternate between the ways, so that all see the same machine, in an order that turns
// from round to round; each line gives the fastest, median and slowest round.
//
// whole_text_bench [MB] [rounds] [parts]    (default 1000 MB, 3 rounds, parts "fos": f for
// Find, o for Find ORF, s for Save). Find and Find ORF on the Reverse page are also measured as
// the window does them, in the page's input from its end.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/big_block.h"
#include "editor/piece_table.h"
#include "editor/text_buffer.h"
#include "editor/text_file.h"
#include "editor/text_reader.h"
#include "pages/result_views.h"
#include "pages/source_search.h"
#include "sequence/sequence.h"

namespace {

using mirelta::PieceTable;
using mirelta::TextSource;
using Position = TextSource::Position;

double Milliseconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

/// `size` random letters of `alphabet` (2 to 4 of them) in a block of their own, as one piece.
PieceTable RandomText(std::size_t size, std::string_view alphabet, std::uint64_t seed) {
  mirelta::BlockPointer block = mirelta::AllocateBlock(size);
  std::uint64_t state = seed * 0x9E3779B97F4A7C15u + 1;
  for (std::size_t at = 0; at < size;) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::uint64_t bits = state;
    for (int i = 0; i < 16 && at < size; ++i, bits >>= 4) {
      block.get()[at++] = alphabet[(bits & 15) % alphabet.size()];
    }
  }
  return PieceTable(std::make_shared<mirelta::BlockBuffer>(std::move(block),
                                                           static_cast<Position>(size)),
                    0, static_cast<Position>(size));
}

/// The Reverse page's view of `input`, as the window's editor holds it.
PieceTable ReverseView(const PieceTable& input) {
  mirelta::ResultMaker maker = mirelta::MakerOf(mirelta::ResultFunction::kReverse, input);
  return PieceTable(std::make_shared<mirelta::MadeBuffer>(maker.length, std::move(maker.make)),
                    0, maker.length);
}

/// Find as it was: windows of 1 MB starting places, each joined from the spans on this thread.
std::optional<std::size_t> FindJoinedWindows(const TextSource& text, std::string_view pattern) {
  constexpr Position kStarts = Position{1} << 20;
  const Position length = text.Length();
  const auto patternLength = static_cast<Position>(pattern.size());
  std::string scratch;
  for (Position start = 0; start <= length - patternLength; start += kStarts) {
    const Position end = std::min(length, start + kStarts + patternLength - 1);
    const std::string_view window = mirelta::Window(text, start, end, scratch);
    if (const auto match = mirelta::FindPattern(window, pattern, 1)) {
      return static_cast<std::size_t>(start) + *match;
    }
  }
  return std::nullopt;
}

/// Save as it was: 16 MB chunks, each where it lies or gathered into one buffer and then
/// written, to a temporary file beside the target, fsync, renamed over the target, the folder
/// synced (as SaveTextFile does for a new or regular file).
void SaveGathered(const TextSource& text, const std::string& name) {
  constexpr Position kChunk = Position{16} << 20;
  std::string temporary = name + ".XXXXXX";
  const int file = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (file < 0) std::exit(1);
  auto gathered = std::make_unique_for_overwrite<char[]>(kChunk);
  for (Position at = 0; at < text.Length(); at += kChunk) {
    const Position end = std::min(text.Length(), at + kChunk);
    std::string_view chunk = text.Direct(at, end);
    if (chunk.empty()) {
      text.Copy(at, end, gathered.get());
      chunk = {gathered.get(), static_cast<std::size_t>(end - at)};
    }
    if (::write(file, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
      std::exit(1);
    }
  }
  ::fsync(file);
  ::close(file);
  if (::rename(temporary.c_str(), name.c_str()) != 0) std::exit(1);
  const int folder = ::open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(folder);
  ::close(folder);
}

/// What Save is held to: the bytes of a block written in place in 16 MB writes, and fsync.
void PlainWrite(std::string_view bytes, const std::string& name) {
  const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) std::exit(1);
  for (std::size_t at = 0; at < bytes.size(); at += std::size_t{16} << 20) {
    const std::string_view chunk = bytes.substr(at, std::size_t{16} << 20);
    if (::write(file, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
      std::exit(1);
    }
  }
  ::fsync(file);
  ::close(file);
}

struct Measure {
  Measure(std::string name, std::function<void()> run)
      : name(std::move(name)), run(std::move(run)) {}
  std::string name;
  std::function<void()> run;
  std::vector<double> times;
};

/// Runs each measure once a round. Each round starts one measure later than the one before:
/// a save pays for freeing the blocks of the file that the one before it wrote, and the one
/// after a plain write in place pays most, so no measure is to follow the same one each time.
void RunAlternately(std::vector<Measure>& measures, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < measures.size(); ++i) {
      Measure& measure = measures[(i + static_cast<std::size_t>(round)) % measures.size()];
      measure.times.push_back(Milliseconds(measure.run));
    }
  }
  for (Measure& measure : measures) {
    std::sort(measure.times.begin(), measure.times.end());
    std::printf("  %-58s %8.0f %8.0f %8.0f ms\n", measure.name.c_str(), measure.times.front(),
                measure.times[measure.times.size() / 2], measure.times.back());
  }
}

/// Keeps a result from being optimised away, and tells a wrong one.
template <class Result>
void Expect(const Result& result, const Result& expected, const char* what) {
  if (!(result == expected)) {
    std::fprintf(stderr, "%s: unexpected result\n", what);
    std::exit(1);
  }
}

struct Page {
  const char* name;
  const PieceTable* text;
};

bool NoOrf(const mirelta::OrfResult& result) { return !result.orf && !result.lastStart; }

/// The Input text and its Reverse view.
struct Pages {
  const PieceTable* input;
  const PieceTable* reverse;
};

void MeasureFind(Pages pages, int rounds) {
  // 20 letters of ACGT: absent from a random text of 1 GB but for a chance of 1 in 1000.
  const std::string pattern = "GATTACACCGTTAGCATGCA";
  const std::optional<std::size_t> none;
  std::printf("Find of an absent pattern\n");
  std::vector<Measure> measures;
  for (const Page& page : {Page{"Input", pages.input}, Page{"Reverse", pages.reverse}}) {
    const PieceTable* text = page.text;
    measures.emplace_back(std::string(page.name) + ", read-ahead (FindPatternIn)", [=] {
      Expect(mirelta::FindPatternIn(*text, pattern, 1), none, "find");
    });
    measures.emplace_back(std::string(page.name) + ", 1 MB windows joined (before)", [=] {
      Expect(FindJoinedWindows(*text, pattern), none, "find");
    });
  }
  const PieceTable* input = pages.input;
  const PieceTable* reverse = pages.reverse;
  measures.emplace_back("Reverse, in its input from the end (FindPatternInResult)", [=] {
    Expect(mirelta::FindPatternInResult(mirelta::ResultFunction::kReverse, *input, *reverse,
                                        pattern, 1),
           none, "find");
  });
  RunAlternately(measures, rounds);
}

void MeasureOrf(Pages pages, int rounds) {
  std::printf("Find ORF, no ORF in the text\n");
  std::vector<Measure> measures;
  for (const Page& page : {Page{"Input", pages.input}, Page{"Reverse", pages.reverse}}) {
    const PieceTable* text = page.text;
    measures.emplace_back(std::string(page.name) + ", read-ahead (FindOrfIn)", [=] {
      Expect(NoOrf(mirelta::FindOrfIn(*text, 1)), true, "orf");
    });
    measures.emplace_back(std::string(page.name) + ", joined into one block (before)", [=] {
      const std::string joined = mirelta::Bytes(*text);
      Expect(NoOrf(mirelta::FindOrf(joined, 1)), true, "orf");
    });
  }
  const PieceTable* input = pages.input;
  const PieceTable* reverse = pages.reverse;
  measures.emplace_back("Input, FindOrf on its block as it lies", [=] {
    Expect(NoOrf(mirelta::FindOrf(input->Direct(0, input->Length()), 1)), true, "orf");
  });
  measures.emplace_back("Reverse, in its input read backwards (as the window)", [=] {
    Expect(NoOrf(mirelta::FindOrfInResult(mirelta::ResultFunction::kReverse, *input, *reverse, 1)),
           true, "orf");
  });
  RunAlternately(measures, rounds);
}

void MeasureSave(Pages pages, int rounds) {
  const std::string name = "/tmp/mirelta-" + std::to_string(::getpid()) + "-whole-text.fa";
  std::printf("Save\n");
  std::vector<Measure> measures;
  for (const Page& page : {Page{"Input", pages.input}, Page{"Reverse", pages.reverse}}) {
    const PieceTable* text = page.text;
    measures.emplace_back(std::string(page.name) + ", SaveTextFile (read-ahead)",
                          [=] { mirelta::SaveTextFile(*text, name); });
    measures.emplace_back(std::string(page.name) + ", 16 MB chunks gathered in turn (before)",
                          [=] { SaveGathered(*text, name); });
  }
  const std::string_view bytes = pages.input->Direct(0, pages.input->Length());
  measures.emplace_back("plain write + fsync of as many bytes",
                        [=] { PlainWrite(bytes, name); });
  // Save writes a temporary file and renames it over the target: the old file's blocks and
  // cached pages are freed at the rename, where a write in place frees them at its open.
  const PieceTable* input = pages.input;
  measures.emplace_back("the same to a temporary file renamed over",
                        [=] { SaveGathered(*input, name); });
  RunAlternately(measures, rounds);
  ::unlink(name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // As the window does: big blocks come from the heap and stay there once freed.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const std::size_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::string parts = argc > 3 ? argv[3] : "fos";
  const std::size_t size = megabytes * 1'000'000;
  std::printf("%zu MB, fastest / median / slowest of %d rounds\n", megabytes, rounds);

  // ACGT for Find and Save; ACG, which holds no ATG, for an ORF scan that runs to the end.
  if (parts.find_first_of("fs") != std::string::npos) {
    const PieceTable input = RandomText(size, "ACGT", 1);
    const PieceTable reverse = ReverseView(input);
    if (parts.find('f') != std::string::npos) MeasureFind({&input, &reverse}, rounds);
    if (parts.find('s') != std::string::npos) MeasureSave({&input, &reverse}, rounds);
  }
  if (parts.find('o') != std::string::npos) {
    const PieceTable input = RandomText(size, "ACG", 2);
    const PieceTable reverse = ReverseView(input);
    MeasureOrf({&input, &reverse}, rounds);
  }
}
