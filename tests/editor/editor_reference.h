// Plain, literal versions of the editor model's rules, for tests and fuzzing to compare the
// model with: the word wrap of a whole text, and the user's edits on a plain string with the
// undo history as a list of texts.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_model.h"

namespace mirelta::test {

using Position = EditorModel::Position;

struct Row {
  Position start;
  Position end;
};

/// Word wrap as the editor states it, one row at a time over the whole text.
inline std::vector<Row> LiteralRows(std::string_view text, Position columns) {
  std::vector<Row> rows;
  std::size_t lineStart = 0;
  while (true) {
    const std::size_t lineBreak = text.find("\r\n", lineStart);
    const std::size_t lineEnd = lineBreak == std::string_view::npos ? text.size() : lineBreak;
    std::size_t start = lineStart;
    if (start == lineEnd)
      rows.push_back({static_cast<Position>(start), static_cast<Position>(start)});
    while (start < lineEnd) {
      const std::size_t width = static_cast<std::size_t>(columns);
      std::size_t end;
      if (lineEnd - start <= width) {
        end = lineEnd;  // the rest fits
      } else if (text[start + width] == ' ') {
        end = start + width;  // the words fit; the blanks after them hang
        while (end < lineEnd && text[end] == ' ') ++end;
      } else {
        end = start + width;  // break after the last blank, or cut a word too long for a row
        while (end > start && text[end - 1] != ' ') --end;
        if (end == start) end = start + width;
      }
      rows.push_back({static_cast<Position>(start), static_cast<Position>(end)});
      start = end;
    }
    if (lineBreak == std::string_view::npos) return rows;
    lineStart = lineBreak + 2;
  }
}

/// The user's edits on a plain string, with the undo history as a list of texts.
class ReferenceEditor {
 public:
  explicit ReferenceEditor(std::string text) : states_{std::move(text)} {}

  const std::string& Text() const { return states_[current_]; }
  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < states_.size(); }

  /// Where SelStart and SelLength put the caret: in the text, also between a CR and its LF.
  Position Clamped(Position position) const {
    return std::clamp<Position>(position, 0, static_cast<Position>(Text().size()));
  }

  /// Where the user's keys and mouse put the caret: after the LF of a CR LF pair.
  Position Mended(Position position) const {
    const std::string& text = Text();
    position = std::clamp<Position>(position, 0, static_cast<Position>(text.size()));
    const std::size_t at = static_cast<std::size_t>(position);
    if (at > 0 && at < text.size() && text[at - 1] == '\r' && text[at] == '\n') ++position;
    return position;
  }

  void Replace(Position start, Position end, std::string_view typed) {
    std::string normalised;
    for (std::size_t i = 0; i < typed.size(); ++i) {
      if (typed[i] == '\r' || typed[i] == '\n') {
        normalised += "\r\n";
        if (typed[i] == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
      } else {
        normalised += typed[i];
      }
    }
    if (normalised.empty() && start == end) return;
    std::string text = Text();
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start),
                 normalised);
    Push(std::move(text));
  }

  void DeleteBackward(Position start, Position end) {
    if (start != end) return Replace(start, end, "");
    if (start == 0) return;
    const bool pair =
        start >= 2 && Text().compare(static_cast<std::size_t>(start - 2), 2, "\r\n") == 0;
    Replace(start - (pair ? 2 : 1), start, "");
  }

  void DeleteForward(Position start, Position end) {
    if (start != end) return Replace(start, end, "");
    if (start == static_cast<Position>(Text().size())) return;
    const bool pair = Text().compare(static_cast<std::size_t>(start), 2, "\r\n") == 0;
    Replace(start, start + (pair ? 2 : 1), "");
  }

  void Undo() {
    if (CanUndo()) --current_;
  }
  void Redo() {
    if (CanRedo()) ++current_;
  }

 private:
  void Push(std::string text) {
    states_.resize(current_ + 1);
    states_.push_back(std::move(text));
    ++current_;
  }

  std::vector<std::string> states_;
  std::size_t current_ = 0;
};

}  // namespace mirelta::test
