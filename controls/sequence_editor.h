// The multi-line editor of sequence texts: draws an EditorModel with word wrap and turns the
// user's keys, mouse and clipboard into its edits. Stays fast on texts of hundreds of MB in
// one line: painting and every keystroke touch only the rows in view.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_model.h"

class QMenu;

namespace mirelta {

class SequenceEditor : public QAbstractScrollArea, private ModelWatcher {
  Q_OBJECT
  Q_PROPERTY(QByteArray text READ text WRITE setText NOTIFY changed)
  Q_PROPERTY(qint64 selStart READ selStart WRITE setSelStart)
  Q_PROPERTY(qint64 selLength READ selLength WRITE setSelLength)

 public:
  using Position = EditorModel::Position;

  explicit SequenceEditor(QWidget* parent = nullptr);
  ~SequenceEditor() override;

  /// The text as data, to read: every change goes through the operations below, so that the
  /// view follows each.
  const EditorModel& model() const { return model_; }

  /// A file's text read by readFile(), which adopt() makes the editor's text with nothing left
  /// that could fail.
  using FileText = mirelta::FileText;
  /// A displayed line: `length` bytes from `start`, without its line break.
  struct LineSpan {
    Position start;
    Position length;
  };

  // The editor operations. Failures throw EditorError with the message to show.
  QByteArray text() const;
  /// The text as the editor holds it, read as spans (editor/text_reader.h). A copy is a
  /// snapshot that later changes leave as it is.
  const PieceTable& source() const { return model_.Source(); }
  /// The text in one block, valid until its next change: joins the pieces an edit left first,
  /// a cost in proportion to the text.
  std::string_view textView() const { return model_.Text(); }
  void setText(const QByteArray& text);
  void setText(std::string_view text);
  /// Replaces the text with `other`'s as setText would, sharing its pieces (no copy).
  void setText(const SequenceEditor& other);
  /// Replaces the text with `text`, a slice or snapshot of an editor's text
  /// (EditorModel::SetText), sharing its pieces.
  void setText(const PieceTable& text);
  /// Replaces the text with `length` bytes written piece by piece straight into the editor's
  /// storage (EditorModel::WriteText, whose rules `write` follows). Fresh memory for a big
  /// text is got first on a worker thread, under a progress dialog with `caption` from about
  /// 0.3 s on; a cancel there throws WorkCancelled with nothing changed. With
  /// PieceOrder::kAny a long text is written on every core.
  void writeText(Position length, const EditorModel::PieceWriter& write, const QString& caption,
                 EditorModel::PieceOrder order = EditorModel::PieceOrder::kInOrder);
  /// Replaces the text with a view, `length` bytes that `make` writes on demand from
  /// `view.source` (EditorModel::SetView, whose rules `make` follows).
  void setView(ViewOf view, Position length, MadeBuffer::Maker make,
               const ViewFacts& facts);
  /// What the text is a view of, while it is one (EditorModel::View).
  const ViewOf* view() const { return model_.View(); }
  /// Whether the text holds a line break.
  bool holdsLineBreak() const { return model_.HoldsLineBreak(); }
  /// Whether the text holds a blank.
  bool holdsBlank() const { return model_.HoldsBlank(); }
  /// Replaces the text as setText would with a small change of it
  /// (EditorModel::SetTextReplacing, whose rules the change follows).
  void setTextReplacing(Position position, Position removeLength, std::string_view inserted) {
    model_.SetTextReplacing(position, removeLength, inserted);
  }
  Position textLength() const { return model_.TextLength(); }
  Position selStart() const { return model_.SelStart(); }
  void setSelStart(Position position) { model_.SetSelStart(position); }
  Position selLength() const { return model_.SelLength(); }
  /// Then scrolls the caret into view.
  void setSelLength(Position length);
  /// Selects from `anchor` to `caret` as the user's keys and mouse do: each end clamped to the
  /// text and moved from between a CR and its LF to after the LF. No scrolling.
  void select(Position anchor, Position caret) { model_.SetSelection(anchor, caret); }
  /// The most bytes the text may hold; a longer text fails with the capacity error.
  void setCapacity(std::uint64_t bytes) { model_.SetCapacity(bytes); }
  void selectAll() { model_.SelectAll(); }
  void clear();
  /// Displayed lines at the editor's present width.
  Position lineCount() const;
  std::string line(Position index) const;
  /// Every displayed line at the editor's present width, without a last empty one.
  std::vector<LineSpan> displayedLines() const;
  /// Reads the file named by `name` (its bytes as the system spells them: a name need not be
  /// valid UTF-8) as the text would hold it, on a worker thread under a progress dialog with
  /// Cancel from about 0.3 s on; the editor is unchanged. A cancel throws WorkCancelled.
  FileText readFile(const QByteArray& name) const;
  /// Makes a file read by readFile() the text, as setText would; cannot fail.
  void adopt(FileText&& file);
  /// Writes the text to the file named `name` (SaveTextFile) on a worker thread, with the
  /// progress dialog of RunLongWork; throws WorkCancelled when the user cancelled it.
  void saveToFile(const QString& name) const;
  /// Focuses the editor; throws when it or a container up to its window is hidden or
  /// disabled.
  void setFocusChecked();

  /// Cells per row at the editor's present width; follows the width a layout gives the editor
  /// also while it is hidden.
  int columns() const;
  /// The first row in view.
  Position topRow() const { return topRow_; }
  /// Scrolls so that `row` is the first row in view, as far as the text reaches.
  void setTopRow(Position row);
  /// Scrolls as little as needed to bring the caret into view.
  void ensureCaretVisible();

  // The standard edit commands, on the selection and the clipboard.
  void cut();
  void copy() const;
  void paste();
  /// Pastes `text` as paste() pastes the clipboard's.
  void pasteText(const QString& text);
  void undo();
  void redo();
  void deleteSelection();

 signals:
  /// After every change of the text, once (not for clear()).
  void changed();
  /// Whether text is selected, each time that turns over (Cut and Copy follow it).
  void copyAvailable(bool available);
  void keyReleased(int key, Qt::KeyboardModifiers modifiers);
  void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
  void focusGained();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A drag of plain text pastes it where it is dropped; the caret follows the mouse until
  // then. A drag that carries URLs (a file) is left to the parent.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  friend class SequenceEditorAccessible;

  void updateScrollBar();
  /// Marks the scroll bar stale after a program's replace; it follows once the change has been
  /// handled, or before, when rows are needed.
  void scrollBarFollowsLater();
  void ensureScrollBar();
  int visibleRows() const;
  Position positionAt(QPoint point) const;
  QRect caretRect() const;
  /// The cell of the character at `position`, in viewport coordinates (it may lie out of view).
  QRect cellRect(Position position) const;
  /// The character whose cell holds `point` (viewport coordinates), or -1.
  Position characterAt(QPoint point) const;
  /// Scrolls as little as needed to bring `position` into view.
  void ensureVisible(Position position);
  void restartBlink();
  /// Moves the caret (extending the selection when `extend`), then scrolls it into view.
  void moveCaret(Position caret, bool extend, bool keepColumn = false);
  Position rowStepped(Position caret, Position rows);
  Position wordLeft(Position caret) const;
  Position wordRight(Position caret) const;
  bool handleEditKey(QKeyEvent* event);
  bool handleMoveKey(QKeyEvent* event);
  void insertTyped(const QString& typed);
  /// Replaces [start, end) by `bytes` as the user's edit, then brings the caret into view.
  void replaceAsUser(Position start, Position end, std::string_view bytes);
  /// What the view does before and after each change of the text, and when the selection
  /// moves; a page's lines written out ahead of its first edit run under the progress dialog.
  void TextChanging(const TextChange& change) override;
  void TextChanged(const TextChange& change) override;
  void SelectionChanged() override;
  bool RunLongWork(const std::function<void(Progress&)>& work) override;
  /// The most text an accessibility event of `change` carries each way.
  static std::int64_t maxEventText(const TextChange& change);
  /// Tells assistive tools, while any listens, that the text changed / the caret or selection
  /// moved.
  void notifyTextChanged(const TextChange& change);
  void notifyCaretMoved();
  /// Emits copyAvailable when the selection became empty or not empty.
  void notifyCopyAvailable();
  /// Whether a drag brings text to paste: plain text without URLs, offered as a copy.
  static bool isTextDrag(const QDropEvent* event);
  /// Puts the caret under the mouse of a text drag and takes the drag as a copy.
  void followTextDrag(QDragMoveEvent* event);
  /// Runs a model operation that may fail under a busy cursor when the text is large.
  void busy(std::int64_t size, const std::function<void()>& operation) const;

  EditorModel model_;
  QFont font_;
  int cellWidth_ = 8;
  /// The editor's width beside its viewport: the frame and the scroll bar.
  int chromeWidth_ = 0;
  bool copyAvailable_ = false;
  int rowHeight_ = 16;
  Position topRow_ = 0;
  /// The scroll bar does not yet follow the text (a program's replace, or a change while the
  /// editor was hidden, which it follows when shown).
  bool scrollBarStale_ = false;
  /// Rows per scroll bar step, above 1 only when the rows outnumber the scroll bar's range.
  Position rowsPerStep_ = 1;
  /// The column that Up and Down keep, or -1 when the next vertical move sets it.
  int wantedColumn_ = -1;
  bool caretShown_ = true;
  bool selectingWithMouse_ = false;
  struct Selection {
    Position anchor;
    Position caret;
  };
  /// While a text drag is over the editor, the selection from before it, which comes back
  /// when the drag leaves without a drop.
  std::optional<Selection> selectionBeforeDrag_;
  /// What the change under way removes, while assistive tools listen and it fits an event.
  std::optional<QString> eventRemoved_;
  bool selectionNotified_ = false;  // the last selection told to assistive tools was not empty
  QBasicTimer blinkTimer_;
  QBasicTimer dragScrollTimer_;
  QPoint dragPoint_;
};

}  // namespace mirelta
