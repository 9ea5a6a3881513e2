// The sequence editor driven as a user drives it: real key and mouse events, the clipboard,
// focus, and the properties through which windows and tools (a screen reader too) reach it.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "controls/code_page.h"
#include "controls/sequence_editor.h"
#include "tests/drag_support.h"

using mirelta::EditorError;
using mirelta::SequenceEditor;
using namespace mirelta::test;

namespace {

// Gives the 224 bytes from 0x20 to 0xFF in order, so the character for byte b stands at index b -
// 0x20; the clipboard test reads single characters by that rule. The counter is an int because an
// 8-bit one could never pass 0xFF and the loop would not end.
QByteArray AllPrintableBytes() {
  QByteArray bytes;
  for (int byte = 0x20; byte <= 0xFF; ++byte) bytes.append(static_cast<char>(byte));
  return bytes;
}

/// Types each character as one key press and release carrying it, as a keyboard layout that
/// has the character would (QTest::keyClicks knows only ASCII).
void TypeCharacters(QWidget* widget, const QString& text) {
  for (QChar character : text) {
    // Qt's key codes for Latin-1 characters equal the upper-case code point, so "é" goes out as
    // key 0xC9 with the text "é". A character whose upper case lies beyond 0xFF, such as the euro
    // sign, goes out as Key_unknown and is carried by the event's text alone.
    const char16_t upper = character.toUpper().unicode();
    const auto key = static_cast<Qt::Key>(upper <= 0xFF ? upper : int(Qt::Key_unknown));
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(character), Qt::NoModifier);
  }
}

/// Everything a text interface says about one piece of text by a boundary.
QString Piece(QAccessibleTextInterface* text, int offset, QAccessible::TextBoundaryType boundary,
              const QString& step) {
  int start = 0;
  int end = 0;
  // Any step other than "before" or "after" asks for the piece at the offset, so a misspelt step
  // in a data row is not reported as such.
  const QString piece =
      step == "before"  ? text->textBeforeOffset(offset, boundary, &start, &end)
      : step == "after" ? text->textAfterOffset(offset, boundary, &start, &end)
                        : text->textAtOffset(offset, boundary, &start, &end);
  // The text is filled in last, so a percent sign in it cannot be taken for a place marker. Only a
  // whole CR LF pair becomes "|"; a CR on its own stays as it is, which the "character" row of the
  // boundary test relies on.
  return QStringLiteral("%1-%2 %3").arg(start).arg(end).arg(QString(piece).replace("\r\n", "|"));
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without the suffix then runs once for each row. init() and cleanup() run around
// each of those runs, so every row starts with a new window and two empty editors. Drive editor_
// in a new test and use other_ where a second focus target or text source is needed.
class SequenceEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void typingInsertsBytes_data();
  void typingInsertsBytes();
  void enterInsertsCrLf();
  void lineBreakIsOneUnitForArrowsAndDeletion_data();
  void lineBreakIsOneUnitForArrowsAndDeletion();
  void keyboardSelection_data();
  void keyboardSelection();
  void upAndDownKeepTheColumn();
  void mouseClickDragAndDoubleClick();
  void clipboardRoundTripsEveryPrintableByte();
  void pasteNormalisesLineBreaksAndReplacesForeignCharacters();
  void cutRemovesTheSelection();
  void droppedTextIsPastedWhereItFalls_data();
  void droppedTextIsPastedWhereItFalls();
  void theCaretFollowsADragAndComesBackWhenItLeaves();
  void dragsTheEditorRefuses_data();
  void dragsTheEditorRefuses();
  void undoAndRedoTheUserEdits();
  void programReplaceClearsUndo();
  void tabMovesTheFocus();
  void eventsArriveInOrder();
  void propertiesDriveTheEditor();
  void focusFailsOnHiddenOrDisabledEditor();
  void ctrlEndScrollsALongLineToItsEnd();
  void replaceShowsTheTopAndSelLengthScrollsToTheCaret();
  void replaceWithADifferentTextShowsTheTopOnTheScrollBar_data();
  void replaceWithADifferentTextShowsTheTopOnTheScrollBar();
  void paintsControlBytesAndHighBytes();
  void aRowDrawnAsOneStringKeepsToTheCells();
  void accessibleTextFollowsKeysAndMouse();
  void accessibleTextEditsAreUserEdits();
  void accessibleTextByBoundary_data();
  void accessibleTextByBoundary();
  void accessiblePiecesOfLongLines();

 private:
  // Returns null when no accessible interface exists for the editor; callers here use the result
  // without checking it.
  QAccessibleTextInterface* textInterface() const;

  // A viewport point for mouse and drag events that falls on the given cell. Rows and columns
  // count from 0 and are those on screen, so the result fits the text offsets only while the view
  // is scrolled to the top.
  QPoint cellCentre(int row, int column) const;

  // The window owns both editors through its layout, so deleting it deletes them too; neither may
  // be deleted separately.
  QWidget* window_ = nullptr;
  SequenceEditor* editor_ = nullptr;
  SequenceEditor* other_ = nullptr;
};

// The order matters: the window must be exposed and active before setFocus() can really give the
// editor the keyboard focus, which the Tab test checks through hasFocus(). The layout makes the
// window the parent of both editors.
void SequenceEditorTest::init() {
  window_ = new QWidget;
  auto* layout = new QVBoxLayout(window_);
  editor_ = new SequenceEditor;
  other_ = new SequenceEditor;
  layout->addWidget(editor_);
  layout->addWidget(other_);
  window_->resize(560, 700);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_));
  QApplication::setActiveWindow(window_);
  QVERIFY(QTest::qWaitForWindowActive(window_));
  editor_->setFocus();
  // The clipboard outlives the window, so text copied by an earlier test would otherwise still be
  // there to paste.
  QApplication::clipboard()->clear();
}

// Runs after each test and each data row. The editors go with the window, and the next init() sets
// both pointers anew.
void SequenceEditorTest::cleanup() {
  delete window_;
  window_ = nullptr;
}

QAccessibleTextInterface* SequenceEditorTest::textInterface() const {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(editor_);
  return accessible ? accessible->textInterface() : nullptr;
}

QPoint SequenceEditorTest::cellCentre(int row, int column) const {
  const QFontMetrics metrics(editor_->font());
  const int width = metrics.horizontalAdvance(QLatin1Char('M'));
  // The text starts 2 pixels in from the left and top. The point is vertically in the middle of
  // the row but only one pixel inside the cell's left edge, so a click puts the caret before that
  // character, not after it. With cells 8 pixels wide, column 2 gives x = 2 + 16 + 1 = 19.
  return QPoint(2 + column * width + 1, 2 + row * metrics.height() + metrics.height() / 2);
}

// "changes" is the number of changed signals expected, one for each character accepted. The euro
// sign must arrive as the single byte 0x80, its place in Windows-1252.
void SequenceEditorTest::typingInsertsBytes_data() {
  QTest::addColumn<QByteArray>("start");
  QTest::addColumn<qint64>("caret");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("expected");
  QTest::addColumn<int>("changes");

  QTest::newRow("into empty") << QByteArray() << qint64(0) << "ACGT" << QByteArray("ACGT") << 4;
  QTest::newRow("in the middle") << QByteArray("AATT") << qint64(2) << "GC"
                                 << QByteArray("AAGCTT") << 2;
  QTest::newRow("latin-1 and windows-1252 letters")
      << QByteArray() << qint64(0) << QString::fromUtf8("é€")
      << QByteArray("\xE9\x80") << 2;
  // Typing a character without a byte in the code page inserts nothing and signals nothing.
  // Pasting is different: there the same character becomes a question mark.
  QTest::newRow("outside the code page is refused")
      << QByteArray("AC") << qint64(1) << QString::fromUtf8("Ω") << QByteArray("AC") << 0;
}

void SequenceEditorTest::typingInsertsBytes() {
  QFETCH(QByteArray, start);
  QFETCH(qint64, caret);
  QFETCH(QString, typed);
  QFETCH(QByteArray, expected);
  QFETCH(int, changes);
  editor_->setText(start);
  editor_->setSelStart(caret);
  // The spy starts after the text is set, because setText() with a new text emits changed as well
  // and would add to the count.
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  TypeCharacters(editor_, typed);
  QCOMPARE(editor_->text(), expected);
  QCOMPARE(changed.count(), changes);
}

// Enter stores two bytes, so the caret ends at 4, after A, CR, LF and C, although only three keys
// were pressed.
void SequenceEditorTest::enterInsertsCrLf() {
  QTest::keyClicks(editor_, "A");
  QTest::keyClick(editor_, Qt::Key_Return);
  QTest::keyClicks(editor_, "C");
  QCOMPARE(editor_->text(), QByteArray("A\r\nC"));
  QCOMPARE(editor_->selStart(), 4);
  QCOMPARE(editor_->lineCount(), 2);
}

void SequenceEditorTest::lineBreakIsOneUnitForArrowsAndDeletion_data() {
  QTest::addColumn<qint64>("caret");
  QTest::addColumn<int>("key");
  QTest::addColumn<QByteArray>("expectedText");
  QTest::addColumn<qint64>("expectedCaret");

  // "A" CR LF "C": the pair sits at positions 1 and 2.
  QTest::newRow("left over the pair") << qint64(3) << int(Qt::Key_Left) << QByteArray("A\r\nC")
                                      << qint64(1);
  QTest::newRow("right over the pair") << qint64(1) << int(Qt::Key_Right)
                                       << QByteArray("A\r\nC") << qint64(3);
  QTest::newRow("backspace removes the pair") << qint64(3) << int(Qt::Key_Backspace)
                                              << QByteArray("AC") << qint64(1);
  QTest::newRow("delete removes the pair") << qint64(1) << int(Qt::Key_Delete)
                                           << QByteArray("AC") << qint64(1);
  QTest::newRow("backspace at the start does nothing") << qint64(0) << int(Qt::Key_Backspace)
                                                       << QByteArray("A\r\nC") << qint64(0);
  QTest::newRow("delete at the end does nothing") << qint64(4) << int(Qt::Key_Delete)
                                                  << QByteArray("A\r\nC") << qint64(4);
}

// The caret must never be left between CR and LF, at position 2, and deletion must never leave
// half of the pair behind. A plain arrow or deletion also ends with no selection.
void SequenceEditorTest::lineBreakIsOneUnitForArrowsAndDeletion() {
  QFETCH(qint64, caret);
  QFETCH(int, key);
  QFETCH(QByteArray, expectedText);
  QFETCH(qint64, expectedCaret);
  editor_->setText(QByteArray("A\r\nC"));
  editor_->setSelStart(caret);
  QTest::keyClick(editor_, static_cast<Qt::Key>(key));
  QCOMPARE(editor_->text(), expectedText);
  QCOMPARE(editor_->selStart(), expectedCaret);
  QCOMPARE(editor_->selLength(), 0);
}

void SequenceEditorTest::keyboardSelection_data() {
  QTest::addColumn<qint64>("caret");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("presses");
  QTest::addColumn<qint64>("selStart");
  QTest::addColumn<qint64>("selLength");

  // Offsets in the text below: the first line fills 0 to 8, CR LF sits at 9 and 10, "TTT" starts
  // at 11, and the end is 14. So Ctrl+Shift+End from 6 selects 14 - 6 = 8 bytes, and Shift+End
  // from 2 stops before the CR, at 9, selecting 7.
  const int shift = Qt::ShiftModifier;
  const int shiftControl = Qt::ShiftModifier | Qt::ControlModifier;
  // Text: "ACGT ACGT" CR LF "TTT"
  QTest::newRow("shift right twice") << qint64(1) << int(Qt::Key_Right) << shift << 2
                                     << qint64(1) << qint64(2);
  // Three presses from position 1: the first selects one byte, and the other two find the caret at
  // 0 and change nothing.
  QTest::newRow("shift left past the start") << qint64(1) << int(Qt::Key_Left) << shift << 3
                                             << qint64(0) << qint64(1);
  QTest::newRow("shift end of the first line") << qint64(2) << int(Qt::Key_End) << shift << 1
                                               << qint64(2) << qint64(7);
  QTest::newRow("ctrl shift home") << qint64(6) << int(Qt::Key_Home) << shiftControl << 1
                                   << qint64(0) << qint64(6);
  QTest::newRow("ctrl shift end") << qint64(6) << int(Qt::Key_End) << shiftControl << 1
                                  << qint64(6) << qint64(8);
  // A word step goes to the start of the next word, so it takes the space along: four letters and
  // the space make 5.
  QTest::newRow("ctrl shift right by word") << qint64(0) << int(Qt::Key_Right) << shiftControl
                                            << 1 << qint64(0) << qint64(5);
  // One press crosses both CR and LF, so the length grows by 2.
  QTest::newRow("shift right over the line break") << qint64(9) << int(Qt::Key_Right) << shift
                                                   << 1 << qint64(9) << qint64(2);
}

void SequenceEditorTest::keyboardSelection() {
  QFETCH(qint64, caret);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, presses);
  QFETCH(qint64, selStart);
  QFETCH(qint64, selLength);
  editor_->setText(QByteArray("ACGT ACGT\r\nTTT"));
  editor_->setSelStart(caret);
  // Each press extends the selection from the same anchor, the caret position set above, and does
  // not start a new one.
  for (int i = 0; i < presses; ++i) {
    QTest::keyClick(editor_, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  }
  QCOMPARE(editor_->selStart(), selStart);
  QCOMPARE(editor_->selLength(), selLength);
}

// The lines start at 0, 10 and 14. From column 6, Down lands on the short line's end, 10 + 2 = 12,
// yet the wanted column 6 is remembered, so the next Down reaches 14 + 6 = 20. Going up twice
// passes the short line again and must come back to 6.
void SequenceEditorTest::upAndDownKeepTheColumn() {
  editor_->setText(QByteArray("ACGTACGT\r\nAC\r\nACGTACGT"));
  editor_->setSelStart(6);
  QTest::keyClick(editor_, Qt::Key_Down);
  QCOMPARE(editor_->selStart(), 12);  // the end of the short line
  QTest::keyClick(editor_, Qt::Key_Down);
  QCOMPARE(editor_->selStart(), 20);  // column 6 again
  QTest::keyClick(editor_, Qt::Key_Up);
  QTest::keyClick(editor_, Qt::Key_Up);
  QCOMPARE(editor_->selStart(), 6);
}

// The steps build on each other: the Shift+click near the end extends from the anchor that the
// drag before it left at 1. The second line starts at 11, after nine characters and CR LF.
void SequenceEditorTest::mouseClickDragAndDoubleClick() {
  editor_->setText(QByteArray("ACGT TTGA\r\nCCCC"));
  QSignalSpy released(editor_, &SequenceEditor::mouseReleased);
  QTest::mouseClick(editor_->viewport(), Qt::LeftButton, {}, cellCentre(0, 2));
  QCOMPARE(editor_->selStart(), 2);
  QCOMPARE(editor_->selLength(), 0);
  QCOMPARE(released.count(), 1);

  QTest::mousePress(editor_->viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
  // The move event is made by hand so that it reports the left button as held while no button
  // changes state; that is what makes it a drag.
  QMouseEvent move(QEvent::MouseMove, cellCentre(1, 2), editor_->viewport()->mapToGlobal(cellCentre(1, 2)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor_->viewport(), &move);
  QTest::mouseRelease(editor_->viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
  QCOMPARE(editor_->selStart(), 1);
  QCOMPARE(editor_->selLength(), 12);  // to column 2 of the second line

  // Shift+click keeps the anchor at 1 and moves only the caret, to 7, so the selection shrinks
  // from 12 to 6.
  QTest::mouseClick(editor_->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(0, 7));
  QCOMPARE(editor_->selStart(), 1);
  QCOMPARE(editor_->selLength(), 6);

  // The double click falls inside the second word, at column 6, and must select from the word's
  // start at 5 without the space before it or the line break after it.
  QTest::mouseDClick(editor_->viewport(), Qt::LeftButton, {}, cellCentre(0, 6));
  QCOMPARE(editor_->selStart(), 5);
  QCOMPARE(editor_->selLength(), 4);  // TTGA
}

// The text holds the 224 bytes twice with one CR LF between them, so the copy must carry exactly
// one LF and no CR. Pasting turns that LF back into CR LF. Bytes for which Windows-1252 defines no
// character, such as 0x81, must survive the round trip as well.
void SequenceEditorTest::clipboardRoundTripsEveryPrintableByte() {
  const QByteArray bytes = AllPrintableBytes() + "\r\n" + AllPrintableBytes();
  editor_->setText(bytes);
  editor_->selectAll();
  QTest::keyClick(editor_, Qt::Key_C, Qt::ControlModifier);
  const QString copied = QApplication::clipboard()->text();
  QVERIFY(!copied.contains(QLatin1Char('\r')));
  QCOMPARE(copied.count(QLatin1Char('\n')), 1);
  QCOMPARE(copied.at(0x80 - 0x20), QChar(0x20AC));  // the euro sign of Windows-1252
  QCOMPARE(copied.at(0xE9 - 0x20), QChar(0xE9));

  // The paste must go into an empty editor; otherwise the comparison below could pass on the text
  // that was already there.
  editor_->clear();
  QTest::keyClick(editor_, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(editor_->text(), bytes);
}

// A lone LF and a lone CR both become CR LF. The emoji is a surrogate pair, two UTF-16 units in
// the QString, but must give one question mark, so with the Omega there are two. The whole paste
// counts as a single change.
void SequenceEditorTest::pasteNormalisesLineBreaksAndReplacesForeignCharacters() {
  QApplication::clipboard()->setText(QString::fromUtf8("AC\nG\rT Ω😀"));
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  QTest::keyClick(editor_, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(editor_->text(), QByteArray("AC\r\nG\r\nT ??"));
  QCOMPARE(changed.count(), 1);
}

// The caret afterwards is the drop offset plus the bytes inserted. "T\nA" dropped at 2 becomes
// four bytes, so the caret ends at 6. A drop past the end of a row goes to that row's end, before
// its CR LF, and a drop below the last row follows the same column rule on the last row: column 7
// of "AC" gives offset 2.
void SequenceEditorTest::droppedTextIsPastedWhereItFalls_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<qint64>("anchor");  // the selection before the drag
  QTest::addColumn<qint64>("caret");
  QTest::addColumn<QPoint>("cell");  // row, column
  QTest::addColumn<QString>("dropped");
  QTest::addColumn<QByteArray>("result");
  QTest::addColumn<qint64>("caretAfter");
  QTest::newRow("into the middle") << QByteArray("ACGTACGT") << 0LL << 0LL << QPoint(0, 4)
                                   << "TTT" << QByteArray("ACGTTTTACGT") << 7LL;
  // The caret went where the mouse is: the selection is not replaced.
  QTest::newRow("a selection elsewhere stays") << QByteArray("ACGTACGT") << 0LL << 3LL
                                               << QPoint(0, 6) << "GG"
                                               << QByteArray("ACGTACGGGT") << 8LL;
  QTest::newRow("onto the selection") << QByteArray("ACGTACGT") << 2LL << 6LL << QPoint(0, 3)
                                      << "a" << QByteArray("ACGaTACGT") << 4LL;
  QTest::newRow("line breaks become CR LF") << QByteArray("ACGT") << 0LL << 0LL << QPoint(0, 2)
                                            << "T\nA" << QByteArray("ACT\r\nAGT") << 6LL;
  QTest::newRow("past the end of a row") << QByteArray("AC\r\nGT") << 0LL << 0LL
                                         << QPoint(0, 9) << "tt"
                                         << QByteArray("ACtt\r\nGT") << 4LL;
  QTest::newRow("below the last row") << QByteArray("AC") << 0LL << 0LL << QPoint(5, 7)
                                      << "G" << QByteArray("ACG") << 3LL;
}

void SequenceEditorTest::droppedTextIsPastedWhereItFalls() {
  QFETCH(QByteArray, text);
  QFETCH(qint64, anchor);
  QFETCH(qint64, caret);
  QFETCH(QPoint, cell);
  QFETCH(QString, dropped);
  QFETCH(QByteArray, result);
  QFETCH(qint64, caretAfter);
  editor_->setText(text);
  editor_->select(anchor, caret);
  const std::unique_ptr<QMimeData> data = TextData(dropped);
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  // The QPoint holds a row in x and a column in y, not pixels; cellCentre() turns the two into a
  // viewport point. The copy action tells the source to keep its own text.
  QCOMPARE(DragAndDrop(editor_->viewport(), cellCentre(cell.x(), cell.y()), *data),
           Qt::CopyAction);
  QCOMPARE(editor_->text(), result);
  QCOMPARE(editor_->selStart(), caretAfter);
  QCOMPARE(editor_->selLength(), 0);
  QCOMPARE(changed.count(), 1);
  // One undo step, which takes the text out and leaves the caret where it fell.
  QTest::keyClick(editor_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor_->text(), text);
  // Undo does not bring back the selection from before the drag, as the rows with an anchor and
  // caret apart show.
  QCOMPARE(editor_->selLength(), 0);
  // setText() leaves the undo history empty, so after one undo nothing may remain; anything left
  // would mean that the drop was recorded as several steps.
  QVERIFY(!editor_->model().CanUndo());
}

// While a drag is over the editor its caret shows where the text would fall: column 5 of the first
// row, then 11 + 2 = 13 on the second. Leaving must restore the selection, and as no text was
// touched, changed must stay silent.
void SequenceEditorTest::theCaretFollowsADragAndComesBackWhenItLeaves() {
  editor_->setText(QByteArray("ACGT TTGA\r\nCCCC"));
  editor_->select(1, 3);
  const std::unique_ptr<QMimeData> data = TextData(QStringLiteral("GG"));
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  QCOMPARE(DragEnter(editor_->viewport(), cellCentre(0, 5), *data), Qt::CopyAction);
  QCOMPARE(editor_->selStart(), 5);
  QCOMPARE(editor_->selLength(), 0);
  QCOMPARE(DragMove(editor_->viewport(), cellCentre(1, 2), *data), Qt::CopyAction);
  QCOMPARE(editor_->selStart(), 13);
  DragLeave(editor_->viewport());
  // Anchor and caret are read from the model because selStart and selLength cannot tell which end
  // of the selection the caret is at.
  QCOMPARE(editor_->model().Anchor(), 1);
  QCOMPARE(editor_->model().Caret(), 3);
  QCOMPARE(changed.count(), 0);
}

// Text is refused as soon as a URL comes with it, and also when the source offers only a move,
// since the editor takes drops as copies.
void SequenceEditorTest::dragsTheEditorRefuses_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("actions");
  QTest::newRow("a local file") << "file" << int(kCopyOrMove);
  QTest::newRow("a web address") << "web" << int(kCopyOrMove);
  QTest::newRow("text and a URL") << "text and URL" << int(kCopyOrMove);
  QTest::newRow("no text") << "image" << int(kCopyOrMove);
  QTest::newRow("text to move only") << "text" << int(Qt::MoveAction);
}

void SequenceEditorTest::dragsTheEditorRefuses() {
  QFETCH(QString, kind);
  QFETCH(int, actions);
  auto data = std::make_unique<QMimeData>();
  if (kind == "file") data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/seq.fa"))});
  if (kind == "web") data->setUrls({QUrl(QStringLiteral("https://example.org/seq.fa"))});
  // The kind is matched by its beginning and its end, so "text and URL" gets both a text and a
  // URL, while plain "text" gets only the first. Keep this in mind when naming a new kind.
  if (kind.startsWith("text")) data->setText(QStringLiteral("ACGT"));
  if (kind.endsWith("URL")) data->setUrls({QUrl(QStringLiteral("https://example.org/"))});
  if (kind == "image") data->setData(QStringLiteral("image/png"), QByteArray("PNG"));
  editor_->setText(QByteArray("TTTT"));
  editor_->select(1, 2);
  const auto offered = Qt::DropActions(actions);
  // A refused drag must not move the caret either: the selection from 1 to 2 has to be intact
  // after enter, move and drop, although the mouse is over column 3.
  QCOMPARE(DragEnter(editor_->viewport(), cellCentre(0, 3), *data, offered), Qt::IgnoreAction);
  QCOMPARE(DragMove(editor_->viewport(), cellCentre(0, 3), *data, offered), Qt::IgnoreAction);
  // A drop that comes all the same changes nothing.
  QCOMPARE(Drop(editor_->viewport(), cellCentre(0, 3), *data, offered), Qt::IgnoreAction);
  QCOMPARE(editor_->text(), QByteArray("TTTT"));
  QCOMPARE(editor_->model().Anchor(), 1);
  QCOMPARE(editor_->model().Caret(), 2);
}

// Offset 2 and length 4 select CCGG. Removing it and filling the clipboard must give one changed
// signal, not one for each byte.
void SequenceEditorTest::cutRemovesTheSelection() {
  editor_->setText(QByteArray("AACCGGTT"));
  editor_->setSelStart(2);
  editor_->setSelLength(4);
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  QTest::keyClick(editor_, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(editor_->text(), QByteArray("AATT"));
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("CCGG"));
  QCOMPARE(changed.count(), 1);
}

// The four typed letters form one undo step and the Backspace another. So the first undo brings
// back the T, the second empties the text, and two redos, one by each shortcut, replay both. Each
// of these four steps emits changed once.
void SequenceEditorTest::undoAndRedoTheUserEdits() {
  QTest::keyClicks(editor_, "ACGT");
  QTest::keyClick(editor_, Qt::Key_Backspace);
  QCOMPARE(editor_->text(), QByteArray("ACG"));
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  QTest::keyClick(editor_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor_->text(), QByteArray("ACGT"));
  QTest::keyClick(editor_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor_->text(), QByteArray());
  QTest::keyClick(editor_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(editor_->text(), QByteArray("ACGT"));
  QTest::keyClick(editor_, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(editor_->text(), QByteArray("ACG"));
  QCOMPARE(changed.count(), 4);
}

// After the program replaces the text, the typed "AC" must not come back: the undo key finds
// nothing to do, and an undo that does nothing must not emit changed.
void SequenceEditorTest::programReplaceClearsUndo() {
  QTest::keyClicks(editor_, "AC");
  editor_->setText(QByteArray("GG"));
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  QTest::keyClick(editor_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor_->text(), QByteArray("GG"));
  QCOMPARE(changed.count(), 0);
}

// Tab and Shift+Tab are left to focus navigation, so no tab byte may enter the text. Going back
// sends Key_Backtab with Shift, the key Qt itself reports for that combination.
void SequenceEditorTest::tabMovesTheFocus() {
  editor_->setText(QByteArray("AC"));
  QTest::keyClick(editor_, Qt::Key_Tab);
  QVERIFY(other_->hasFocus());
  QCOMPARE(editor_->text(), QByteArray("AC"));
  QTest::keyClick(other_, Qt::Key_Backtab, Qt::ShiftModifier);
  QVERIFY(editor_->hasFocus());
}

// The change must be announced on the key press, before the release is, and the other editor's
// focus signal follows only with the click. The release reports the key code, 0x41 for A, which is
// why it reads "released A" whatever case was typed.
void SequenceEditorTest::eventsArriveInOrder() {
  QStringList events;
  connect(editor_, &SequenceEditor::changed, this, [&] { events << "changed"; });
  connect(editor_, &SequenceEditor::keyReleased, this, [&](int key) {
    events << QStringLiteral("released %1").arg(QChar(key));
  });
  connect(other_, &SequenceEditor::focusGained, this, [&] { events << "focus"; });
  QTest::keyClick(editor_, Qt::Key_A);
  QTest::mouseClick(other_->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(events, QStringList({"changed", "released A", "focus"}));
}

void SequenceEditorTest::propertiesDriveTheEditor() {
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  QVERIFY(editor_->setProperty("text", QByteArray("ACGTACGT")));
  QVERIFY(editor_->setProperty("selStart", qint64(2)));
  QVERIFY(editor_->setProperty("selLength", qint64(3)));
  QCOMPARE(editor_->property("selStart").toLongLong(), 2);
  QCOMPARE(editor_->property("selLength").toLongLong(), 3);
  QCOMPARE(editor_->property("text").toByteArray(), QByteArray("ACGTACGT"));
  // Only the text write counts as a change; moving the selection through its properties emits no
  // changed signal.
  QCOMPARE(changed.count(), 1);
}

void SequenceEditorTest::focusFailsOnHiddenOrDisabledEditor() {
  other_->hide();
  QVERIFY_THROWS_EXCEPTION(EditorError, other_->setFocusChecked());
  // The macro above checks only the type of the exception and drops it, so the call is made once
  // more to read the message.
  try {
    other_->setFocusChecked();
  } catch (const EditorError& error) {
    QCOMPARE(QString(error.what()), QStringLiteral("Cannot focus a disabled or invisible window"));
  }
  other_->show();
  other_->setEnabled(false);
  QVERIFY_THROWS_EXCEPTION(EditorError, other_->setFocusChecked());
  // Once shown and enabled again, the same editor must take the focus, so a failed attempt leaves
  // no lasting effect.
  other_->setEnabled(true);
  other_->setFocusChecked();
  QVERIFY(other_->hasFocus());
}

void SequenceEditorTest::ctrlEndScrollsALongLineToItsEnd() {
  const QByteArray line(10'000'003, 'A');
  editor_->setText(line);
  // Rounds up, so a partly filled last row counts. With 60 columns, 10,000,003 bytes make 166,667
  // rows.
  const qint64 rows = (line.size() + editor_->columns() - 1) / editor_->columns();
  QTest::keyClick(editor_, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(editor_->selStart(), line.size());
  // The top row cannot be the last row itself when the view is full, so the test allows up to 40
  // rows of distance from the end rather than tie itself to the window's height.
  QVERIFY(editor_->topRow() > rows - 40);
  QTest::keyClicks(editor_, "B");
  QCOMPARE(editor_->textLength(), line.size() + 1);
  QCOMPARE(editor_->text().back(), 'B');
  QTest::keyClick(editor_, Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(editor_->topRow(), 0);
}

// The text is 500 lines of 10 bytes, so offset 4000 starts row 400. Setting selLength puts the
// caret at 4005 and scrolls to it, which is why the top row must then be past 350.
void SequenceEditorTest::replaceShowsTheTopAndSelLengthScrollsToTheCaret() {
  QByteArray text;
  for (int i = 0; i < 500; ++i) text += "ACGTACGT\r\n";
  editor_->setText(text);
  editor_->setSelStart(4000);
  QCOMPARE(editor_->topRow(), 0);  // writing SelStart alone does not scroll
  editor_->setSelLength(5);
  QVERIFY(editor_->topRow() > 350);
  // The extra "A" makes the text different; replacing it with an equal one would keep the scroll
  // position, as the next test checks.
  editor_->setText(text + "A");
  QCOMPARE(editor_->topRow(), 0);
  QCOMPARE(editor_->selStart(), 0);
}

void SequenceEditorTest::replaceWithADifferentTextShowsTheTopOnTheScrollBar_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("different");
  // Three ways to replace the text, each with a different and with an equal one: six rows. The
  // name in "how" picks the branch in the test.
  for (const char* how : {"setText", "writeText", "setTextOfPieces"}) {
    QTest::newRow(qPrintable(QString("%1, a different text").arg(how))) << how << true;
    QTest::newRow(qPrintable(QString("%1, the same text").arg(how))) << how << false;
  }
}

void SequenceEditorTest::replaceWithADifferentTextShowsTheTopOnTheScrollBar() {
  // A program's replace with a different text puts the caret at 0 and shows the top of the
  // text, on the scroll bar as in the rows drawn; the same text keeps caret, selection and
  // scroll.
  QFETCH(QString, how);
  QFETCH(bool, different);
  QByteArray text;
  for (int i = 0; i < 300; ++i) text += "ACGTACGT\r\n";
  editor_->setText(text);
  // The scroll bar gets its range from the event loop. Without this, setValue(251) could be cut
  // down to the old range.
  QCoreApplication::processEvents();  // the scroll bar follows the text
  QScrollBar* bar = editor_->verticalScrollBar();
  bar->setValue(251);
  QCoreApplication::processEvents();
  QCOMPARE(editor_->topRow(), 251);
  // Offset 2600 is row 260, which lies just below the top row 251, so setting the selection is not
  // meant to scroll the view away from it.
  editor_->setSelStart(2600);
  editor_->setSelLength(3);
  QByteArray replacement = text;
  // Changes one A at the start of row 200 and keeps the length, so only a comparison of the
  // contents can tell the two texts apart.
  if (different) replacement[2000] = 'T';
  const std::string bytes = replacement.toStdString();
  if (how == "setText") {
    editor_->setText(replacement);
  } else if (how == "writeText") {
    // The callback fills the buffer with the bytes from "from" up to but not including "to", and
    // works for any part of the text asked for.
    editor_->writeText(static_cast<SequenceEditor::Position>(bytes.size()),
                       [&](SequenceEditor::Position from, SequenceEditor::Position to, char* out) {
                         std::copy(bytes.begin() + from, bytes.begin() + to, out);
                       },
                       QStringLiteral("Writing"));
  } else {
    // Here the text comes from another editor's source rather than from a byte array; being equal
    // to the current text must count just as much.
    other_->setText(replacement);
    editor_->setText(other_->source());
  }
  const int expectedTop = different ? 0 : 251;
  QCOMPARE(bar->value(), expectedTop);
  QCOMPARE(editor_->topRow(), expectedTop);
  QCOMPARE(editor_->selStart(), different ? 0 : 2600);
  QCOMPARE(editor_->selLength(), different ? 0 : 3);
  // Checked again after the event loop has run, since a late scroll bar update could still move
  // the view after the replacement itself got it right.
  QCoreApplication::processEvents();
  QCOMPARE(bar->value(), expectedTop);
  QCOMPARE(editor_->topRow(), expectedTop);
}

void SequenceEditorTest::paintsControlBytesAndHighBytes() {
  // Eight bytes with a tab, a control byte and two high bytes. The space after \x80 also ends the
  // hex escape, which would otherwise take in the C.
  editor_->setText(QByteArray("A\tB\x01\xE9\x80 C", 8));
  editor_->selectAll();
  QImage image(editor_->viewport()->size(), QImage::Format_RGB32);
  editor_->viewport()->render(&image);
  // Something other than the background was drawn in the first row.
  const QColor background = image.pixelColor(image.width() - 3, image.height() - 3);
  // Looks at the first 100 pixels of the first row, from its 2-pixel top margin down, and stops at
  // the first pixel that differs from the background.
  bool drawn = false;
  for (int x = 0; x < 100 && !drawn; ++x) {
    for (int y = 2; y < 16 && !drawn; ++y) drawn = image.pixelColor(x, y) != background;
  }
  QVERIFY(drawn);
}

void SequenceEditorTest::aRowDrawnAsOneStringKeepsToTheCells() {
  // The caret and the selection stand at whole cells; the text of a row must end where its
  // last cell does, however long the row.
  const QFont font = editor_->font();
  // This is the whole-pixel cell width that cellCentre() uses. If the font really advanced 8.4
  // pixels for a cell of 8, a row of 200 characters would end 80 pixels too far right, and the
  // caret would drift away from its character.
  const int cell = QFontMetrics(font).horizontalAdvance(QLatin1Char('M'));
  QCOMPARE(QFontMetricsF(font).horizontalAdvance(QString(200, QLatin1Char('A'))), 200.0 * cell);
}

// Offsets here are byte offsets: A 0, C 1, CR 2, LF 3, G 4, é 5 and the euro sign 6. The steps run
// in sequence on this one text, so a change to an early step shifts the numbers in the later ones.
void SequenceEditorTest::accessibleTextFollowsKeysAndMouse() {
  editor_->setAccessibleName(QStringLiteral("Input"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(editor_);
  QVERIFY(accessible);
  QCOMPARE(accessible->role(), QAccessible::EditableText);
  QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Input"));
  QVERIFY(accessible->state().editable && accessible->state().multiLine);
  QAccessibleTextInterface* text = accessible->textInterface();
  QVERIFY(text);
  QVERIFY(accessible->editableTextInterface());

  QTest::keyClicks(editor_, "AC");
  QTest::keyClick(editor_, Qt::Key_Return);
  TypeCharacters(editor_, QString::fromUtf8("Gé€"));
  // One character per byte; 0x80 is the euro sign of the code page.
  QCOMPARE(editor_->text(), QByteArray("AC\r\nG\xE9\x80"));
  QCOMPARE(text->characterCount(), 7);
  QCOMPARE(text->text(0, 7), QString::fromUtf8("AC\r\nGé€"));
  // An end beyond the text is cut to the text's length, 7.
  QCOMPARE(text->text(5, 100), QString::fromUtf8("é€"));
  QCOMPARE(text->cursorPosition(), 7);
  QCOMPARE(text->selectionCount(), 0);

  QTest::keyClick(editor_, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(editor_, Qt::Key_Left, Qt::ShiftModifier);
  int start = -1;
  int end = -1;
  text->selection(0, &start, &end);
  QCOMPARE(text->selectionCount(), 1);
  QCOMPARE(QPair(start, end), QPair(5, 7));
  // The cursor is the moving end of the selection, so after two steps left it is at 5, not at 7.
  QCOMPARE(text->cursorPosition(), 5);
  QCOMPARE(text->text(start, end), QString::fromUtf8("é€"));

  QTest::mouseClick(editor_->viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
  QCOMPARE(text->cursorPosition(), 1);
  QCOMPARE(text->selectionCount(), 0);

  // A tool moves the caret and the selection as the user would.
  text->setSelection(0, 4, 6);
  QCOMPARE(editor_->selStart(), 4);
  QCOMPARE(editor_->selLength(), 2);
  text->setCursorPosition(2);
  QCOMPARE(editor_->selStart(), 2);
  QCOMPARE(editor_->selLength(), 0);
  // An end of 1000 is cut to 7. Removing the selection then only deselects: the caret stays at 7,
  // and the checks below still find the characters in place.
  text->setSelection(0, 0, 1000);
  QCOMPARE(editor_->selLength(), 7);
  text->removeSelection(0);
  QCOMPARE(text->selectionCount(), 0);
  QCOMPARE(text->cursorPosition(), 7);

  // The cell a character is drawn in, on the screen, leads back to the character.
  for (int offset : {0, 1, 4, 6}) {
    const QRect cell = text->characterRect(offset);
    QVERIFY(cell.isValid());
    QCOMPARE(text->offsetAtPoint(cell.center()), offset);
  }
  // Undoes the offsets that cellCentre() adds within a cell, one pixel across and half a row down,
  // so the cell's corner can be compared. Accessibility rectangles are in screen coordinates,
  // hence mapToGlobal().
  const QPoint centreToCorner(1, QFontMetrics(editor_->font()).height() / 2);
  QCOMPARE(text->characterRect(1).topLeft(),
           editor_->viewport()->mapToGlobal(cellCentre(0, 1)) - centreToCorner);
  // Column 20 lies beyond "AC", so no character is there and the answer is -1; a mouse drop at
  // such a place goes to the row's end instead.
  QCOMPARE(text->offsetAtPoint(editor_->viewport()->mapToGlobal(cellCentre(0, 20))), -1);
}

void SequenceEditorTest::accessibleTextEditsAreUserEdits() {
  editor_->setText(QByteArray("ACGT"));
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  auto* edit = QAccessible::queryAccessibleInterface(editor_)->editableTextInterface();
  // Three characters go in as three bytes at offset 2, so the caret ends at 5.
  edit->insertText(2, QString::fromUtf8("TT€"));
  QCOMPARE(editor_->text(), QByteArray("ACTT\x80GT"));
  QCOMPARE(editor_->selStart(), 5);
  // The Omega has no byte in the code page and becomes a question mark, as when pasting.
  edit->replaceText(0, 2, QStringLiteral("g\nΩ"));  // a line break becomes CR LF
  QCOMPARE(editor_->text(), QByteArray("g\r\n?TT\x80GT"));
  edit->deleteText(1, 3);
  QCOMPARE(editor_->text(), QByteArray("g?TT\x80GT"));
  edit->deleteText(2, 2);  // nothing to delete
  QCOMPARE(editor_->text(), QByteArray("g?TT\x80GT"));
  // Insert, replace and delete count once each, and the empty deletion not at all. It must not add
  // an undo step either: the undo below has to bring back the CR LF removed before it.
  QCOMPARE(changed.count(), 3);
  QTest::keyClick(editor_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor_->text(), QByteArray("g\r\n?TT\x80GT"));
}

// Offsets: "AC" 0, space 2, "GT" 3, CR LF 5, "TTT" 7, two spaces 10, "A" 12, end 13. A line or
// paragraph includes its CR LF. Where no piece exists the range is empty, 0-0 or 13-13, and an
// offset past the end gives -1 for both; the expected string then still ends in the format's
// space.
void SequenceEditorTest::accessibleTextByBoundary_data() {
  QTest::addColumn<int>("offset");
  QTest::addColumn<int>("boundary");
  QTest::addColumn<QString>("step");
  QTest::addColumn<QString>("expected");  // start-end text, CR LF shown as |

  // Text: "AC GT" CR LF "TTT  A", one row per line. Words and the runs between them alternate.
  const int character = QAccessible::CharBoundary;
  const int word = QAccessible::WordBoundary;
  const int line = QAccessible::LineBoundary;
  const int paragraph = QAccessible::ParagraphBoundary;
  QTest::newRow("character") << 5 << character << "at" << "5-6 \r";
  QTest::newRow("character before") << 1 << character << "before" << "0-1 A";
  QTest::newRow("word at") << 1 << word << "at" << "0-2 AC";
  QTest::newRow("word before") << 3 << word << "before" << "2-3  ";
  QTest::newRow("word after") << 3 << word << "after" << "5-7 |";
  QTest::newRow("word after the line break") << 5 << word << "after" << "7-10 TTT";
  QTest::newRow("word at the end") << 13 << word << "at" << "13-13 ";
  QTest::newRow("word before the end") << 13 << word << "before" << "12-13 A";
  QTest::newRow("word after the last") << 12 << word << "after" << "13-13 ";
  QTest::newRow("word before the first") << 1 << word << "before" << "0-0 ";
  QTest::newRow("line at") << 2 << line << "at" << "0-7 AC GT|";
  QTest::newRow("line after") << 2 << line << "after" << "7-13 TTT  A";
  QTest::newRow("line before") << 8 << line << "before" << "0-7 AC GT|";
  QTest::newRow("line before the first") << 2 << line << "before" << "0-0 ";
  QTest::newRow("line at the end") << 13 << line << "at" << "7-13 TTT  A";
  // Offset -2 stands for the caret, which the test puts at 11, in the second line.
  QTest::newRow("line at the caret (-2)") << -2 << line << "at" << "7-13 TTT  A";
  QTest::newRow("paragraph at its line break") << 6 << paragraph << "at" << "0-7 AC GT|";
  QTest::newRow("paragraph after") << 0 << paragraph << "after" << "7-13 TTT  A";
  QTest::newRow("beyond the text") << 14 << word << "at" << "-1--1 ";
}

void SequenceEditorTest::accessibleTextByBoundary() {
  QFETCH(int, offset);
  QFETCH(int, boundary);
  QFETCH(QString, step);
  QFETCH(QString, expected);
  editor_->setText(QByteArray("AC GT\r\nTTT  A"));
  editor_->setSelStart(11);
  QCOMPARE(Piece(textInterface(), offset, QAccessible::TextBoundaryType(boundary), step), expected);
}

void SequenceEditorTest::accessiblePiecesOfLongLines() {
  // A line is a displayed row of the wrapped text, as the screen shows it.
  const int columns = editor_->columns();
  // With 60 columns this is 187 characters: three full rows and a last one of seven, from 180 to
  // 187. There is no line break, so the row limits come from wrapping alone.
  editor_->setText(QByteArray(3 * columns + 5, 'A') + "CC");
  QAccessibleTextInterface* text = textInterface();
  const QString row(columns, QLatin1Char('A'));
  QCOMPARE(Piece(text, columns + 1, QAccessible::LineBoundary, "at"),
           QStringLiteral("%1-%2 %3").arg(columns).arg(2 * columns).arg(row));
  QCOMPARE(Piece(text, columns + 1, QAccessible::LineBoundary, "after"),
           QStringLiteral("%1-%2 %3").arg(2 * columns).arg(3 * columns).arg(row));
  QCOMPARE(Piece(text, 3 * columns, QAccessible::LineBoundary, "at"),
           QStringLiteral("%1-%2 AAAAACC").arg(3 * columns).arg(3 * columns + 7));

  // One word of 10 MB is read in bounded pieces around the offset, never whole.
  const int length = 10'000'000;
  editor_->setText(QByteArray(length, 'A'));
  int start = -1;
  int end = -1;
  const QString piece = text->textAtOffset(length / 2, QAccessible::WordBoundary, &start, &end);
  // The piece must contain the offset asked about, and its length must agree with the range
  // reported, though it is only a part of the word.
  QVERIFY(start <= length / 2 && length / 2 < end);
  QVERIFY(end - start <= 8192);
  QCOMPARE(piece.size(), end - start);
  text->textAfterOffset(length / 2, QAccessible::WordBoundary, &start, &end);
  // The piece after must lie wholly behind the offset and keep to the same limit of 8192.
  QVERIFY(start > length / 2 && end - start <= 8192);
}

// Provides main() with a QApplication, which widgets, clipboard and focus need. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SequenceEditorTest)
#include "sequence_editor_test.moc"
