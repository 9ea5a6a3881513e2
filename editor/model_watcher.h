// What an editor model tells those that watch it (the editor's view, a test): its changes as
// they happen, and long work to run where the user can see it and stop it. A watcher is
// registered with EditorModel::AddWatcher and told in the order of registration.
#pragma once

#include <functional>

#include "base/progress.h"
#include "editor/text_change.h"

namespace mirelta {

class ModelWatcher {
 public:
  virtual ~ModelWatcher() = default;

  /// Before every change of the text (a replace that changes it, a load, a user edit, undo,
  /// redo, and Clear, whose record says so), while the text still holds what the change
  /// removes. A watcher reads the model and changes nothing.
  virtual void TextChanging(const TextChange&) {}
  /// Once after every change TextChanging announced, with the same record. A watcher may
  /// replace the text again from here.
  virtual void TextChanged(const TextChange&) {}
  /// The selection or the caret moved without a change of the text.
  virtual void SelectionChanged() {}
  /// Runs `work` where the user can see it and stop it, and throws WorkCancelled when it was
  /// stopped; false when this watcher runs no long work (the edit then does it itself). Asked
  /// of work that can take long before an edit (a result page's lines written out at its first
  /// edit), which reads nothing that changes meanwhile.
  virtual bool RunLongWork(const std::function<void(Progress&)>& /*work*/) { return false; }
};

}  // namespace mirelta
