// What a user of the sequence editor waits for, measured on its text model alone: replacing
// the whole text, a keystroke and a Backspace in the middle (with the row count and the
// caret's row a repaint needs), the displayed line count, the last row, save and load, and the
// memory a model holds. Random ACGT of 1, 10 and 100 MB, once in one line and once in
// 60-column CR LF lines; a plain copy of the same text in the same run is the yardstick.
//
// First, with the allocator's defaults, each text is set once into a new model ("cold"), as a
// user's first open pays it, with the resident memory the model then holds. Then big blocks
// stay in the heap (no mmap, no trimming) and Google Benchmark repeats each operation.
//
// With --scale [sizes in MB], how the user's edits grow with the text on the model alone (1 MB,
// 1 GB and 3 GB by default, each in one line and in 60-column LF lines, loaded from a file as
// the model loads one): paste of 60 bases, a keystroke, its undo and redo, Backspace and a
// keystroke refused by DNA Typing as the window removes it, each followed by what a repaint of
// a 25-row view reads, in the middle of the text; and 100 keystrokes in a row.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/editor_model.h"
#include "editor/text_reader.h"

namespace {

using mirelta::EditorModel;
using Position = EditorModel::Position;

constexpr int kColumns = 70;  // a 560-pixel editor in the fixed-pitch font

std::string RandomBases(std::size_t size, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; i += 32) {
    std::uint64_t bits = random();
    for (std::size_t j = i; j < std::min(size, i + 32); ++j, bits >>= 2) text[j] = "ACGT"[bits & 3];
  }
  return text;
}

/// The bases in 60-column lines with CR LF breaks.
std::string InLines(std::string_view bases) {
  std::string text;
  text.reserve(bases.size() + bases.size() / 30 + 2);
  for (std::size_t i = 0; i < bases.size(); i += 60) {
    text.append(bases.substr(i, 60));
    text.append("\r\n");
  }
  return text;
}

struct Text {
  std::string label;  // size/shape
  std::string bytes;
  std::string variant;  // the same with its first byte changed, so that a replace changes it
};

std::vector<std::unique_ptr<Text>> MakeTexts() {
  std::vector<std::unique_ptr<Text>> texts;
  for (auto [name, size] :
       {std::pair{"1M", 1'000'003}, std::pair{"10M", 10'000'019}, std::pair{"100M", 100'000'007}}) {
    std::string bases =
        RandomBases(static_cast<std::size_t>(size), static_cast<std::uint64_t>(size));
    for (bool lines : {false, true}) {
      auto text = std::make_unique<Text>();
      text->label = std::string(name) + (lines ? "/lines60" : "/oneline");
      text->bytes = lines ? InLines(bases) : bases;
      text->variant = text->bytes;
      text->variant[0] = text->variant[0] == 'A' ? 'C' : 'A';
      texts.push_back(std::move(text));
    }
  }
  return texts;
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix(field);
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

double Milliseconds(const std::function<void()>& run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void ReportColdCalls(const std::vector<std::unique_ptr<Text>>& texts) {
  std::printf("First call into a new model, fresh memory (default allocator), %d columns:\n",
              kColumns);
  std::printf("%-16s %10s %10s %12s %12s %12s %10s %10s\n", "text", "MB", "copy ms", "SetText ms",
              "+rows ms", "keystroke ms", "model MB", "x text");
  for (const auto& text : texts) {
    const double megabytes = text->bytes.size() / 1e6;
    const long before = StatusKilobytes("VmRSS:");
    auto model = std::make_unique<EditorModel>();
    const double set = Milliseconds([&] { model->SetText(text->bytes); });
    const double rows = Milliseconds([&] { benchmark::DoNotOptimize(model->RowCount(kColumns)); });
    const Position middle = model->TextLength() / 2;
    model->SetSelection(middle, middle);
    const double keystroke = Milliseconds([&] {
      model->ReplaceSelection("A");
      benchmark::DoNotOptimize(model->RowCount(kColumns));
      benchmark::DoNotOptimize(model->RowOf(model->Caret(), kColumns));
    });
    const double held = (StatusKilobytes("VmRSS:") - before) / 1024.0;
    model.reset();
    const double copy = Milliseconds([&] { benchmark::DoNotOptimize(std::string(text->bytes)); });
    std::printf("%-16s %10.1f %10.1f %12.1f %12.1f %12.3f %10.1f %10.3f\n", text->label.c_str(),
                megabytes, copy, set, rows, keystroke, held, held * 1.048576 / megabytes);
  }
  std::printf("\n");
}

/// A model holding the text with its rows laid out, the caret in the middle.
std::unique_ptr<EditorModel> ReadyModel(const Text& text) {
  auto model = std::make_unique<EditorModel>();
  model->SetText(text.bytes);
  model->RowCount(kColumns);
  const Position middle = model->TextLength() / 2;
  model->SetSelection(middle, middle);
  return model;
}

template <class Run>
void Timed(benchmark::State& state, Run run) {
  auto start = std::chrono::steady_clock::now();
  run();
  state.SetIterationTime(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void RegisterAll(const std::vector<std::unique_ptr<Text>>& texts) {
  const std::string file = "/tmp/editor_model_bench-" + std::to_string(::getpid()) + ".txt";
  for (const auto& owned : texts) {
    const Text* text = owned.get();
    const std::string& label = text->label;
    auto add = [&](const std::string& operation, auto body) {
      benchmark::RegisterBenchmark((operation + "/" + label).c_str(), body)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
    };
    add("Copy", [text](benchmark::State& state) {
      for (auto _ : state)
        Timed(state, [&] { benchmark::DoNotOptimize(std::string(text->bytes)); });
    });
    add("SetText", [text](benchmark::State& state) {
      EditorModel model;
      bool variant = false;
      for (auto _ : state) {
        variant = !variant;
        Timed(state, [&] { model.SetText(variant ? text->variant : text->bytes); });
      }
    });
    add("SetText+RowCount", [text](benchmark::State& state) {
      EditorModel model;
      bool variant = false;
      for (auto _ : state) {
        variant = !variant;
        Timed(state, [&] {
          model.SetText(variant ? text->variant : text->bytes);
          benchmark::DoNotOptimize(model.RowCount(kColumns));
        });
      }
    });
    add("Keystroke", [text](benchmark::State& state) {
      auto model = ReadyModel(*text);
      for (auto _ : state) {
        Timed(state, [&] {
          model->ReplaceSelection("A");
          benchmark::DoNotOptimize(model->RowCount(kColumns));
          benchmark::DoNotOptimize(model->RowOf(model->Caret(), kColumns));
        });
        model->DeleteBackward();
      }
    });
    add("Backspace", [text](benchmark::State& state) {
      auto model = ReadyModel(*text);
      for (auto _ : state) {
        model->ReplaceSelection("A");
        Timed(state, [&] {
          model->DeleteBackward();
          benchmark::DoNotOptimize(model->RowCount(kColumns));
          benchmark::DoNotOptimize(model->RowOf(model->Caret(), kColumns));
        });
      }
    });
    add("LineCount", [text](benchmark::State& state) {
      auto model = ReadyModel(*text);
      for (auto _ : state)
        Timed(state, [&] { benchmark::DoNotOptimize(model->LineCount(kColumns)); });
    });
    add("RowAtLast", [text](benchmark::State& state) {
      auto model = ReadyModel(*text);
      const Position last = model->RowCount(kColumns) - 1;
      for (auto _ : state)
        Timed(state, [&] { benchmark::DoNotOptimize(model->RowAt(last, kColumns)); });
    });
    add("Save", [text, file](benchmark::State& state) {
      auto model = ReadyModel(*text);
      for (auto _ : state) Timed(state, [&] { model->SaveToFile(file); });
    });
    add("Load", [text, file](benchmark::State& state) {
      ReadyModel(*text)->SaveToFile(file);
      EditorModel model;
      for (auto _ : state) {
        model.Clear();
        Timed(state, [&] { model.LoadFromFile(file); });
      }
    });
  }
}

/// What a repaint of a view of 25 rows around the caret reads of the model.
void ReadForRepaint(const EditorModel& model) {
  constexpr Position kRows = 25;
  const Position rows = model.RowCount(kColumns);
  const Position caretRow = model.RowOf(model.Caret(), kColumns);
  const Position top = std::clamp<Position>(caretRow - kRows / 2, 0, std::max<Position>(rows - kRows, 0));
  std::string scratch;
  for (Position row = top; row < std::min(rows, top + kRows); ++row) {
    const EditorModel::Row extent = model.RowAt(row, kColumns);
    benchmark::DoNotOptimize(mirelta::Window(model.Source(), extent.start, extent.end, scratch));
  }
}

/// A file of `bases` random ACGT, in one line or in 60-column LF lines, written a block at a
/// time.
void WriteBases(const std::string& name, std::size_t bases, bool lines) {
  std::ofstream file(name, std::ios::binary);
  constexpr std::size_t kBlock = std::size_t{60} << 14;  // a whole number of lines
  std::uint64_t seed = 20240601;
  for (std::size_t done = 0; done < bases; done += kBlock) {
    const std::string block = RandomBases(std::min(kBlock, bases - done), seed++);
    const std::string written = lines ? InLines(block) : block;
    if (!lines) {
      file.write(written.data(), static_cast<std::streamsize>(written.size()));
      continue;
    }
    // InLines gives CR LF: the file has LF alone, as a FASTA file on Linux has.
    std::string lf;
    lf.reserve(written.size());
    for (const char byte : written) {
      if (byte != '\r') lf.push_back(byte);
    }
    file.write(lf.data(), static_cast<std::streamsize>(lf.size()));
  }
}

long AvailableKilobytes() {
  std::ifstream info("/proc/meminfo");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("MemAvailable:", 0) == 0) return std::stol(line.substr(13));
  }
  return -1;
}

/// One text of --scale: its table, and its medians in `summary` under each step.
void MeasureScale(std::size_t bases, bool lines,
                  std::map<std::string, std::map<std::size_t, std::pair<double, double>>>& summary,
                  std::vector<std::string>& order) {
  const char* shape = lines ? "60-column LF lines" : "one line";
  std::printf("\n%zu bases of random ACGT in %s (%.0f MB)\n", bases, shape,
              static_cast<double>(bases) / 1e6);
  const double textKb = static_cast<double>(bases) / 1024.0;
  const long available = AvailableKilobytes();
  if (available >= 0 && static_cast<double>(available) < 2.5 * textKb + (1 << 20)) {
    std::printf("  skipped: too little memory is free\n");
    return;
  }
  const std::string file = "/tmp/editor_model_bench-" + std::to_string(::getpid()) + "-scale.txt";
  WriteBases(file, bases, lines);
  auto model = std::make_unique<EditorModel>();
  auto row = [&](const std::string& step, double median, double longest, int runs) {
    std::printf("  %-46s %11.3f %10.3f %6d\n", step.c_str(), median, longest, runs);
    if (!summary.contains(step)) order.push_back(step);
    summary[step][bases] = {median, longest};
  };
  std::printf("  %-46s %11s %10s %6s\n", "step (ms, with what a repaint reads)", "median", "max",
              "runs");
  const double load = Milliseconds([&] { model->LoadFromFile(file); });
  std::remove(file.c_str());
  row("load from the file", load, load, 1);
  const double layout = Milliseconds([&] { ReadForRepaint(*model); });
  row("first rows after the load", layout, layout, 1);
  const Position middle = model->TextLength() / 2;
  model->SetSelection(middle, middle);
  const double first = Milliseconds([&] {
    model->ReplaceSelection("A");
    ReadForRepaint(*model);
  });
  row("first keystroke in the middle", first, first, 1);

  const std::string sixty = RandomBases(60, 60);
  // DNA Typing's refusal as the window makes it: the letter typed, then written back without
  // it, the caret where it was.
  auto refused = [&] {
    model->ReplaceSelection("x");
    const Position caret = model->SelStart();
    if (mirelta::ByteAt(model->Source(), caret - 1) != 'x') return;
    model->SetTextReplacing(caret - 1, 1, {});
    model->SetSelStart(caret - 1);
  };
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Step> round = {
      {"paste of 60 bases", [&] { model->ReplaceSelection(sixty); }},
      {"accepted keystroke", [&] { model->ReplaceSelection("a"); }},
      {"undo of the keystroke", [&] { model->Undo(); }},
      {"redo of the keystroke", [&] { model->Redo(); }},
      {"Backspace", [&] { model->DeleteBackward(); }},
      {"refused keystroke (DNA Typing)", refused},
  };
  constexpr int kRounds = 21;
  std::vector<std::vector<double>> times(round.size());
  for (int r = 0; r < kRounds; ++r) {
    for (std::size_t s = 0; s < round.size(); ++s) {
      times[s].push_back(Milliseconds([&] {
        round[s].run();
        ReadForRepaint(*model);
      }));
    }
  }
  for (std::size_t s = 0; s < round.size(); ++s) {
    std::sort(times[s].begin(), times[s].end());
    row(round[s].name, times[s][times[s].size() / 2], times[s].back(), kRounds);
  }
  double total = 0, longest = 0;
  for (int i = 0; i < 100; ++i) {
    const double ms = Milliseconds([&] {
      model->ReplaceSelection("a");
      ReadForRepaint(*model);
    });
    total += ms;
    longest = std::max(longest, ms);
  }
  row("100 keystrokes in a row (total; max single)", total, longest, 100);
  std::fflush(stdout);
}

/// --scale: the sizes given (MB), or 1 MB, 1 GB and 3 GB; odd sizes.
int RunScale(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  const std::string list = argc >= 3 ? argv[2] : "1,1000,3000";
  for (std::size_t from = 0; from < list.size();) {
    const std::size_t comma = std::min(list.find(',', from), list.size());
    sizes.push_back(std::stoull(list.substr(from, comma - from)) * 1'000'000 + 7);
    from = comma + 1;
  }
  std::printf("The user's edits on the model alone, in the middle of the text, %d columns, each"
              " followed by what a\nrepaint of 25 rows around the caret reads; ms.\n",
              kColumns);
  for (const bool lines : {false, true}) {
    std::map<std::string, std::map<std::size_t, std::pair<double, double>>> summary;
    std::vector<std::string> order;
    for (const std::size_t bases : sizes) MeasureScale(bases, lines, summary, order);
    std::printf("\nEach step at every size, %s: median (max); last = largest size / smallest\n",
                lines ? "60-column lines" : "one line");
    for (const std::string& step : order) {
      const auto& bySize = summary[step];
      std::printf("  %-46s", step.c_str());
      for (const auto& [bases, figure] : bySize) {
        std::printf(" %5.0f MB: %8.3f (%.3f)", static_cast<double>(bases) / 1e6, figure.first,
                    figure.second);
      }
      if (bySize.size() > 1 && bySize.begin()->second.first > 0) {
        std::printf("  %.2f x", bySize.rbegin()->second.first / bySize.begin()->second.first);
      }
      std::printf("\n");
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--scale") return RunScale(argc, argv);
  benchmark::Initialize(&argc, argv);
  const std::vector<std::unique_ptr<Text>> texts = MakeTexts();
  ReportColdCalls(texts);

  mallopt(M_MMAP_MAX, 0);              // big blocks come from the heap ...
  mallopt(M_TRIM_THRESHOLD, 1 << 30);  // ... and stay there once freed
  RegisterAll(texts);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(("/tmp/editor_model_bench-" + std::to_string(::getpid()) + ".txt").c_str());
}
