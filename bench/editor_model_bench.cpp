// What a user of the sequence editor waits for, measured on its text model alone: replacing
// the whole text, a keystroke and a Backspace in the middle (with the row count and the
// caret's row a repaint needs), the displayed line count, the last row, save and load, and the
// memory a model holds. Random ACGT of 1, 10 and 100 MB, once in one line and once in
// 60-column CR LF lines; a plain copy of the same text in the same run is the yardstick.
//
// First, with the allocator's defaults, each text is set once into a new model ("cold"), as a
// user's first open pays it, with the resident memory the model then holds. Then big blocks
// stay in the heap (no mmap, no trimming) and Google Benchmark repeats each operation.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/editor_model.h"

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

}  // namespace

int main(int argc, char** argv) {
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
