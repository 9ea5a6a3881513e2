/*
 * Answers an assistive tool's questions about the editor's text, caret, selection and geometry,
 * and carries out its edits, through Qt's accessibility interfaces. The answers are worked out
 * from the editor's model at the time of the call, with no copy kept here. The three queries by
 * boundary meet in pieceText, which finds a range by displayed row or by scanning bytes and then
 * decodes it with text(). Selections set by a tool go through select(), and edits through
 * replaceText(), which catches their errors.
 */
#include "controls/sequence_editor_accessible.h"

#include <QTimer>

#include <algorithm>
#include <climits>

#include "controls/code_page.h"
#include "controls/error_box.h"
#include "controls/long_work.h"
#include "controls/sequence_editor.h"
#include "editor/text_reader.h"

namespace mirelta {
namespace {

using Position = SequenceEditor::Position;

/// A word or paragraph longer than this is read in pieces of at most twice this many
/// characters around the offset asked for: a sequence is often one word of 100 MB.
constexpr Position kMaxPiece = 4096;

// Only these three bytes part words; a tab, for example, counts as part of a word.
bool IsSeparator(char byte) { return byte == ' ' || byte == '\r' || byte == '\n'; }

/// Whether a piece of this kind starts at p (0 < p < text.size()).
bool StartsPiece(ByteCursor& text, Position p, QAccessible::TextBoundaryType type) {
  // Reads the byte before p as well as the one at p, hence the bounds on p: callers test p against
  // 0 or the length first.
  const char before = text.At(p - 1);
  switch (type) {
    // In "ab cd" pieces start at 2 and 3, so the blank between the words is a piece of its own.
    case QAccessible::WordBoundary:
      // Words and the runs of blanks and line breaks between them alternate.
      return IsSeparator(before) != IsSeparator(text.At(p));
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
      // A text line with its line break.
      return before == '\n';
    // By character each offset starts a piece, so pieceStart and pieceEnd stop at once and give a
    // single byte.
    default:
      return true;
  }
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  // Qt asks with the names of an object's class and then its base classes, so a subclass gets here
  // under this name too. Null tells Qt to look further.
  if (className != QLatin1String(SequenceEditor::staticMetaObject.className())) return nullptr;
  auto* editor = qobject_cast<SequenceEditor*>(object);
  return editor ? new SequenceEditorAccessible(editor) : nullptr;
}

// Caps a position at INT_MAX instead of letting the cast wrap; a negative one, such as -1 for "no
// character", passes unchanged.
int Offset(Position position) { return static_cast<int>(std::min<Position>(position, INT_MAX)); }

}  // namespace

SequenceEditorAccessible::SequenceEditorAccessible(SequenceEditor* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText) {}

void SequenceEditorAccessible::install() {
  // The initialiser of a function's static runs once, which is what keeps the factory from being
  // installed twice; the comma expression merely gives it a value to hold.
  static const bool installed = (QAccessible::installFactory(Factory), true);
  Q_UNUSED(installed);
}

SequenceEditor* SequenceEditorAccessible::editor() const {
  return static_cast<SequenceEditor*>(widget());
}

void* SequenceEditorAccessible::interface_cast(QAccessible::InterfaceType type) {
  // Each cast must name the exact interface: with several base classes their addresses differ
  // within the object, and a void pointer can no longer be adjusted.
  switch (type) {
    case QAccessible::TextInterface:
      return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::EditableTextInterface:
      return static_cast<QAccessibleEditableTextInterface*>(this);
    default:
      return QAccessibleWidget::interface_cast(type);
  }
}

QAccessible::State SequenceEditorAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

QString SequenceEditorAccessible::text(QAccessible::Text type) const {
  // The text itself is read through the text interface, never as a value.
  return type == QAccessible::Value ? QString() : QAccessibleWidget::text(type);
}

// ---- Selection and caret ----

void SequenceEditorAccessible::selection(int selectionIndex, int* startOffset,
                                         int* endOffset) const {
  const EditorModel& model = editor()->model();
  *startOffset = *endOffset = 0;
  // An index other than 0, or no selection, leaves both offsets at 0, an empty range.
  if (selectionIndex != 0 || model.SelLength() == 0) return;
  *startOffset = Offset(model.SelStart());
  *endOffset = Offset(model.SelStart() + model.SelLength());
}

int SequenceEditorAccessible::selectionCount() const {
  return editor()->model().SelLength() > 0 ? 1 : 0;
}

void SequenceEditorAccessible::addSelection(int startOffset, int endOffset) {
  // One selection only: a new one takes the place of the old.
  select(startOffset, endOffset);
}

void SequenceEditorAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  const Position caret = editor()->model().Caret();
  // Collapses the selection onto the caret, which therefore does not move.
  select(caret, caret);
}

void SequenceEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) select(startOffset, endOffset);
}

int SequenceEditorAccessible::cursorPosition() const { return Offset(editor()->model().Caret()); }

void SequenceEditorAccessible::setCursorPosition(int position) { select(position, position); }

void SequenceEditorAccessible::select(std::int64_t anchor, std::int64_t caret) {
  SequenceEditor* view = editor();
  // Forgets the column kept for Up and Down, so that the next vertical move starts from the new
  // caret's own column.
  view->wantedColumn_ = -1;
  view->model_.SetSelection(anchor, caret);  // clamped to the text
  view->ensureCaretVisible();
}

// ---- Text ----

int SequenceEditorAccessible::characterCount() const {
  return Offset(editor()->model().TextLength());
}

QString SequenceEditorAccessible::text(int startOffset, int endOffset) const {
  // The end is clamped first and then bounds the start, so a reversed range comes out empty: (9,
  // 4) in a text of 20 gives 4 to 4.
  const Position end = std::clamp<Position>(endOffset, 0, characterCount());
  const Position start = std::clamp<Position>(startOffset, 0, end);
  return DecodeBytes(Bytes(editor()->model().Source(), start, end));
}

QString SequenceEditorAccessible::textBeforeOffset(int offset,
                                                   QAccessible::TextBoundaryType boundaryType,
                                                   int* startOffset, int* endOffset) const {
  return pieceText(offset, boundaryType, Step::kBefore, startOffset, endOffset);
}

QString SequenceEditorAccessible::textAfterOffset(int offset,
                                                  QAccessible::TextBoundaryType boundaryType,
                                                  int* startOffset, int* endOffset) const {
  return pieceText(offset, boundaryType, Step::kAfter, startOffset, endOffset);
}

QString SequenceEditorAccessible::textAtOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
  return pieceText(offset, boundaryType, Step::kAt, startOffset, endOffset);
}

SequenceEditorAccessible::Piece SequenceEditorAccessible::rowPiece(std::int64_t row) const {
  const EditorModel& model = editor()->model();
  const int columns = editor()->columns();
  const Position start = model.RowAt(row, columns).start;
  // A row reaches to the start of the next one, which takes in its hanging blanks and line break;
  // the last row reaches to the end of the text.
  const Position end =
      row + 1 < model.RowCount(columns) ? model.RowAt(row + 1, columns).start : model.TextLength();
  return {start, end};
}

std::int64_t SequenceEditorAccessible::pieceStart(
    std::int64_t offset, QAccessible::TextBoundaryType boundaryType) const {
  ByteCursor text(editor()->model().Source());
  Position start = offset;
  // Steps back until a piece starts, the text begins or 4096 bytes are passed. The limit bounds
  // the time spent inside one huge word.
  while (start > 0 && offset - start < kMaxPiece && !StartsPiece(text, start, boundaryType)) {
    --start;
  }
  return start;
}

std::int64_t SequenceEditorAccessible::pieceEnd(
    std::int64_t offset, QAccessible::TextBoundaryType boundaryType) const {
  const PieceTable& source = editor()->model().Source();
  ByteCursor text(source);
  const Position length = source.Length();
  // Starts one past the offset, so a piece holds at least the byte asked for and a tool stepping
  // from end to end always advances.
  Position end = offset + 1;
  while (end < length && end - offset < kMaxPiece && !StartsPiece(text, end, boundaryType)) ++end;
  return end;
}

QString SequenceEditorAccessible::pieceText(std::int64_t offset,
                                            QAccessible::TextBoundaryType boundaryType, Step step,
                                            int* startOffset, int* endOffset) const {
  const EditorModel& model = editor()->model();
  const Position length = characterCount();
  if (offset == -2) offset = cursorPosition();  // the caret, as Qt's bridges may ask
  if (offset == -1) offset = length;
  *startOffset = *endOffset = -1;
  if (offset < 0 || offset > length) return QString();

  // An empty piece at the end of the text is the answer wherever no branch below sets another, as
  // for the piece after the last one.
  Piece piece{length, length};
  if (boundaryType == QAccessible::NoBoundary) {
    if (step == Step::kAt) piece = {0, length};
  } else if (boundaryType == QAccessible::LineBoundary) {
    const int columns = editor()->columns();
    const Position row = model.RowOf(offset, columns);
    if (step == Step::kAt) {
      piece = rowPiece(row);
    } else if (step == Step::kBefore) {
      piece = row > 0 ? rowPiece(row - 1) : Piece{0, 0};
    } else if (row + 1 < model.RowCount(columns)) {
      piece = rowPiece(row + 1);
    }
  } else {
    // A cut piece ends where the next one starts, so that the pieces before and after meet it.
    const Piece at = offset < length
                         ? Piece{pieceStart(offset, boundaryType), pieceEnd(offset, boundaryType)}
                         : Piece{length, length};
    // In one word of 10000 bytes, offset 5000 gives 904 to 9096. The piece before is then 0 to 904
    // and the one after 9096 to 10000, with no gap or overlap.
    if (step == Step::kAt) {
      piece = at;
    } else if (step == Step::kBefore) {
      piece = at.start > 0 ? Piece{pieceStart(at.start - 1, boundaryType), at.start} : Piece{0, 0};
    } else if (at.end < length) {
      piece = {at.end, pieceEnd(at.end, boundaryType)};
    }
  }
  // Rows and scans go by the full length of the text, so the end is cut to the character count
  // before it is narrowed to int.
  piece.end = std::min(piece.end, length);
  *startOffset = static_cast<int>(piece.start);
  *endOffset = static_cast<int>(piece.end);
  return text(*startOffset, *endOffset);
}

QString SequenceEditorAccessible::attributes(int, int* startOffset, int* endOffset) const {
  // Plain text: no attribute anywhere.
  *startOffset = 0;
  *endOffset = characterCount();
  return QString();
}

// ---- Geometry ----

QRect SequenceEditorAccessible::characterRect(int offset) const {
  // The offset just past the last character is allowed, since the caret can stand there.
  if (offset < 0 || offset > characterCount()) return QRect();
  const SequenceEditor* view = editor();
  const QRect cell = view->cellRect(offset);
  return QRect(view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

int SequenceEditorAccessible::offsetAtPoint(const QPoint& point) const {
  const SequenceEditor* view = editor();
  return Offset(view->characterAt(view->viewport()->mapFromGlobal(point)));
}

void SequenceEditorAccessible::scrollToSubstring(int startIndex, int endIndex) {
  SequenceEditor* view = editor();
  // The end is brought into view first and the start second, so that the start is the one in view
  // when the two do not fit together.
  view->ensureVisible(std::clamp<Position>(endIndex, 0, view->textLength()));
  view->ensureVisible(std::clamp<Position>(startIndex, 0, view->textLength()));
}

// ---- Editing ----

void SequenceEditorAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, QString());
}

void SequenceEditorAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

void SequenceEditorAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  // A load or save may be reading the text on another thread: the user waits, so does the tool.
  if (LongWorkRunning()) return;
  SequenceEditor* view = editor();
  try {
    view->replaceAsUser(startOffset, endOffset, EncodeText(text));
  } catch (const EditorError& error) {
    // The tool's call returns first; the user then sees why nothing changed.
    const QString message = QString::fromLocal8Bit(error.what());
    // The message is copied into the lambda because the exception is gone by the time it runs.
    // With the view as context, Qt drops the call if the editor is destroyed first.
    QTimer::singleShot(0, view, [view, message] { ShowErrorBox(view->window(), message); });
  } catch (const WorkCancelled&) {
    // The user stopped the work the edit needed first: nothing changed.
  }
}

}  // namespace mirelta
