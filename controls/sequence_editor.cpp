#include "controls/sequence_editor.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <utility>

#include "controls/busy_cursor.h"
#include "controls/code_page.h"
#include "controls/error_box.h"
#include "controls/sequence_editor_accessible.h"

namespace mirelta {
namespace {

constexpr int kMargin = 2;                        // pixels between the frame and the text
constexpr std::int64_t kBusySize = 8 << 20;       // texts from this size get a busy cursor
constexpr int kFontPixelSize = 13;
/// The most text an accessibility event carries each way: for the user's edits, undo and redo,
/// and for a program's replace of the whole text (see textChanged).
constexpr std::int64_t kMaxEditEventText = std::int64_t{16} << 20;
constexpr std::int64_t kMaxReplaceEventText = 4096;

bool IsBlank(char byte) { return byte == ' '; }
bool IsLineBreak(char byte) { return byte == '\r' || byte == '\n'; }
bool IsShown(unsigned char byte) { return byte >= 0x20 && byte != 0x7F && CharOfByte(byte).isPrint(); }

}  // namespace

SequenceEditor::SequenceEditor(QWidget* parent) : QAbstractScrollArea(parent) {
  SequenceEditorAccessible::install();
  font_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font_.setPixelSize(kFontPixelSize);
  font_.setStyleHint(QFont::Monospace);
  // Whole-pixel advances: a row drawn as one string then keeps to the cells of the caret and
  // the selection (a fractional advance drifts a pixel every few characters).
  font_.setHintingPreference(QFont::PreferFullHinting);
  setFont(font_);
  const QFontMetrics metrics(font_);
  cellWidth_ = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
  rowHeight_ = std::max(1, metrics.height());

  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // The frame and the scroll bar beside the text, until a layout pass measures them.
  chromeWidth_ = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  connectModel();
  updateScrollBar();
}

SequenceEditor::~SequenceEditor() = default;

void SequenceEditor::connectModel() {
  model_.onChanging = [this](const TextChange& change) { textChanging(change); };
  model_.onChanged = [this](const TextChange& change) {
    textChanged(change);
    emit changed();
  };
  model_.onSelectionChanged = [this] {
    notifyCopyAvailable();
    restartBlink();
    viewport()->update();
    notifyCaretMoved();
  };
}

// ---- Editor operations ----

QByteArray SequenceEditor::text() const {
  const std::string_view text = model_.Text();
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void SequenceEditor::setText(const QByteArray& text) {
  setText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

void SequenceEditor::setText(std::string_view text) {
  busy(static_cast<std::int64_t>(text.size()), [&] { model_.SetText(text); });
}

void SequenceEditor::clear() {
  // Reported to the view's listeners like a replace, but not as a change of the text.
  const TextChange change{0, model_.TextLength(), 0, true};
  textChanging(change);
  model_.Clear();
  textChanged(change);
}

SequenceEditor::Position SequenceEditor::lineCount() const { return model_.LineCount(columns()); }

std::string SequenceEditor::line(Position index) const { return model_.Line(index, columns()); }

void SequenceEditor::setSelLength(Position length) {
  model_.SetSelLength(length);
  ensureCaretVisible();
}

std::vector<SequenceEditor::LineSpan> SequenceEditor::displayedLines() const {
  const int cols = columns();
  const Position count = model_.LineCount(cols);
  std::vector<LineSpan> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (Position row = 0; row < count; ++row) {
    const EditorModel::Row extent = model_.RowAt(row, cols);
    lines.push_back({extent.start, extent.end - extent.start});
  }
  return lines;
}

SequenceEditor::FileText SequenceEditor::readFile(const QByteArray& name) const {
  // The file is read whole, whatever its size: the busy cursor shows throughout.
  const BusyCursor cursor;
  return ReadTextFile(name.toStdString(), model_.Capacity());
}

void SequenceEditor::adopt(FileText&& file) { model_.Adopt(std::move(file)); }

void SequenceEditor::saveToFile(const QString& name) const {
  const std::string path = name.toLocal8Bit().toStdString();
  busy(model_.TextLength(), [&] { model_.SaveToFile(path); });
}

template <class Operation>
void SequenceEditor::busy(std::int64_t size, Operation operation) const {
  BusyCursor cursor(size >= kBusySize);
  operation();
}

// ---- Changes of the text ----

void SequenceEditor::textChanging(const TextChange& change) {
  eventRemoved_.reset();
  if (QAccessible::isActive() && change.removed <= maxEventText(change)) {
    eventRemoved_ = DecodeBytes(
        model_.Text().substr(static_cast<std::size_t>(change.position),
                             static_cast<std::size_t>(change.removed)));
  }
}

void SequenceEditor::textChanged(const TextChange& change) {
  notifyCopyAvailable();
  updateScrollBar();
  // A program's replace shows the top of the text; the user's edit, undo and redo the caret.
  if (change.wholeText) {
    setTopRow(0);
  } else {
    ensureCaretVisible();
  }
  restartBlink();
  viewport()->update();
  notifyTextChanged(change);
}

// ---- Assistive tools ----
//
// Events go out only while a tool listens (QAccessible::isActive), so that an editor nobody
// reads pays nothing. A change is sent with the text it removed and inserted, as a screen
// reader needs to echo typing: up to kMaxEditEventText bytes each way for the user's edits,
// undo and redo, up to kMaxReplaceEventText for a program's replace, whose change runs from
// the first to the last byte that differ (DNA Typing taking a refused letter out again is one
// byte). A larger change is sent as a text update without text, since an event carrying
// hundreds of MB would stall the window; a tool reads what it needs through the text
// interface, from the caret event that follows.

std::int64_t SequenceEditor::maxEventText(const TextChange& change) {
  return change.wholeText ? kMaxReplaceEventText : kMaxEditEventText;
}

void SequenceEditor::replaceAsUser(Position start, Position end, std::string_view bytes) {
  model_.SetSelection(start, end);
  if (bytes.empty()) {
    if (model_.SelLength() > 0) model_.DeleteBackward();
  } else {
    model_.ReplaceSelection(bytes);
  }
  ensureCaretVisible();
}

void SequenceEditor::notifyTextChanged(const TextChange& change) {
  const std::optional<QString> removed = std::exchange(eventRemoved_, std::nullopt);
  if (!QAccessible::isActive()) return;
  const bool exact = removed && change.inserted <= maxEventText(change) &&
                     change.position <= INT_MAX;
  const QString inserted =
      exact ? DecodeBytes(model_.Text().substr(static_cast<std::size_t>(change.position),
                                               static_cast<std::size_t>(change.inserted)))
            : QString();
  const int position = static_cast<int>(exact ? change.position : 0);
  if (!exact) {
    QAccessibleTextUpdateEvent event(this, 0, QString(), QString());
    QAccessible::updateAccessibility(&event);
  } else if (removed->isEmpty() && !inserted.isEmpty()) {
    QAccessibleTextInsertEvent event(this, position, inserted);
    QAccessible::updateAccessibility(&event);
  } else if (inserted.isEmpty() && !removed->isEmpty()) {
    QAccessibleTextRemoveEvent event(this, position, *removed);
    QAccessible::updateAccessibility(&event);
  } else if (!removed->isEmpty()) {
    QAccessibleTextUpdateEvent event(this, position, *removed, inserted);
    QAccessible::updateAccessibility(&event);
  }
  notifyCaretMoved();
}

void SequenceEditor::notifyCaretMoved() {
  if (!QAccessible::isActive()) return;
  auto offset = [](Position position) {
    return static_cast<int>(std::min<Position>(position, INT_MAX));
  };
  const bool selection = model_.SelLength() > 0;
  if (selection || selectionNotified_) {
    const Position start = model_.SelStart();
    QAccessibleTextSelectionEvent event(this, offset(start), offset(start + model_.SelLength()));
    QAccessible::updateAccessibility(&event);
  }
  selectionNotified_ = selection;
  QAccessibleTextCursorEvent event(this, offset(model_.Caret()));
  QAccessible::updateAccessibility(&event);
}

void SequenceEditor::notifyCopyAvailable() {
  const bool available = model_.SelLength() > 0;
  if (available == copyAvailable_) return;
  copyAvailable_ = available;
  emit copyAvailable(available);
}

void SequenceEditor::setFocusChecked() {
  for (const QWidget* widget = this; widget; widget = widget->parentWidget()) {
    const bool isWindow = widget->isWindow();
    if (!widget->isEnabled() || (!isWindow && widget->isHidden())) {
      throw EditorError("Cannot focus a disabled or invisible window");
    }
    if (isWindow) break;
  }
  setFocus(Qt::OtherFocusReason);
}

// ---- Geometry ----

int SequenceEditor::columns() const {
  return std::max(1, (width() - chromeWidth_ - 2 * kMargin) / cellWidth_);
}

int SequenceEditor::visibleRows() const {
  return std::max(1, (viewport()->height() - kMargin) / rowHeight_);
}

void SequenceEditor::updateScrollBar() {
  const Position rows = model_.RowCount(columns());
  const Position lastTop = std::max<Position>(0, rows - visibleRows());
  rowsPerStep_ = std::max<Position>(1, lastTop / (INT_MAX / 2) + 1);
  QScrollBar* bar = verticalScrollBar();
  const QSignalBlocker blocker(bar);
  bar->setRange(0, static_cast<int>(lastTop / rowsPerStep_));
  bar->setPageStep(std::max<int>(1, static_cast<int>(visibleRows() / rowsPerStep_)));
  bar->setSingleStep(1);
  topRow_ = std::clamp<Position>(topRow_, 0, lastTop);
  bar->setValue(static_cast<int>(topRow_ / rowsPerStep_));
}

void SequenceEditor::setTopRow(Position row) {
  const Position rows = model_.RowCount(columns());
  const Position lastTop = std::max<Position>(0, rows - visibleRows());
  row = std::clamp<Position>(row, 0, lastTop);
  if (row == topRow_) return;
  topRow_ = row;
  QScrollBar* bar = verticalScrollBar();
  const QSignalBlocker blocker(bar);
  bar->setValue(static_cast<int>(topRow_ / rowsPerStep_));
  viewport()->update();
}

void SequenceEditor::scrollContentsBy(int, int) {
  const Position fromBar = static_cast<Position>(verticalScrollBar()->value()) * rowsPerStep_;
  const Position rows = model_.RowCount(columns());
  topRow_ = std::clamp<Position>(fromBar, 0, std::max<Position>(0, rows - visibleRows()));
  viewport()->update();
}

void SequenceEditor::ensureCaretVisible() { ensureVisible(model_.Caret()); }

void SequenceEditor::ensureVisible(Position position) {
  const Position row = model_.RowOf(position, columns());
  if (row < topRow_) {
    setTopRow(row);
  } else if (row >= topRow_ + visibleRows()) {
    setTopRow(row - visibleRows() + 1);
  }
}

void SequenceEditor::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  chromeWidth_ = width() - viewport()->width();
  updateScrollBar();
  ensureCaretVisible();
}

SequenceEditor::Position SequenceEditor::positionAt(QPoint point) const {
  const int cols = columns();
  const Position rows = model_.RowCount(cols);
  const Position row = std::clamp<Position>(
      topRow_ + (point.y() - kMargin < 0 ? -1 : (point.y() - kMargin) / rowHeight_), 0, rows - 1);
  const EditorModel::Row extent = model_.RowAt(row, cols);
  const Position column = std::max(0, (point.x() - kMargin + cellWidth_ / 2) / cellWidth_);
  return std::min(extent.start + column, extent.end);
}

SequenceEditor::Position SequenceEditor::characterAt(QPoint point) const {
  if (point.x() < kMargin || point.y() < kMargin || !viewport()->rect().contains(point)) return -1;
  const int cols = columns();
  const Position row = topRow_ + (point.y() - kMargin) / rowHeight_;
  const Position column = (point.x() - kMargin) / cellWidth_;
  if (row >= model_.RowCount(cols) || column >= cols) return -1;
  const EditorModel::Row extent = model_.RowAt(row, cols);
  return extent.start + column < extent.end ? extent.start + column : -1;
}

QRect SequenceEditor::cellRect(Position position) const {
  const int cols = columns();
  const Position row = model_.RowOf(position, cols);
  const Position column = position - model_.RowAt(row, cols).start;
  const int x = kMargin + static_cast<int>(std::min<Position>(column, cols)) * cellWidth_;
  const Position y = kMargin + (row - topRow_) * rowHeight_;
  return QRect(x, static_cast<int>(std::clamp<Position>(y, INT_MIN / 2, INT_MAX / 2)), cellWidth_,
               rowHeight_);
}

QRect SequenceEditor::caretRect() const {
  QRect cell = cellRect(model_.Caret());
  cell.setWidth(1);
  return cell;
}

// ---- Painting ----

void SequenceEditor::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font_);
  const QPalette& colours = palette();
  const int cols = columns();
  const std::string_view text = model_.Text();
  const Position rows = model_.RowCount(cols);
  const Position selectionStart = model_.SelStart();
  const Position selectionEnd = selectionStart + model_.SelLength();
  const int ascent = QFontMetrics(font_).ascent();
  const QColor placeholder = colours.color(QPalette::Disabled, QPalette::Text);

  const Position lastRow = std::min<Position>(rows, topRow_ + visibleRows() + 1);
  for (Position row = topRow_; row < lastRow; ++row) {
    const EditorModel::Row extent = model_.RowAt(row, cols);
    const int y = kMargin + static_cast<int>(row - topRow_) * rowHeight_;
    const std::string_view bytes = text.substr(static_cast<std::size_t>(extent.start),
                                               static_cast<std::size_t>(extent.end - extent.start));
    // The selected cells of this row; a selected line break shows as one more cell.
    const Position from = std::clamp(selectionStart, extent.start, extent.end) - extent.start;
    Position to = std::clamp(selectionEnd, extent.start, extent.end) - extent.start;
    const bool lineBreakSelected = selectionEnd > extent.end && selectionStart <= extent.end &&
                                   static_cast<std::size_t>(extent.end) < text.size() &&
                                   IsLineBreak(text[extent.end]);
    if (to > from || lineBreakSelected) {
      const Position width = to - from + (lineBreakSelected ? 1 : 0);
      painter.fillRect(QRect(kMargin + static_cast<int>(from) * cellWidth_, y,
                             static_cast<int>(width) * cellWidth_, rowHeight_),
                       colours.brush(hasFocus() ? QPalette::Active : QPalette::Inactive,
                                     QPalette::Highlight));
    }
    const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char byte) {
      return byte >= 0x20 && byte < 0x7F;
    });
    auto drawCells = [&](Position first, Position last, const QColor& colour) {
      if (first >= last) return;
      painter.setPen(colour);
      const std::string_view cells = bytes.substr(static_cast<std::size_t>(first),
                                                  static_cast<std::size_t>(last - first));
      if (plain) {
        painter.drawText(kMargin + static_cast<int>(first) * cellWidth_, y + ascent,
                         QString::fromLatin1(cells.data(), static_cast<qsizetype>(cells.size())));
        return;
      }
      // One cell at a time, so that every byte keeps its cell whatever font draws it.
      for (std::size_t i = 0; i < cells.size(); ++i) {
        const int x = kMargin + static_cast<int>(first + static_cast<Position>(i)) * cellWidth_;
        const auto byte = static_cast<unsigned char>(cells[i]);
        if (IsShown(byte)) {
          painter.drawText(x, y + ascent, QString(CharOfByte(byte)));
        } else {
          painter.setPen(placeholder);
          painter.drawRect(x + 1, y + 2, cellWidth_ - 3, rowHeight_ - 5);
          painter.setPen(colour);
        }
      }
    };
    const QColor normal = colours.color(QPalette::Text);
    const QColor selected = colours.color(hasFocus() ? QPalette::Active : QPalette::Inactive,
                                          QPalette::HighlightedText);
    const Position length = extent.end - extent.start;
    drawCells(0, from, normal);
    drawCells(from, std::max(from, to), selected);
    drawCells(std::max(from, to), length, normal);
  }
  if (hasFocus() && caretShown_ && model_.SelLength() == 0) {
    painter.fillRect(caretRect(), colours.color(QPalette::Text));
  }
}

void SequenceEditor::restartBlink() {
  caretShown_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && flash > 0) {
    blinkTimer_.start(flash / 2, this);
  } else {
    blinkTimer_.stop();
  }
}

void SequenceEditor::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blinkTimer_.timerId()) {
    caretShown_ = !caretShown_;
    viewport()->update(caretRect());
  } else if (event->timerId() == dragScrollTimer_.timerId()) {
    // Keeps selecting while the mouse stays above or below the text.
    if (dragPoint_.y() < 0) {
      setTopRow(topRow_ - 1);
    } else if (dragPoint_.y() > viewport()->height()) {
      setTopRow(topRow_ + 1);
    }
    const QPoint inside(dragPoint_.x(), std::clamp(dragPoint_.y(), 0, viewport()->height() - 1));
    model_.SetSelection(model_.Anchor(), positionAt(inside));
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

// ---- Keyboard ----

void SequenceEditor::moveCaret(Position caret, bool extend, bool keepColumn) {
  if (!keepColumn) wantedColumn_ = -1;
  model_.SetSelection(extend ? model_.Anchor() : caret, caret);
  ensureCaretVisible();
  restartBlink();
}

SequenceEditor::Position SequenceEditor::rowStepped(Position caret, Position rows) {
  const int cols = columns();
  const Position row = model_.RowOf(caret, cols);
  if (wantedColumn_ < 0) {
    wantedColumn_ = static_cast<int>(std::min<Position>(caret - model_.RowAt(row, cols).start, INT_MAX));
  }
  const Position target = row + rows;
  if (target < 0) return 0;
  if (target >= model_.RowCount(cols)) return model_.TextLength();
  const EditorModel::Row extent = model_.RowAt(target, cols);
  return std::min(extent.start + wantedColumn_, extent.end);
}

SequenceEditor::Position SequenceEditor::wordLeft(Position caret) const {
  const std::string_view text = model_.Text();
  auto at = [&](Position p) { return text[static_cast<std::size_t>(p)]; };
  Position p = caret;
  while (p > 0 && (IsBlank(at(p - 1)) || IsLineBreak(at(p - 1)))) --p;
  while (p > 0 && !IsBlank(at(p - 1)) && !IsLineBreak(at(p - 1))) --p;
  return p;
}

SequenceEditor::Position SequenceEditor::wordRight(Position caret) const {
  const std::string_view text = model_.Text();
  const Position end = model_.TextLength();
  auto at = [&](Position p) { return text[static_cast<std::size_t>(p)]; };
  Position p = caret;
  if (p < end && IsLineBreak(at(p))) {
    while (p < end && IsLineBreak(at(p))) ++p;
    return p;
  }
  while (p < end && !IsBlank(at(p)) && !IsLineBreak(at(p))) ++p;
  while (p < end && IsBlank(at(p))) ++p;
  return p;
}

bool SequenceEditor::handleMoveKey(QKeyEvent* event) {
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  const int cols = columns();
  const Position caret = model_.Caret();
  const Position end = model_.TextLength();
  const std::string_view text = model_.Text();
  const bool selection = model_.SelLength() > 0;
  switch (event->key()) {
    case Qt::Key_Left: {
      if (selection && !extend && !control) {
        moveCaret(model_.SelStart(), false);
      } else if (control) {
        moveCaret(wordLeft(caret), extend);
      } else {
        // A CR LF pair is one step.
        Position p = caret - 1;
        if (p > 0 && text[p] == '\n' && text[p - 1] == '\r') --p;
        moveCaret(std::max<Position>(p, 0), extend);
      }
      return true;
    }
    case Qt::Key_Right: {
      if (selection && !extend && !control) {
        moveCaret(model_.SelStart() + model_.SelLength(), false);
      } else if (control) {
        moveCaret(wordRight(caret), extend);
      } else {
        Position p = caret + 1;
        if (p < end && text[p] == '\n' && text[p - 1] == '\r') ++p;
        moveCaret(std::min(p, end), extend);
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
        const bool wrapped = p < end && !IsLineBreak(text[p]);
        if (wrapped && p > extent.start) --p;
        moveCaret(p, extend);
      }
      return true;
    }
    default:
      return false;
  }
}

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
    model_.DeleteBackward();
    ensureCaretVisible();
  } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    model_.DeleteForward();
    ensureCaretVisible();
  } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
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
    if (!byte || !IsShown(*byte)) return;
    bytes.push_back(static_cast<char>(*byte));
  }
  if (!bytes.empty()) model_.ReplaceSelection(bytes);
}

void SequenceEditor::keyPressEvent(QKeyEvent* event) {
  bool taken = false;
  // A key whose edit failed is taken too: the error box has told the user.
  const bool ran = RunReportingErrors(window(), [&] {
    if (handleMoveKey(event) || handleEditKey(event)) {
      taken = true;
      return;
    }
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!typed.isEmpty() && !command && typed.front().isPrint()) {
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
  if (!event->isAutoRepeat()) emit keyReleased(event->key(), event->modifiers());
}

// ---- Edit commands ----

void SequenceEditor::copy() const {
  if (model_.SelLength() == 0) return;
  const std::string_view selected = model_.Text().substr(
      static_cast<std::size_t>(model_.SelStart()), static_cast<std::size_t>(model_.SelLength()));
  QString text = DecodeBytes(selected);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QGuiApplication::clipboard()->setText(text);
}

void SequenceEditor::cut() {
  if (model_.SelLength() == 0) return;
  copy();
  deleteSelection();
}

void SequenceEditor::deleteSelection() {
  if (model_.SelLength() == 0) return;
  model_.DeleteBackward();
  ensureCaretVisible();
}

void SequenceEditor::paste() {
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) return;
  const std::string bytes = EncodeText(text);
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
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const Position position = positionAt(event->position().toPoint());
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  wantedColumn_ = -1;
  model_.SetSelection(extend ? model_.Anchor() : position, position);
  selectingWithMouse_ = true;
  restartBlink();
}

void SequenceEditor::mouseMoveEvent(QMouseEvent* event) {
  if (!selectingWithMouse_ || !(event->buttons() & Qt::LeftButton)) return;
  dragPoint_ = event->position().toPoint();
  const bool outside = dragPoint_.y() < 0 || dragPoint_.y() > viewport()->height();
  if (outside && !dragScrollTimer_.isActive()) dragScrollTimer_.start(50, this);
  if (!outside) dragScrollTimer_.stop();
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
  emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
}

void SequenceEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  // Selects the word (a run without blanks and line breaks) under the mouse.
  const std::string_view text = model_.Text();
  const Position end = model_.TextLength();
  const Position position = positionAt(event->position().toPoint());
  auto inWord = [&](Position p) {
    const char byte = text[static_cast<std::size_t>(p)];
    return !IsBlank(byte) && !IsLineBreak(byte);
  };
  Position first = position, last = position;
  while (first > 0 && inWord(first - 1)) --first;
  while (last < end && inWord(last)) ++last;
  model_.SetSelection(first, last);
  selectingWithMouse_ = true;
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
  blinkTimer_.stop();
  viewport()->update();
}

void SequenceEditor::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool selection = model_.SelLength() > 0;
  auto add = [&](const QString& caption, QKeySequence::StandardKey key, bool enabled,
                 auto handler) {
    QAction* action = menu.addAction(caption, this, handler);
    action->setShortcut(key);
    action->setEnabled(enabled);
  };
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
