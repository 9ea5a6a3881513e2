// The editor model's test fixture, shared by the suites that drive a model and read the
// notifications it raises.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_model.h"
#include "tests/editor/model_watcher_support.h"

namespace mirelta::test {

using Position = EditorModel::Position;

/// A change record as "whole 0 -8 +4" (a program's replace) or "edit 2 -0 +1".
inline std::string Described(const TextChange& change) {
  const char* kind = change.cleared ? "cleared " : change.wholeText ? "whole " : "edit ";
  return kind + std::to_string(change.position) + " -" +
         std::to_string(change.removed) + " +" + std::to_string(change.inserted);
}

/// Records the notifications a model raises, in order.
class Notifications {
 public:
  explicit Notifications(EditorModel& model) : watcher_(model) {
    watcher_.changing = [this](const TextChange& c) { log_.push_back("changing " + Described(c)); };
    watcher_.changed = [this](const TextChange& c) { log_.push_back("changed " + Described(c)); };
    watcher_.selectionChanged = [this] { log_.push_back("selection"); };
  }
  const std::vector<std::string>& Log() const { return log_; }
  /// The watcher that logs, whose reactions a test may replace.
  CallbackWatcher& Watcher() { return watcher_; }
  void Forget() { log_.clear(); }

 private:
  std::vector<std::string> log_;
  CallbackWatcher watcher_;
};

using Log = std::vector<std::string>;

class EditorModelTest : public ::testing::Test {
 protected:
  /// Sets the text and then forgets the notifications that raised.
  void Start(std::string_view text) {
    model_.SetText(text);
    events_.Forget();
  }
  void Select(Position start, Position length) {
    model_.SetSelStart(start);
    model_.SetSelLength(length);
    events_.Forget();
  }

  EditorModel model_;
  Notifications events_{model_};
};

}  // namespace mirelta::test
