// The sequence editor's input: keys, mouse, the edit commands, focus and the context menu.
#include "controls/sequence_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <climits>
#include <utility>

#include "controls/code_page.h"
#include "controls/error_box.h"
#include "editor/caret_motion.h"
#include "editor/text_reader.h"

namespace mirelta {

// ---- Keyboard ----

void SequenceEditor::moveCaret(Position caret, bool extend, bool keepColumn) {
  // Vertical moves pass keepColumn after rowStepped has set the column; any other move drops it,
  // so the next Up or Down measures afresh.
  if (!keepColumn) wantedColumn_ = -1;
  // Extending keeps the anchor and moves only the caret; otherwise both ends meet at the caret and
  // nothing is selected.
  model_.SetSelection(extend ? model_.Anchor() : caret, caret);
  ensureCaretVisible();
  restartBlink();
}

// Gives the position `rows` rows away in the kept column, without moving the caret. A target above
// the first row gives the start of the text, one below the last row its end.
SequenceEditor::Position SequenceEditor::rowStepped(Position caret, Position rows) {
  const int cols = columns();
  const Position row = model_.RowOf(caret, cols);
  // Measured only at the first of a run of vertical moves, so that passing a short row does not
  // lose the column.
  if (wantedColumn_ < 0) {
    wantedColumn_ = static_cast<int>(std::min<Position>(caret - model_.RowAt(row, cols).start, INT_MAX));
  }
  const Position target = row + rows;
  if (target < 0) return 0;
  if (target >= model_.RowCount(cols)) return model_.TextLength();
  const EditorModel::Row extent = model_.RowAt(target, cols);
  // With column 30 kept, a row from 80 to 90 gives min(110, 90) = 90; a longer row after it gets
  // the caret back to column 30.
  return std::min(extent.start + wantedColumn_, extent.end);
}

bool SequenceEditor::handleMoveKey(QKeyEvent* event) {
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  const int cols = columns();
  const Position caret = model_.Caret();
  const Position end = model_.TextLength();
  const TextSource& text = model_.Source();
  const bool selection = model_.SelLength() > 0;
  switch (event->key()) {
    case Qt::Key_Left: {
      // A plain Left with a selection only collapses it to its start. With Shift or Control the
      // step is taken from the caret instead.
      if (selection && !extend && !control) {
        moveCaret(model_.SelStart(), false);
      } else if (control) {
        moveCaret(WordLeft(text, caret), extend);
      } else {
        moveCaret(CharacterLeft(text, caret), extend);
      }
      return true;
    }
    case Qt::Key_Right: {
      // The mirror of Left: a plain Right collapses the selection to its end.
      if (selection && !extend && !control) {
        moveCaret(model_.SelStart() + model_.SelLength(), false);
      } else if (control) {
        moveCaret(WordRight(text, caret), extend);
      } else {
        moveCaret(CharacterRight(text, caret), extend);
      }
      return true;
    }
    case Qt::Key_Up:
      moveCaret(rowStepped(caret, -1), extend, true);
      return true;
    case Qt::Key_Down:
      moveCaret(rowStepped(caret, 1), extend, true);
      return true;
    case Qt::Key_PageUp:
      // The view scrolls by a page before the caret moves by as many rows, so the caret keeps its
      // height in the window where the text allows. moveCaret then scrolls only if the caret is
      // still out of view.
      setTopRow(topRow_ - visibleRows());
      moveCaret(rowStepped(caret, -visibleRows()), extend, true);
      return true;
    case Qt::Key_PageDown:
      setTopRow(topRow_ + visibleRows());
      moveCaret(rowStepped(caret, visibleRows()), extend, true);
      return true;
    case Qt::Key_Home:
      moveCaret(control ? 0 : model_.RowAt(model_.RowOf(caret, cols), cols).start, extend);
      return true;
    case Qt::Key_End: {
      if (control) {
        moveCaret(end, extend);
      } else {
        const EditorModel::Row extent = model_.RowAt(model_.RowOf(caret, cols), cols);
        // The end of a wrapped row is the start of the next one: stop before its last blank.
        Position p = extent.end;
        // A row that ends at the end of the text or before a CR was not wrapped, and the caret may
        // stand at its end. Testing p < end first also keeps ByteAt within the text. A wrapped row
        // from 0 to 80 puts the caret at 79.
        const bool wrapped = p < end && ByteAt(text, p) != '\r';
        if (wrapped && p > extent.start) --p;
        moveCaret(p, extend);
      }
      return true;
    }
    default:
      return false;
  }
}

// Returns whether the key is an edit command, not whether it changed anything: Undo with nothing
// to undo is taken all the same.
bool SequenceEditor::handleEditKey(QKeyEvent* event) {
  if (event == QKeySequence::Undo) {
    undo();
  } else if (event == QKeySequence::Redo ||
             (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) {
    redo();
  } else if (event == QKeySequence::Copy) {
    copy();
  } else if (event == QKeySequence::Cut) {
    cut();
  } else if (event == QKeySequence::Paste) {
    paste();
  } else if (event == QKeySequence::SelectAll) {
    selectAll();
  } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & Qt::ControlModifier)) {
    // Also removes a selection, as deleteSelection relies on.
    model_.DeleteBackward();
    ensureCaretVisible();
  } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    model_.DeleteForward();
    ensureCaretVisible();
  } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    // A line break goes into the text as CR LF; copy() turns it into LF for the clipboard.
    model_.ReplaceSelection("\r\n");
  } else {
    return false;
  }
  return true;
}

void SequenceEditor::insertTyped(const QString& typed) {
  std::string bytes;
  for (QChar character : typed) {
    const std::optional<unsigned char> byte = ByteOfChar(character);
    // Only characters of the code page that print are typed; anything else is refused.
    if (!byte || !IsShownByte(*byte)) return;
    bytes.push_back(static_cast<char>(*byte));
  }
  // Reached only when the whole input was accepted: one refused character drops all of it, so no
  // part is inserted.
  if (!bytes.empty()) model_.ReplaceSelection(bytes);
}

void SequenceEditor::keyPressEvent(QKeyEvent* event) {
  bool taken = false;
  // A key whose edit failed is taken too: the error box has told the user.
  const bool ran = RunReportingErrors(window(), [&] {
    // Moves are tried first, then commands, and only what neither takes is looked at as typed
    // text.
    if (handleMoveKey(event) || handleEditKey(event)) {
      taken = true;
      return;
    }
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Control and Meta combinations may carry text too but are not typing. Only the first
    // character is tested here; insertTyped checks each one.
    if (!typed.isEmpty() && !command && typed.front().isPrint()) {
      // Set before inserting, so that a character insertTyped refuses is still used up and does
      // not travel on to the parent.
      taken = true;
      insertTyped(typed);
    }
  });
  if (taken || !ran) {
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void SequenceEditor::keyReleaseEvent(QKeyEvent* event) {
  QAbstractScrollArea::keyReleaseEvent(event);
  // A held key may report a release with each repeat; the signal waits for the real one.
  if (!event->isAutoRepeat()) emit keyReleased(event->key(), event->modifiers());
}

// ---- Edit commands ----

void SequenceEditor::copy() const {
  // With nothing selected the clipboard keeps what it holds.
  if (model_.SelLength() == 0) return;
  const Position start = model_.SelStart();
  QString text = DecodeBytes(Bytes(model_.Source(), start, start + model_.SelLength()));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QGuiApplication::clipboard()->setText(text);
}

void SequenceEditor::cut() {
  if (model_.SelLength() == 0) return;
  // Copying comes first, as the deletion leaves no selection to copy.
  copy();
  deleteSelection();
}

void SequenceEditor::deleteSelection() {
  // Without a selection DeleteBackward would act as Backspace and remove the character before the
  // caret.
  if (model_.SelLength() == 0) return;
  model_.DeleteBackward();
  ensureCaretVisible();
}

void SequenceEditor::paste() { pasteText(QGuiApplication::clipboard()->text()); }

void SequenceEditor::pasteText(const QString& text) {
  // Empty text ends here, so pasting nothing leaves the selection in place.
  if (text.isEmpty()) return;
  const std::string bytes = EncodeText(text);
  // The size handed to busy is that of the encoded bytes. The lambda refers to the local `bytes`,
  // which outlives the call.
  busy(static_cast<std::int64_t>(bytes.size()), [&] { model_.ReplaceSelection(bytes); });
  ensureCaretVisible();
}

void SequenceEditor::undo() {
  if (!model_.CanUndo()) return;
  model_.Undo();
  ensureCaretVisible();
}

void SequenceEditor::redo() {
  if (!model_.CanRedo()) return;
  model_.Redo();
  ensureCaretVisible();
}

// ---- Mouse ----

void SequenceEditor::mousePressEvent(QMouseEvent* event) {
  // Other buttons leave the selection alone, so the context menu opened by a right click can act
  // on it.
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const Position position = positionAt(event->position().toPoint());
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  wantedColumn_ = -1;
  // A click with Shift extends from the present anchor; a plain click drops the selection and sets
  // a new anchor for a drag to extend from.
  model_.SetSelection(extend ? model_.Anchor() : position, position);
  selectingWithMouse_ = true;
  restartBlink();
}

void SequenceEditor::mouseMoveEvent(QMouseEvent* event) {
  if (!selectingWithMouse_ || !(event->buttons() & Qt::LeftButton)) return;
  dragPoint_ = event->position().toPoint();
  const bool outside = dragPoint_.y() < 0 || dragPoint_.y() > viewport()->height();
  // Started only when idle: restarting a running timer on each mouse move would put off its next
  // tick for as long as the mouse keeps moving.
  if (outside && !dragScrollTimer_.isActive()) dragScrollTimer_.start(50, this);
  if (!outside) dragScrollTimer_.stop();
  // Above or below the viewport, the selection follows the nearest row in view: at a height of
  // 400, y = 450 is taken as 399.
  const QPoint inside(dragPoint_.x(), std::clamp(dragPoint_.y(), 0, viewport()->height() - 1));
  model_.SetSelection(model_.Anchor(), positionAt(inside));
  ensureCaretVisible();
}

void SequenceEditor::mouseReleaseEvent(QMouseEvent* event) {
  QAbstractScrollArea::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) {
    selectingWithMouse_ = false;
    dragScrollTimer_.stop();
  }
  // Sent after the drag's state is cleared, so a handler finds the selecting finished.
  emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
}

void SequenceEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  // Selects the word under the mouse.
  const WordSpan word = WordAround(model_.Source(), positionAt(event->position().toPoint()));
  // The anchor is at the word's start and the caret at its end, so Shift with an arrow key then
  // moves the end.
  model_.SetSelection(word.start, word.end);
  // Qt sends a double click in place of the second press, so the flag is set here too; moving on
  // with the button held extends from the word's start.
  selectingWithMouse_ = true;
}

// ---- Drops ----

bool SequenceEditor::isTextDrag(const QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  // A file's URL is never pasted as its path; the copy leaves the drag's source as it was.
  return data && data->hasText() && !data->hasUrls() &&
         (event->possibleActions() & Qt::CopyAction);
}

void SequenceEditor::followTextDrag(QDragMoveEvent* event) {
  const Position position = positionAt(event->position().toPoint());
  model_.SetSelection(position, position);
  // Copy is set whatever action was proposed: after a move the source might delete its own text.
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void SequenceEditor::dragEnterEvent(QDragEnterEvent* event) {
  if (!isTextDrag(event)) {
    event->ignore();
    return;
  }
  // Saved before followTextDrag, which replaces the selection with a caret under the mouse.
  selectionBeforeDrag_ = Selection{model_.Anchor(), model_.Caret()};
  followTextDrag(event);
}

void SequenceEditor::dragMoveEvent(QDragMoveEvent* event) {
  // Without a saved selection no text drag was accepted on entry, so there is nothing to follow.
  if (!selectionBeforeDrag_ || !isTextDrag(event)) {
    event->ignore();
    return;
  }
  followTextDrag(event);
}

void SequenceEditor::dragLeaveEvent(QDragLeaveEvent*) {
  // The exchange empties the saved selection as it reads it, so it is restored at most once.
  if (const std::optional<Selection> before = std::exchange(selectionBeforeDrag_, std::nullopt)) {
    model_.SetSelection(before->anchor, before->caret);
  }
  viewport()->update();
}

void SequenceEditor::dropEvent(QDropEvent* event) {
  // Once dropped, the drag no longer brings the old selection back.
  selectionBeforeDrag_.reset();
  if (!isTextDrag(event)) {
    event->ignore();
    viewport()->update();
    return;
  }
  const Position position = positionAt(event->position().toPoint());
  // Leaves only a caret at the drop point, so the paste inserts there and replaces nothing.
  model_.SetSelection(position, position);
  event->setDropAction(Qt::CopyAction);
  event->accept();
  RunReportingErrors(window(), [this, event] { pasteText(event->mimeData()->text()); });
}

// ---- Focus and menu ----

void SequenceEditor::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  restartBlink();
  viewport()->update();
  // Becoming the active control counts; the window or a popup handing focus back does not.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    emit focusGained();
  }
}

void SequenceEditor::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // The caret blinks only while the editor has the focus; focusInEvent starts it again.
  blinkTimer_.stop();
  viewport()->update();
}

void SequenceEditor::contextMenuEvent(QContextMenuEvent* event) {
  // The menu can live on the stack because exec() returns only after it has closed.
  QMenu menu(this);
  // This and the other enabled states are read once, before the menu opens.
  const bool selection = model_.SelLength() > 0;
  auto add = [&](const QString& caption, QKeySequence::StandardKey key, bool enabled,
                 auto handler) {
    QAction* action = menu.addAction(caption, this, handler);
    action->setShortcut(key);
    action->setEnabled(enabled);
  };
  // Wraps an operation so that its failure is shown to the user instead of being thrown into Qt's
  // signal code. The operation is captured by copy, since it runs after this call has returned.
  auto guarded = [this](auto operation) {
    return [this, operation] { RunReportingErrors(window(), operation); };
  };
  add(tr("&Undo"), QKeySequence::Undo, model_.CanUndo(), guarded([this] { undo(); }));
  add(tr("&Redo"), QKeySequence::Redo, model_.CanRedo(), guarded([this] { redo(); }));
  menu.addSeparator();
  add(tr("Cu&t"), QKeySequence::Cut, selection, guarded([this] { cut(); }));
  add(tr("&Copy"), QKeySequence::Copy, selection, [this] { copy(); });
  add(tr("&Paste"), QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
      guarded([this] { paste(); }));
  add(tr("Delete"), QKeySequence::Delete, selection, guarded([this] { deleteSelection(); }));
  menu.addSeparator();
  add(tr("Select All"), QKeySequence::SelectAll, model_.TextLength() > 0,
      [this] { selectAll(); });
  menu.exec(event->globalPos());
}

}  // namespace mirelta
