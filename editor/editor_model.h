// The text model of the multi-line sequence editor: exact bytes, 64-bit positions, the
// selection, the user's undoable edits, word-wrapped rows at a column count, and files.
// No Qt: the view (SequenceEditor) draws it and turns input into calls of this interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/row_layout.h"

namespace mirelta {

/// An editor operation that failed; what() is the message the user sees.
class EditorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  /// A text longer than an editor holds, or whose memory cannot be had.
  static EditorError Capacity() { return EditorError("Text exceeds memo capacity"); }
};

class EditorModel {
 public:
  using Position = std::int64_t;

  static constexpr std::uint64_t kDefaultCapacity = std::uint64_t{4} << 30;  // 4 GiB
  static constexpr std::size_t kMaxLineRead = 4096;  // Line(i) returns at most this many bytes

  EditorModel();
  EditorModel(const EditorModel&) = delete;
  EditorModel& operator=(const EditorModel&) = delete;

  // ---- Notifications (set by the owner; each may be empty) ----
  /// Raised once, synchronously, after every change of the text (a replace that changes it,
  /// a load, a user edit, undo, redo); never by Clear. A handler may call SetText again.
  std::function<void()> onChanged;
  /// The view should show the top of the text (after a replace that changed it).
  std::function<void()> onScrollToTop;
  /// The view should scroll so that the caret is visible (after SetSelLength, user edits).
  std::function<void()> onScrollToCaret;
  /// Selection or caret moved without a text change (so the view repaints).
  std::function<void()> onSelectionChanged;

  // ---- The editor operations ----
  /// The whole text exactly as held: CR LF line breaks, no line break added at the end.
  std::string_view Text() const;
  /// Replaces the text: every CR or LF that is not part of a CR LF pair becomes CR LF (LF CR
  /// gives two line breaks); a result equal to the current text changes nothing at all (no
  /// notification, caret, selection and scroll stay); otherwise the text becomes the
  /// normalised one cut at its first NUL, the caret goes to 0 with nothing selected, undo
  /// history is cleared, onScrollToTop then onChanged run. Throws EditorError("Text exceeds
  /// memo capacity") when the normalised text is longer than Capacity() or its memory cannot
  /// be had; then nothing changed and nothing was raised. `text` may view this model's own text.
  void SetText(std::string_view text);
  Position TextLength() const;

  Position SelStart() const;  // the lower of anchor and caret
  /// p == -1 only removes the selection (caret stays); p < -1 counts as 0; p beyond the end
  /// counts as the end. Nothing selected afterwards, caret at p. No scrolling.
  void SetSelStart(Position p);
  Position SelLength() const;  // distance between anchor and caret, never negative
  /// Anchor at the current SelStart s, caret at s + n clamped to [0, TextLength()]; a negative
  /// n selects before s. Then onScrollToCaret.
  void SetSelLength(Position n);
  void SelectAll();  // anchor 0, caret at the end
  /// Empties the text without any notification (the view repaints itself); caret 0, undo
  /// history cleared, storage released.
  void Clear();

  /// Displayed lines (rows) at `columns` cells per row: word wrap as RowCount() describes.
  /// A last empty line (after a final line break, or in an empty text) is not counted.
  Position LineCount(int columns) const;
  /// Row i without its line break, at most kMaxLineRead bytes; empty for i out of range.
  std::string Line(Position i, int columns) const;

  /// A file's text read and brought to SetText's rules (cut at a NUL, line breaks as CR LF),
  /// ready to become an editor's text without anything left that could fail.
  class FileText {
   public:
    std::string_view Text() const;

   private:
    friend class EditorModel;
    std::unique_ptr<char[]> bytes_;
    Position size_ = 0;    // of the storage, which keeps room for typing
    Position length_ = 0;  // of the text
    bool cut_ = false;     // a NUL ended it (so it counts as a change even when equal)
  };
  /// Reads the whole file in one go (reading stops at a NUL, which cuts the text anyway).
  /// Throws EditorError("Cannot open file <name>") for a missing, unreadable or folder name,
  /// EditorError("Stream read error") when reading fails after the open, or the capacity error
  /// when the text would exceed `capacity` (checked from the file's size before its bytes are
  /// read, unless a NUL cuts the text short).
  static FileText ReadFile(const std::string& name, std::uint64_t capacity);
  /// Makes `file` the text as SetText would, taking over its storage; cannot fail.
  void Adopt(FileText&& file);
  /// ReadFile with this editor's capacity, then Adopt; on failure the text is unchanged.
  void LoadFromFile(const std::string& name);
  /// Writes Text() exactly. Writes a temporary file in the same folder and renames it over
  /// the target, so a failed save leaves an existing file whole; keeps the target's permission
  /// bits, writes through a symbolic link to its target, and writes a device, pipe or other
  /// special file in place (so is an existing file in a folder where no file may be created).
  /// Throws EditorError("Cannot create file <name>") when the file cannot be created or an
  /// existing one is not writable, EditorError("Stream write error") when writing or flushing
  /// fails.
  void SaveToFile(const std::string& name) const;

  std::uint64_t Capacity() const;
  void SetCapacity(std::uint64_t bytes);

  // ---- Selection as the view sees it ----
  Position Anchor() const;
  Position Caret() const;
  /// Sets both ends, each clamped to the text and moved from between a CR and its LF to after
  /// the LF. onSelectionChanged if anything moved.
  void SetSelection(Position anchor, Position caret);

  // ---- The user's own edits: each one undoable, each raises onChanged once ----
  /// Replaces the selection (or inserts at the caret) with `typed`, cut at its first NUL and
  /// its line breaks normalised to CR LF; the caret ends after it. Consecutive typing (one
  /// character or one line break at a time, each after the last) merges into one undo step;
  /// so do consecutive Backspaces and consecutive Deletes. Throws the capacity error (nothing
  /// changed). An empty `typed` with nothing selected changes nothing.
  void ReplaceSelection(std::string_view typed);
  /// Backspace / Delete: the selection if any, else the character (a CR LF pair as one unit)
  /// before / after the caret. No change (and no notification) at the start / end.
  void DeleteBackward();
  void DeleteForward();
  bool CanUndo() const;
  bool CanRedo() const;
  /// Undo puts back the selection from before the step, Redo the caret after it; each raises
  /// onScrollToCaret and onChanged, and throws the capacity error (nothing changed) should the
  /// capacity have been lowered since.
  void Undo();
  void Redo();

  // ---- Rows for painting (word wrap at `columns` cells, columns >= 1) ----
  /// Text lines end at CR LF (the text holds no other line break). A line wraps into rows:
  /// a row ends after the last blank (byte 32) that lets the row hold at most `columns`
  /// non-hanging cells; blanks that follow a row's last word hang at its end (they belong to
  /// that row); a word longer than a row breaks at `columns`. An empty text line is one empty
  /// row. A `columns` below 1 counts as 1.
  /// RowCount counts the last empty line too (the caret can stand there), unlike LineCount.
  Position RowCount(int columns) const;
  /// Row r as [start, end) positions, end before the line break; r is clamped to the rows.
  struct Row {
    Position start;
    Position end;
  };
  Row RowAt(Position r, int columns) const;
  /// The row that shows position p (p at a row's end that is not a line's end belongs to the
  /// next row, except at the end of the text).
  Position RowOf(Position p, int columns) const;

 private:
  enum class EditKind { kTyping, kBackspace, kDelete, kOther };
  /// One undoable user edit: at `position`, `removed` became `inserted`.
  struct EditStep {
    Position position;
    std::string removed;
    std::string inserted;
    Position anchorBefore;
    Position caretBefore;
    EditKind kind;
  };
  /// Storage for a grown text, taken before anything changes so that a failure changes nothing.
  struct Storage {
    std::unique_ptr<char[]> bytes;
    Position size = 0;
  };

  /// Takes a new text of `newLength` already in the storage: caret 0, no undo, notifications.
  void TextReplaced(Position newLength);
  /// A user's edit: replaces [position, position + removeLength) by `inserted`, records it for
  /// undo, puts the caret after it and raises the notifications.
  void Edit(Position position, Position removeLength, std::string_view inserted, EditKind kind);
  /// New storage when `newLength` exceeds the current one (empty otherwise); throws bad_alloc.
  Storage StorageFor(Position newLength) const;
  /// Replaces bytes and brings the rows up to date; cannot fail once `grown` is prepared.
  void ReplaceBytes(Position position, Position removeLength, std::string_view inserted,
                    std::string_view removed, Storage grown);
  /// Clamped to the text and moved from between a CR and its LF to after the LF.
  Position Mended(Position position) const;
  void MoveSelection(Position anchor, Position caret);
  Position Columns(int columns) const { return columns < 1 ? 1 : columns; }

  std::unique_ptr<char[]> storage_;
  Position storageSize_ = 0;
  Position length_ = 0;
  Position anchor_ = 0;
  Position caret_ = 0;
  std::uint64_t capacity_ = kDefaultCapacity;
  std::vector<EditStep> undo_;
  std::vector<EditStep> redo_;
  bool typingOpen_ = false;   // the last undo step may take the next keystroke of its kind
  mutable RowLayout layout_;  // rows are derived from the text when first asked for
};

}  // namespace mirelta
