// What assistive tools (a screen reader, through AT-SPI) see of a SequenceEditor: an editable
// multi-line text whose characters are the editor's bytes, one character per byte (bytes
// 128-255 through the code page). Every query reads only the bytes it returns, so a tool that
// reads word by word or line by line stays fast on a text of hundreds of MB.
#pragma once

#include <QAccessibleWidget>

#include <cstdint>

namespace mirelta {

class SequenceEditor;

class SequenceEditorAccessible : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
 public:
  explicit SequenceEditorAccessible(SequenceEditor* editor);

  /// Makes every SequenceEditor show itself through this class; the first call installs the
  /// factory, later calls do nothing.
  static void install();

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text type) const override;

  // QAccessibleTextInterface. Offsets are characters (bytes); a text beyond INT_MAX bytes is
  // reachable up to there.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                           int* startOffset, int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                          int* startOffset, int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // QAccessibleEditableTextInterface: each is a user's edit (undoable, and the editor's change
  // signal runs as for typing).
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  /// One piece of text by a boundary: [start, end) in bytes.
  struct Piece {
    std::int64_t start;
    std::int64_t end;
  };
  enum class Step { kBefore, kAt, kAfter };

  SequenceEditor* editor() const;
  QString pieceText(std::int64_t offset, QAccessible::TextBoundaryType boundaryType, Step step,
                    int* startOffset, int* endOffset) const;
  /// Where the word or paragraph that holds the byte at `offset` (0 <= offset < length)
  /// starts and ends, each at most 4096 characters away: longer ones are read in pieces.
  std::int64_t pieceStart(std::int64_t offset, QAccessible::TextBoundaryType boundaryType) const;
  std::int64_t pieceEnd(std::int64_t offset, QAccessible::TextBoundaryType boundaryType) const;
  /// The displayed row `row` with its hanging blanks and line break.
  Piece rowPiece(std::int64_t row) const;
  /// Selects [anchor, caret) as a user's selection does and brings the caret into view.
  void select(std::int64_t anchor, std::int64_t caret);
  /// Replaces [start, end) by `text` as the user's edit.
  void edit(std::int64_t start, std::int64_t end, const QString& text);
};

}  // namespace mirelta
