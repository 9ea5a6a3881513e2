// Throughput of the sequence operations on large random texts, as a fraction of a plain copy
// of the same text in the same run.
//
// First, with the allocator's defaults, every operation runs once on fresh memory ("cold"),
// which is what a user's first command pays; the peak memory that call adds is read from the
// kernel. Then big blocks stay in the heap (no mmap, no trimming), so the repeated runs show
// the computation: Google Benchmark's table, then a summary that times each operation
// alternately with a copy of its text and gives GB/s and the ratio to the copy.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "sequence/every_orf.h"
#include "sequence/genetic_code.h"
#include "sequence/sequence.h"

namespace {

std::string RandomText(std::size_t size, std::string_view alphabet, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text(size, '\0');
  for (char& c : text) c = alphabet[pick(random)];
  return text;
}

std::string Repeated(std::string_view unit, std::size_t size) {
  std::string text;
  text.reserve(size);
  while (text.size() < size) text.append(unit.substr(0, size - text.size()));
  return text;
}

/// A FASTA file image: a header line, then the sequence in 60-column CR LF lines.
std::string FastaImage(std::string_view sequence) {
  std::string image = ">chrBench random sequence\r\n";
  image.reserve(image.size() + sequence.size() + sequence.size() / 30 + 2);
  for (std::size_t i = 0; i < sequence.size(); i += 60) {
    image.append(sequence.substr(i, 60));
    image.append("\r\n");
  }
  return image;
}

struct Texts {
  std::string acgt100M = RandomText(100'000'000, "ACGT", 1);
  std::string acgt1M = RandomText(1'000'003, "ACGT", 2);
  std::string acg100M = RandomText(100'000'000, "ACG", 3);
  std::string atg10M = Repeated("ATG", 10'000'000);
  std::string stopFree3M = Repeated("ATG", 3'000'000) + "TAA";
  std::string fasta100M = FastaImage(acgt100M);
};

const Texts& TheTexts() {
  static const Texts texts;
  return texts;
}

/// A 20-letter primer that the text does not hold.
std::string AbsentPrimer(const std::string& text) {
  for (std::uint64_t seed = 10;; ++seed) {
    std::string primer = RandomText(20, "ACGT", seed);
    if (text.find(primer) == std::string::npos) return primer;
  }
}

/// The primer with four of its letters made IUPAC codes of two bases or more, still absent.
std::string AbsentDegeneratePrimer(const std::string& text, const std::string& primer) {
  std::string pattern = primer;
  pattern[3] = 'R';
  pattern[8] = 'Y';
  pattern[12] = 'N';
  pattern[16] = 'S';
  for (std::uint64_t seed = 20; mirelta::FindDegeneratePattern(text, pattern, 1); ++seed) {
    pattern = RandomText(20, "ACGT", seed);
    pattern[3] = 'R';
    pattern[8] = 'Y';
    pattern[12] = 'N';
    pattern[16] = 'S';
  }
  return pattern;
}

struct Case {
  std::string name;   // operation/text
  std::string label;  // text, for the copy of the same text
  const std::string* text;
  std::function<void(const std::string&)> run;
};

std::vector<Case> Cases() {
  const Texts& t = TheTexts();
  static const std::string primer = AbsentPrimer(t.acgt100M);
  static const std::string degeneratePrimer = AbsentDegeneratePrimer(t.acgt100M, primer);
  auto keep = [](auto&& value) { benchmark::DoNotOptimize(value); };
  std::vector<Case> cases;
  auto add = [&](std::string op, std::string label, const std::string& text,
                 std::function<void(const std::string&)> run) {
    cases.push_back({op + "/" + label, label, &text, std::move(run)});
  };
  for (auto [label, text] : {std::pair{"1M", &t.acgt1M}, std::pair{"100M", &t.acgt100M}}) {
    add("Copy", label, *text, [=](const std::string& s) { keep(std::string(s)); });
    add("ReverseSequence", label, *text, [=](const std::string& s) { keep(mirelta::ReverseSequence(s)); });
    add("ComplementSequence", label, *text, [=](const std::string& s) { keep(mirelta::ComplementSequence(s)); });
    add("ConvertToRna", label, *text, [=](const std::string& s) { keep(mirelta::ConvertToRna(s)); });
    add("ConvertToDna", label, *text, [=](const std::string& s) { keep(mirelta::ConvertToDna(s)); });
    add("ConvertToUpper", label, *text, [=](const std::string& s) { keep(mirelta::ConvertToUpper(s)); });
    add("ConvertToLower", label, *text, [=](const std::string& s) { keep(mirelta::ConvertToLower(s)); });
    add("TranslateFrame1", label, *text, [=](const std::string& s) {
      std::string result;
      mirelta::TranslateFrame(s, 1, result);
      keep(result);
    });
    add("TranslateFrame2", label, *text, [=](const std::string& s) {
      std::string result;
      mirelta::TranslateFrame(s, 2, result);
      keep(result);
    });
    // Other NCBI tables go through the same kernels with their own codon letters.
    for (const int table : {2, 11}) {
      add("TranslateFrame1Table" + std::to_string(table), label, *text, [=](const std::string& s) {
        std::string result;
        mirelta::TranslateFrame(s, 1, *mirelta::FindGeneticCode(table), result);
        keep(result);
      });
    }
    add("FindPattern20Absent", label, *text, [=](const std::string& s) { keep(mirelta::FindPattern(s, primer, 1)); });
    add("FindPattern10WithN", label, *text, [=](const std::string& s) { keep(mirelta::FindPattern(s, "ACGTNACGTA", 1)); });
    // The same primer with four codes: the kernel's probes take its single bases first.
    add("FindDegenerate20Absent", label, *text,
        [=](const std::string& s) { keep(mirelta::FindDegeneratePattern(s, degeneratePrimer, 1)); });
    // Only codes of two bases: each probe lets half the positions through.
    add("FindDegenerateTwoBaseCodes", label, *text, [=](const std::string& s) {
      keep(mirelta::FindDegeneratePattern(s, "RYRYSWKMRYRYSWKMRYRYSWKMRYRYSWKM", 1));
    });
  }
  add("Copy", "100M-ACG", t.acg100M, [=](const std::string& s) { keep(std::string(s)); });
  add("FindOrf", "100M-ACG", t.acg100M, [=](const std::string& s) { keep(mirelta::FindOrf(s, 1)); });
  // A table's own stop codons are looked up codon by codon, not by the vector scan.
  add("FindOrfTable2", "100M-ACG", t.acg100M, [=](const std::string& s) {
    const mirelta::GeneticCode& code = *mirelta::FindGeneticCode(2);
    keep(mirelta::FindOrf(s, 1, {mirelta::WindowOrfCodons().starts, mirelta::StopCodons(code)}));
  });
  add("Copy", "10M-ATG", t.atg10M, [=](const std::string& s) { keep(std::string(s)); });
  add("FindOrf", "10M-ATG", t.atg10M, [=](const std::string& s) { keep(mirelta::FindOrf(s, 1)); });
  // Every ORF of a million start codons before one stop: each ends at that stop, which the
  // walk looks for once; beside a plain scan of the same bytes (the base counts).
  add("Copy", "3M-ATG-TAA", t.stopFree3M, [=](const std::string& s) { keep(std::string(s)); });
  add("CountBases", "3M-ATG-TAA", t.stopFree3M, [=](const std::string& s) { keep(mirelta::CountBases(s)); });
  add("ForEachOrf", "3M-ATG-TAA", t.stopFree3M, [=](const std::string& s) {
    std::size_t orfs = 0;
    mirelta::ForEachOrf(s, 1, mirelta::WindowOrfCodons(), [&](const mirelta::Orf&) { ++orfs; });
    keep(orfs);
  });
  add("Copy", "FASTA-100M", t.fasta100M, [=](const std::string& s) { keep(std::string(s)); });
  add("FormatSequence", "FASTA-100M", t.fasta100M, [=](const std::string& s) { keep(mirelta::FormatSequence(s)); });
  return cases;
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

/// Runs every operation once on fresh memory and prints its time and the peak memory it adds.
void ReportColdCalls(const std::vector<Case>& cases) {
  std::printf("First call, fresh memory (default allocator):\n");
  std::printf("%-32s %10s %14s\n", "operation/text", "ms", "added peak MB");
  for (const Case& c : cases) {
    if (c.label == "1M") continue;
    std::ofstream("/proc/self/clear_refs") << "5";  // reset the peak resident size
    long before = StatusKilobytes("VmRSS:");
    auto start = std::chrono::steady_clock::now();
    c.run(*c.text);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    long peak = StatusKilobytes("VmHWM:");
    std::printf("%-32s %10.1f %14.1f\n", c.name.c_str(), ms, (peak - before) / 1024.0);
  }
  std::printf("\n");
}

double Milliseconds(const std::function<void()>& run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// Times each operation against a copy of the same text, alternating the two so that both
/// see the same machine; the fastest of several rounds of each stands for it.
void PrintSummary(const std::vector<Case>& cases) {
  constexpr int kRounds = 15;
  std::printf("\nAgainst a copy of the same text, alternating, fastest of %d rounds:\n", kRounds);
  std::printf("%-32s %10s %8s %14s\n", "operation/text", "ms", "GB/s", "ratio to copy");
  for (const Case& c : cases) {
    if (c.name.rfind("Copy/", 0) == 0) continue;
    double copy = 1e300, operation = 1e300;
    for (int round = 0; round < kRounds; ++round) {
      copy = std::min(copy, Milliseconds([&] { benchmark::DoNotOptimize(std::string(*c.text)); }));
      operation = std::min(operation, Milliseconds([&] { c.run(*c.text); }));
    }
    std::printf("%-32s %10.3f %8.2f %14.3f\n", c.name.c_str(), operation,
                c.text->size() / operation / 1e6, copy / operation);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<Case> cases = Cases();
  ReportColdCalls(cases);

  mallopt(M_MMAP_MAX, 0);  // big blocks come from the heap ...
  mallopt(M_TRIM_THRESHOLD, 1 << 30);  // ... and stay there once freed
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark(c.name.c_str(), [&c](benchmark::State& state) {
      for (auto _ : state) c.run(*c.text);
      state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.text->size()));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  PrintSummary(cases);
  benchmark::Shutdown();
}
