#include "controls/sequence_editor.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <utility>

#include "controls/busy_cursor.h"
#include "controls/code_page.h"
#include "controls/long_work.h"
#include "controls/sequence_editor_accessible.h"
#include "editor/text_reader.h"

namespace mirelta {
namespace {

constexpr int kMargin = 2;                        // pixels between the frame and the text
constexpr std::int64_t kBusySize = 8 << 20;       // texts from this size get a busy cursor
constexpr int kFontPixelSize = 13;
/// The most text an accessibility event carries each way: for the user's edits, undo and redo,
/// and for a program's replace of the whole text (see textChanged).
constexpr std::int64_t kMaxEditEventText = std::int64_t{16} << 20;
constexpr std::int64_t kMaxReplaceEventText = 4096;

bool IsLineBreak(char byte) { return byte == '\r' || byte == '\n'; }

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
  setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // The frame and the scroll bar beside the text, until a layout pass measures them.
  chromeWidth_ = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  model_.AddWatcher(this);
  updateScrollBar();
}

SequenceEditor::~SequenceEditor() { model_.RemoveWatcher(this); }

void SequenceEditor::SelectionChanged() {
  notifyCopyAvailable();
  restartBlink();
  viewport()->update();
  notifyCaretMoved();
}

bool SequenceEditor::RunLongWork(const std::function<void(Progress&)>& work) {
  mirelta::RunLongWork(window(), tr("Making the page editable…"), work);
  return true;
}

// ---- Editor operations ----

QByteArray SequenceEditor::text() const {
  const PieceTable& text = model_.Source();
  QByteArray bytes(static_cast<qsizetype>(text.Length()), Qt::Uninitialized);
  CopyBytes(text, 0, text.Length(), bytes.data());
  return bytes;
}

void SequenceEditor::setText(const QByteArray& text) {
  setText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

void SequenceEditor::setText(std::string_view text) {
  busy(static_cast<std::int64_t>(text.size()), [&] { model_.SetText(text); });
}

void SequenceEditor::writeText(Position length, const EditorModel::PieceWriter& write,
                               const QString& caption, EditorModel::PieceOrder order) {
  TextStorage prepared;
  if (length >= kBusySize && model_.NeedsStorage(length)) {
    // Fresh memory is the slow part of a big result: got where the user can see and stop it.
    mirelta::RunLongWork(window(), caption, [&](Progress& progress) {
      prepared = model_.PrepareStorage(length, &progress);
    });
  }
  busy(length, [&] { model_.WriteText(length, write, std::move(prepared), order); });
}

void SequenceEditor::setText(const SequenceEditor& other) {
  busy(other.textLength(), [&] { model_.SetText(other.model_); });
}

void SequenceEditor::setText(const PieceTable& text) {
  busy(text.Length(), [&] { model_.SetText(text); });
}

void SequenceEditor::setView(ViewOf view, Position length, MadeBuffer::Maker make,
                             const ViewFacts& facts) {
  busy(length, [&] { model_.SetView(std::move(view), length, std::move(make), facts); });
}

void SequenceEditor::clear() { model_.Clear(); }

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
  // The file is read whole, whatever its size, under a progress dialog from about 0.3 s on.
  const std::string path = name.toStdString();
  FileText file;
  const QString caption = tr("Opening %1…").arg(QFileInfo(QFile::decodeName(name)).fileName());
  mirelta::RunLongWork(window(), caption, [&](Progress& progress) {
    file = ReadTextFile(path, model_.Capacity(), &progress);
  });
  return file;
}

void SequenceEditor::adopt(FileText&& file) { model_.Adopt(std::move(file)); }

void SequenceEditor::saveToFile(const QString& name) const {
  const std::string path = name.toLocal8Bit().toStdString();
  // A snapshot: the text, and the views it is made of, stay as they are while the worker reads.
  const PieceTable text = model_.Source();
  mirelta::RunLongWork(window(), tr("Saving %1…").arg(QFileInfo(name).fileName()),
                       [&](Progress& progress) { SaveTextFile(text, path, &progress); });
}

void SequenceEditor::busy(std::int64_t size, const std::function<void()>& operation) const {
  BusyCursor cursor(size >= kBusySize);
  operation();
}

// ---- Changes of the text ----

void SequenceEditor::TextChanging(const TextChange& change) {
  eventRemoved_.reset();
  if (QAccessible::isActive() && change.removed <= maxEventText(change)) {
    eventRemoved_ =
        DecodeBytes(Bytes(model_.Source(), change.position, change.position + change.removed));
  }
}

void SequenceEditor::TextChanged(const TextChange& change) {
  notifyCopyAvailable();
  // A program's replace shows the top of the text; the user's edit, undo and redo the caret.
  if (change.wholeText) {
    scrollBarFollowsLater();
    setTopRow(0);
  } else {
    updateScrollBar();
    ensureCaretVisible();
  }
  restartBlink();
  viewport()->update();
  notifyTextChanged(change);
  if (!change.cleared) emit changed();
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
      exact ? DecodeBytes(
                  Bytes(model_.Source(), change.position, change.position + change.inserted))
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

void SequenceEditor::scrollBarFollowsLater() {
  // Laying out rows for the scroll bar costs in proportion to the text's lines, and a program
  // may replace a text several times before anyone looks (a load, the text without its
  // header, the cleaned text): the scroll bar follows once the change has been handled, or
  // before, when rows are needed.
  if (scrollBarStale_) return;
  scrollBarStale_ = true;
  QMetaObject::invokeMethod(this, &SequenceEditor::ensureScrollBar, Qt::QueuedConnection);
}

void SequenceEditor::ensureScrollBar() {
  if (scrollBarStale_) updateScrollBar();
}

void SequenceEditor::updateScrollBar() {
  // A hidden editor lays out no rows for its scroll bar until it is shown.
  scrollBarStale_ = !isVisible();
  if (scrollBarStale_) return;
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
  if (scrollBarStale_ && row <= 0) {
    // The top needs no rows laid out: the scroll bar shows it at once, and takes its range
    // when it follows.
    topRow_ = 0;
    const QSignalBlocker blocker(verticalScrollBar());
    verticalScrollBar()->setValue(0);
    viewport()->update();
    return;
  }
  ensureScrollBar();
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
  ensureScrollBar();
  const Position row = model_.RowOf(position, columns());
  if (row < topRow_) {
    setTopRow(row);
  } else if (row >= topRow_ + visibleRows()) {
    setTopRow(row - visibleRows() + 1);
  }
}

void SequenceEditor::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  ensureScrollBar();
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
  const PieceTable& text = model_.Source();
  std::string scratch;
  const Position rows = model_.RowCount(cols);
  const Position selectionStart = model_.SelStart();
  const Position selectionEnd = selectionStart + model_.SelLength();
  const int ascent = QFontMetrics(font_).ascent();
  const QColor placeholder = colours.color(QPalette::Disabled, QPalette::Text);

  const Position lastRow = std::min<Position>(rows, topRow_ + visibleRows() + 1);
  for (Position row = topRow_; row < lastRow; ++row) {
    const EditorModel::Row extent = model_.RowAt(row, cols);
    const int y = kMargin + static_cast<int>(row - topRow_) * rowHeight_;
    // The selected cells of this row; a selected line break shows as one more cell.
    const Position from = std::clamp(selectionStart, extent.start, extent.end) - extent.start;
    Position to = std::clamp(selectionEnd, extent.start, extent.end) - extent.start;
    const bool lineBreakSelected = selectionEnd > extent.end && selectionStart <= extent.end &&
                                   extent.end < text.Length() &&
                                   IsLineBreak(ByteAt(text, extent.end));
    const std::string_view bytes = Window(text, extent.start, extent.end, scratch);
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
        if (IsShownByte(byte)) {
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
  // A text drag over the editor shows where it would drop.
  if ((hasFocus() || selectionBeforeDrag_) && caretShown_ && model_.SelLength() == 0) {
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

}  // namespace mirelta
