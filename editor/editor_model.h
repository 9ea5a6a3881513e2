// The text model of the multi-line sequence editor: exact bytes, 64-bit positions, the
// selection, the user's undoable edits and word-wrapped rows at a column count. Every change
// of the text is reported with what it replaced (TextChange). No Qt: the view
// (SequenceEditor) draws it and turns input into calls of this interface.
//
// The text is a piece table: an edit costs the same at any size of text, and undo keeps
// pieces, not bytes. It is read as spans through Source(); Text() joins it into one block
// first when an edit has left it in several pieces.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/borrowed_rows.h"
#include "editor/editor_error.h"
#include "editor/held_text.h"
#include "editor/model_watcher.h"
#include "editor/piece_table.h"
#include "editor/row_layout.h"
#include "editor/text_change.h"
#include "editor/text_file.h"
#include "editor/text_storage.h"
#include "editor/undo_history.h"
#include "editor/view_of.h"

namespace mirelta {

class EditorModel {
 public:
  using Position = std::int64_t;

  static constexpr std::uint64_t kDefaultCapacity = std::uint64_t{4} << 30;  // 4 GiB
  static constexpr std::size_t kMaxLineRead = 4096;  // Line(i) returns at most this many bytes

  EditorModel();
  EditorModel(const EditorModel&) = delete;
  EditorModel& operator=(const EditorModel&) = delete;

  // ---- Watchers ----
  /// Tells `watcher` of every change from now on (model_watcher.h), synchronously, after the
  /// watchers registered before it. It must be removed before it goes.
  void AddWatcher(ModelWatcher* watcher);
  void RemoveWatcher(ModelWatcher* watcher);

  // ---- The editor operations ----
  /// The text exactly as held (CR LF line breaks, no line break added at the end), read as
  /// spans (text_reader.h). A copy of it is a snapshot that later changes leave as it is.
  const PieceTable& Source() const { return text_; }
  /// The whole text in one block, valid until the next change. Joins the pieces into one
  /// block first when they are several, a cost in proportion to the text: for whole-text work
  /// only. Throws EditorError::Capacity() when the block cannot be had.
  std::string_view Text() const;
  /// Replaces the text: every CR or LF that is not part of a CR LF pair becomes CR LF (LF CR
  /// gives two line breaks); a result equal to the current text changes nothing at all (no
  /// notification, caret, selection and scroll stay); otherwise the text becomes the
  /// normalised one cut at its first NUL, the caret goes to 0 with nothing selected, undo
  /// history is cleared, and the change is reported as a whole-text change from the first to
  /// the last byte that differ (the whole text when `text` has lone line breaks). Throws
  /// EditorError::Capacity() when the normalised text is longer than Capacity() or its memory
  /// cannot be had; then nothing changed and nothing was raised. `text` may view this model's
  /// own text.
  void SetText(std::string_view text);
  /// Replaces the text with `other`'s text as SetText would (it is held already: nothing to
  /// normalise or cut), sharing its pieces: nothing is copied, and views stay views.
  void SetText(const EditorModel& other);
  /// Replaces the text with `text` as SetText would, for a text held already (a slice or a
  /// snapshot of an editor's text, starting and ending outside a CR LF pair), sharing its
  /// pieces. Bytes at the same place in memory are not compared.
  void SetText(const PieceTable& text);
  Position TextLength() const;
  /// Writes bytes [from, to) of a text to `out`.
  using PieceWriter = std::function<void(Position from, Position to, char* out)>;
  enum class PieceOrder { kInOrder, kAny };
  /// Replaces the text with the `length` bytes that `write` gives, as SetText would replace it
  /// with them, for bytes as this model holds them (no NUL, a CR only before an LF and an LF
  /// only after a CR). They are written piece by piece straight into the storage, with no
  /// copy of the whole text on the side: each piece is asked for once, in order from the
  /// start, and `write` may read this model's own text at and after the positions of the
  /// piece it writes, not before. The change is reported from the first
  /// byte that differs to the end of the text. Throws EditorError::Capacity() when `length`
  /// exceeds Capacity() or its memory cannot be had; then nothing changed.
  /// `prepared`, when given, is storage for `length` made by PrepareStorage.
  /// With PieceOrder::kAny the pieces of a long text may be asked for in any order and at the
  /// same time on several threads; `write` then reads nothing of this model's text outside
  /// the piece it writes.
  void WriteText(Position length, const PieceWriter& write, TextStorage prepared = {},
                 PieceOrder order = PieceOrder::kInOrder);
  /// The storage that WriteText of a text of `length` would make (empty when the present one
  /// serves), made ahead, so that the caller can make it under a progress display (`progress`
  /// sees fresh memory faulted in, and a cancel throws WorkCancelled). Touches nothing of the
  /// model: may run on another thread while nothing changes the model. Throws as WriteText.
  TextStorage PrepareStorage(Position length, Progress* progress) const;
  /// Whether a text of `length` gets storage of its own (PrepareStorage has work to do).
  bool NeedsStorage(Position length) const;
  /// Whether the text holds a line break.
  bool HoldsLineBreak() const;
  /// Whether the text holds a blank (byte 32).
  bool HoldsBlank() const;

  /// The starts of the text's lines and, when they are laid out in rows at the last column
  /// count asked for, its rows, where each line's rows follow from its length alone (it fits
  /// a row, or holds no blank and wraps every so many bytes): what a text laid out from these
  /// rows needs (RowLayout::EvenLines). Empty while the lines are not laid out, or when a line
  /// longer than a row holds a blank.
  std::optional<BorrowedRows::Lines> EvenLines() const;
  /// Replaces the text, as WriteText would, with the `length` bytes that `make` writes on
  /// demand, a piece at a time, from `view.source`: nothing is made until it is read (drawn,
  /// searched, saved), and nothing is copied. `make` writes bytes as this model holds them (no
  /// NUL, a CR only before an LF and an LF only after a CR) and reads nothing but its
  /// snapshot. When the text is the same view (the same function of a snapshot of the same
  /// pieces, not edited since), nothing is read and nothing happens; otherwise the two are
  /// compared from the start (from facts.knownSame on) and the change is reported from the
  /// first byte that differs to the end. Edits of the text later keep the view's bytes they do
  /// not touch.
  void SetView(ViewOf view, Position length, MadeBuffer::Maker make, const ViewFacts& facts);
  /// What the text is a view of, while it is one (not edited since SetView); else null.
  const ViewOf* View() const { return view_ ? &*view_ : nullptr; }
  /// Replaces the text as SetText would replace it with the text whose bytes [position,
  /// position + removeLength) are `inserted` instead, with no copy of the whole text: for a
  /// small change that holds no NUL, CR or LF and parts no CR LF pair (DNA Typing's refused
  /// letter). Reported as exactly that change. Throws as SetText does.
  void SetTextReplacing(Position position, Position removeLength, std::string_view inserted);

  Position SelStart() const;  // the lower of anchor and caret
  /// p == -1 only removes the selection (caret stays); p < -1 counts as 0; p beyond the end
  /// counts as the end. Nothing selected afterwards, caret at p, also between a CR and its LF.
  /// No scrolling.
  void SetSelStart(Position p);
  Position SelLength() const;  // distance between anchor and caret, never negative
  /// Anchor at the current SelStart s, caret at s + n clamped to [0, TextLength()]; a negative
  /// n selects before s.
  void SetSelLength(Position n);
  void SelectAll();  // anchor 0, caret at the end
  /// Empties the text, reported as a change with `cleared` set (not a change of the text);
  /// caret 0, undo history cleared, storage released.
  void Clear();

  /// Displayed lines (rows) at `columns` cells per row: word wrap as RowCount() describes.
  /// A last empty line (after a final line break, or in an empty text) is not counted.
  Position LineCount(int columns) const;
  /// Row i without its line break, at most kMaxLineRead bytes; empty for i out of range.
  std::string Line(Position i, int columns) const;

  /// Makes `file` the text as SetText would, taking over its storage; cannot fail. Reported
  /// as a change of the whole text.
  void Adopt(FileText&& file);
  /// ReadTextFile with this editor's capacity, then Adopt; on failure the text is unchanged.
  void LoadFromFile(const std::string& name);
  /// SaveTextFile of the text.
  void SaveToFile(const std::string& name) const;

  std::uint64_t Capacity() const;
  void SetCapacity(std::uint64_t bytes);

  // ---- Selection as the view sees it ----
  Position Anchor() const;
  Position Caret() const;
  /// Sets both ends, each clamped to the text and moved from between a CR and its LF to after
  /// the LF (where the user's keys and mouse put the caret). The watchers are told
  /// SelectionChanged if anything moved.
  void SetSelection(Position anchor, Position caret);

  // ---- The user's own edits: each one undoable, each reported once ----
  /// Replaces the selection (or inserts at the caret) with `typed`, cut at its first NUL and
  /// its line breaks normalised to CR LF; the caret ends after it. An end of the selection
  /// between a CR and its LF counts as after the LF, for this and the deletes below. Consecutive typing (one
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
  /// Undo puts back the selection from before the step, Redo the caret after it; each is
  /// reported as the replacement it makes, and throws the capacity error (nothing changed)
  /// should the capacity have been lowered since.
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
  using EditKind = UndoHistory::EditKind;

  /// A user's edit: replaces [position, position + removeLength) by `inserted`, records it for
  /// undo, puts the caret after it and reports it.
  void Edit(Position position, Position removeLength, std::string_view inserted, EditKind kind);
  /// Undo or redo.
  void Travel(UndoHistory::Direction direction);
  /// The lines of a result page written out ahead of its first edit, through a watcher's
  /// RunLongWork when they are many; a cancel there throws WorkCancelled with nothing changed.
  void WriteOutLinesAhead();
  /// Replaces [position, position + removed.Length()) by `inserted` and brings the rows up to
  /// date; `removed` holds the pieces the text has there. Cannot fail but for memory, before
  /// anything changed.
  void Splice(Position position, const PieceTable& removed, const PieceTable& inserted);
  /// What is known of a new text, so that laying it out reads none of it.
  struct Known {
    std::optional<bool> holdsLineBreak = std::nullopt;
    std::optional<bool> holdsBlank = std::nullopt;
    /// The bytes the change removed, when the rows follow it as they follow an edit.
    const std::string* rowsFollowRemoved = nullptr;
    /// What the new text is a view of, when it is one.
    std::optional<ViewOf> view = std::nullopt;
    /// The new text's layout, when another text laid out the same way has it.
    const RowLayout* layout = nullptr;
    /// Rows the new text borrows from what is known of another text.
    std::shared_ptr<const BorrowedRows> borrowedRows = nullptr;
  };
  /// The one way the whole text is replaced: tells the watchers TextChanging with `change`,
  /// takes the new text from `make` (which may write bytes the change removes in place), makes
  /// it the text (caret 0, nothing selected, no undo history, the block it left freed), lays it
  /// out with what is `known` of it and tells them TextChanged. `known` is read after `make`,
  /// which may fill it in. Whatever can fail is done before.
  void ReplaceWhole(const TextChange& change, const std::function<PieceTable()>& make,
                    const Known& known);
  /// SetText of a text held already; whether it changed anything.
  bool SetHeld(const PieceTable& fresh, const Known& known);
  /// Takes a new text: caret 0, no undo.
  void TextReplaced(PieceTable text);
  /// Whether the rows may follow a program's replace as they follow an edit, rather than be
  /// rebuilt: a change of at most kKeptRowsChange bytes each way that splits no CR LF pair (a
  /// larger one is laid out faster, and in less memory, by a rebuild).
  bool KeepsRows(const TextChange& change, const HeldText& held) const;
  static constexpr Position kKeptRowsChange = 64 << 10;
  /// Clamped to the text and moved from between a CR and its LF to after the LF.
  Position Mended(Position position) const;
  /// Brings the ends of the selection from between a CR and its LF to after the LF, without a
  /// notification: the user's edit that follows reports the change.
  void MendSelection();
  void MoveSelection(Position anchor, Position caret);
  /// Tells every watcher, through a copy of the list: a watcher may add or remove watchers.
  void Raise(void (ModelWatcher::*told)(const TextChange&), const TextChange& change);
  /// Where the text starts in the block it lies in, when it is one piece over a block this
  /// model made that nothing else holds (a snapshot, an undo step) and that has room for
  /// `length` bytes from there without being oversized for them: the model may write a new
  /// text there. Null otherwise.
  char* WritableBytes(Position length) const;
  /// The `length` bytes written at WritableBytes(), as a text.
  PieceTable Written(Position length) const;
  /// The text's `length` bytes held in `block`, which becomes the block this model wrote.
  PieceTable Owned(TextStorage block, Position length);
  Position Columns(int columns) const { return columns < 1 ? 1 : columns; }

  mutable PieceTable text_;
  /// What the text is a view of, while it is one as SetView made it.
  std::optional<ViewOf> view_;
  /// The block this model wrote the text into last, while a piece of the text points into it.
  mutable std::shared_ptr<BlockBuffer> block_;
  Position anchor_ = 0;
  Position caret_ = 0;
  std::uint64_t capacity_ = kDefaultCapacity;
  UndoHistory history_;
  std::vector<ModelWatcher*> watchers_;
  mutable RowLayout layout_;  // rows are derived from the text when first asked for
  mutable std::optional<bool> holdsLineBreak_;  // known, or found when first asked for
  mutable std::optional<bool> holdsBlank_;      // likewise
};

}  // namespace mirelta
