// A watcher of an editor model whose reactions a test sets as functions, each optional;
// registered for as long as it lives.
#pragma once

#include <functional>

#include "editor/editor_model.h"
#include "editor/model_watcher.h"

namespace mirelta::test {

class CallbackWatcher final : public ModelWatcher {
 public:
  explicit CallbackWatcher(EditorModel& model) : model_(model) { model_.AddWatcher(this); }
  CallbackWatcher(const CallbackWatcher&) = delete;
  CallbackWatcher& operator=(const CallbackWatcher&) = delete;
  ~CallbackWatcher() override { model_.RemoveWatcher(this); }

  std::function<void(const TextChange&)> changing;
  std::function<void(const TextChange&)> changed;
  std::function<void()> selectionChanged;
  /// Unset: the watcher runs no long work.
  std::function<void(const std::function<void(Progress&)>&)> longWork;

  // Each called through a copy, since it may replace itself.
  void TextChanging(const TextChange& change) override {
    if (auto call = changing) call(change);
  }
  void TextChanged(const TextChange& change) override {
    if (auto call = changed) call(change);
  }
  void SelectionChanged() override {
    if (auto call = selectionChanged) call();
  }
  bool RunLongWork(const std::function<void(Progress&)>& work) override {
    if (!longWork) return false;
    longWork(work);
    return true;
  }

 private:
  EditorModel& model_;
};

}  // namespace mirelta::test
