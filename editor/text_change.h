// What one change of an editor's text replaced, as its model reports it to its listeners.
#pragma once

#include <cstdint>

namespace mirelta {

struct TextChange {
  /// Where old and new text first differ.
  std::int64_t position = 0;
  /// Bytes of the old text replaced there.
  std::int64_t removed = 0;
  /// Bytes of the new text put in their place.
  std::int64_t inserted = 0;
  /// The program replaced the text as a whole (a replace, a load): the caret went to the start
  /// and the undo history was cleared. Otherwise it was the user's edit, an undo or a redo.
  bool wholeText = false;
  /// The program emptied the editor (New): listeners follow it like a replace of the whole
  /// text, but it is not a change of the text, and no change event is raised for it.
  bool cleared = false;
};

}  // namespace mirelta
