// The sequence editor driven as a user drives it: real key and mouse events, the clipboard,
// focus, and the properties through which windows and tools reach it.
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "controls/code_page.h"
#include "controls/sequence_editor.h"

using mirelta::EditorError;
using mirelta::SequenceEditor;

namespace {

// Byte b stands at index b - 0x20, which the clipboard test uses to find single characters. The
// counter is an int because an 8-bit one could never pass 0xFF and the loop would not end.
QByteArray AllPrintableBytes() {
  QByteArray bytes;
  for (int byte = 0x20; byte <= 0xFF; ++byte) bytes.append(static_cast<char>(byte));
  return bytes;
}

/// Types each character as one key press and release carrying it, as a keyboard layout that
/// has the character would (QTest::keyClicks knows only ASCII).
void TypeCharacters(QWidget* widget, const QString& text) {
  // The loop walks UTF-16 units, so a character beyond U+FFFF would arrive as two key events, one
  // for each surrogate.
  for (QChar character : text) {
    const char16_t upper = character.toUpper().unicode();
    // Qt's key codes for Latin-1 letters are their upper-case codes: "é" (U+00E9) becomes key
    // 0xC9. A character above that range, such as "€" (U+20AC), has no such code and goes out as
    // Key_unknown, so the editor can learn it only from the event's text.
    const auto key = static_cast<Qt::Key>(upper <= 0xFF ? upper : int(Qt::Key_unknown));
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(character), Qt::NoModifier);
  }
}

}  // namespace

// QTest finds the private slots through the meta-object and runs them as tests. A slot whose name
// ends in _data fills the table of rows for the test of the same name, which then runs once for
// each row.
class SequenceEditorTest : public QObject {
  Q_OBJECT

 private slots:
  // init and cleanup are names QTest knows: they run around each test function, and around each
  // row of a data-driven one, so no test sees another's editor.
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
  void undoAndRedoTheUserEdits();
  void programReplaceClearsUndo();
  void tabMovesTheFocus();
  void eventsArriveInOrder();
  void propertiesDriveTheEditor();
  void focusFailsOnHiddenOrDisabledEditor();
  void ctrlEndScrollsALongLineToItsEnd();
  void replaceShowsTheTopAndSelLengthScrollsToTheCaret();
  void paintsControlBytesAndHighBytes();
  void aRowDrawnAsOneStringKeepsToTheCells();

 private:
  // Gives a point in viewport coordinates, for mouse events sent to editor_->viewport().
  QPoint cellCentre(int row, int column) const;

  // Owns the layout and both editors; deleting it deletes them too.
  QWidget* window_ = nullptr;
  SequenceEditor* editor_ = nullptr;
  // A second editor, so that focus has somewhere to go and to come from.
  SequenceEditor* other_ = nullptr;
};

void SequenceEditorTest::init() {
  window_ = new QWidget;
  auto* layout = new QVBoxLayout(window_);
  editor_ = new SequenceEditor;
  other_ = new SequenceEditor;
  layout->addWidget(editor_);
  layout->addWidget(other_);
  window_->resize(560, 700);
  window_->show();
  // The order matters: a widget gets keyboard focus only in an active window, and a window can
  // become active only once it is shown. Without the two waits, setFocus could come too early and
  // hasFocus() would be false in the focus tests.
  QVERIFY(QTest::qWaitForWindowExposed(window_));
  QApplication::setActiveWindow(window_);
  QVERIFY(QTest::qWaitForWindowActive(window_));
  editor_->setFocus();
  // The clipboard outlives the window, so text copied by one test would otherwise still be there
  // in the next.
  QApplication::clipboard()->clear();
}

void SequenceEditorTest::cleanup() {
  // The layout made both editors children of the window, so they go with it. init assigns editor_
  // and other_ anew before the next test.
  delete window_;
  window_ = nullptr;
}

QPoint SequenceEditorTest::cellCentre(int row, int column) const {
  const QFontMetrics metrics(editor_->font());
  const int width = metrics.horizontalAdvance(QLatin1Char('M'));
  // The 2 is the margin before the first cell. Across, the point lies one pixel inside the left
  // edge of the cell, so that a click puts the caret before that character; down, it lies in the
  // middle of the row. With cells of 8 by 16 pixels, row 1 and column 2 give x = 2 + 16 + 1 = 19
  // and y = 2 + 16 + 8 = 26.
  return QPoint(2 + column * width + 1, 2 + row * metrics.height() + metrics.height() / 2);
}

void SequenceEditorTest::typingInsertsBytes_data() {
  QTest::addColumn<QByteArray>("start");
  QTest::addColumn<qint64>("caret");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("expected");
  // The number of changed signals expected: one for each character accepted, none for one refused.
  QTest::addColumn<int>("changes");

  QTest::newRow("into empty") << QByteArray() << qint64(0) << "ACGT" << QByteArray("ACGT") << 4;
  QTest::newRow("in the middle") << QByteArray("AATT") << qint64(2) << "GC"
                                 << QByteArray("AAGCTT") << 2;
  // "é" keeps its Latin-1 code E9, while "€" takes 80, its place in Windows-1252.
  QTest::newRow("latin-1 and windows-1252 letters")
      << QByteArray() << qint64(0) << QString::fromUtf8("é€")
      << QByteArray("\xE9\x80") << 2;
  // Typing differs here from pasting: a typed character without a code is dropped, where a pasted
  // one becomes "?".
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
  // The spy starts after setText, which emits changed itself, so that it counts the typing alone.
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  TypeCharacters(editor_, typed);
  QCOMPARE(editor_->text(), expected);
  QCOMPARE(changed.count(), changes);
}

void SequenceEditorTest::enterInsertsCrLf() {
  QTest::keyClicks(editor_, "A");
  QTest::keyClick(editor_, Qt::Key_Return);
  QTest::keyClicks(editor_, "C");
  QCOMPARE(editor_->text(), QByteArray("A\r\nC"));
  // The caret counts bytes, so the line break adds two: A, CR, LF and C put it at 4.
  QCOMPARE(editor_->selStart(), 4);
  QCOMPARE(editor_->lineCount(), 2);
}

void SequenceEditorTest::lineBreakIsOneUnitForArrowsAndDeletion_data() {
  QTest::addColumn<qint64>("caret");
  // Keys and modifiers travel through the data tables as plain ints and are cast back where the
  // event is sent.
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
  // The lower end of the selection, whichever way the caret moved: Ctrl+Shift+Home from 6 gives
  // start 0 and length 6.
  QTest::addColumn<qint64>("selStart");
  QTest::addColumn<qint64>("selLength");

  // CR and LF stand at 9 and 10, "TTT" starts at 11 and the text ends at 14. So End on the first
  // line stops at 9, before the CR (9 - 2 = 7), and Ctrl+End reaches 14 (14 - 6 = 8).
  const int shift = Qt::ShiftModifier;
  const int shiftControl = Qt::ShiftModifier | Qt::ControlModifier;
  // Text: "ACGT ACGT" CR LF "TTT"
  QTest::newRow("shift right twice") << qint64(1) << int(Qt::Key_Right) << shift << 2
                                     << qint64(1) << qint64(2);
  // The first press reaches 0 and the other two must change nothing.
  QTest::newRow("shift left past the start") << qint64(1) << int(Qt::Key_Left) << shift << 3
                                             << qint64(0) << qint64(1);
  QTest::newRow("shift end of the first line") << qint64(2) << int(Qt::Key_End) << shift << 1
                                               << qint64(2) << qint64(7);
  QTest::newRow("ctrl shift home") << qint64(6) << int(Qt::Key_Home) << shiftControl << 1
                                   << qint64(0) << qint64(6);
  QTest::newRow("ctrl shift end") << qint64(6) << int(Qt::Key_End) << shiftControl << 1
                                  << qint64(6) << qint64(8);
  // A step by word takes the blank after the word with it and stops at the next word, at 5.
  QTest::newRow("ctrl shift right by word") << qint64(0) << int(Qt::Key_Right) << shiftControl
                                            << 1 << qint64(0) << qint64(5);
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
  for (int i = 0; i < presses; ++i) {
    QTest::keyClick(editor_, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  }
  QCOMPARE(editor_->selStart(), selStart);
  QCOMPARE(editor_->selLength(), selLength);
}

void SequenceEditorTest::upAndDownKeepTheColumn() {
  // The lines start at 0, 10 and 14. Column 6 does not exist in the middle line, so the caret goes
  // to its end, 10 + 2 = 12, but the wanted column is remembered and gives 14 + 6 = 20 on the last
  // line. Going back up crosses the short line again.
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

void SequenceEditorTest::mouseClickDragAndDoubleClick() {
  editor_->setText(QByteArray("ACGT TTGA\r\nCCCC"));
  QSignalSpy released(editor_, &SequenceEditor::mouseReleased);
  QTest::mouseClick(editor_->viewport(), Qt::LeftButton, {}, cellCentre(0, 2));
  QCOMPARE(editor_->selStart(), 2);
  QCOMPARE(editor_->selLength(), 0);
  QCOMPARE(released.count(), 1);

  QTest::mousePress(editor_->viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
  // The move is built by hand to state that the left button is held. The first button argument is
  // NoButton because no button caused the event; the second holds the buttons that are down, which
  // is what makes it a drag.
  QMouseEvent move(QEvent::MouseMove, cellCentre(1, 2), editor_->viewport()->mapToGlobal(cellCentre(1, 2)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor_->viewport(), &move);
  QTest::mouseRelease(editor_->viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
  QCOMPARE(editor_->selStart(), 1);
  // The second line starts at 11, so its column 2 is 13, and 13 - 1 = 12.
  QCOMPARE(editor_->selLength(), 12);  // to column 2 of the second line

  // Shift+click keeps the anchor the drag left at 1 and moves only the other end: 7 - 1 = 6.
  QTest::mouseClick(editor_->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(0, 7));
  QCOMPARE(editor_->selStart(), 1);
  QCOMPARE(editor_->selLength(), 6);

  QTest::mouseDClick(editor_->viewport(), Qt::LeftButton, {}, cellCentre(0, 6));
  QCOMPARE(editor_->selStart(), 5);
  QCOMPARE(editor_->selLength(), 4);  // TTGA
}

void SequenceEditorTest::clipboardRoundTripsEveryPrintableByte() {
  // The CR LF between the two runs lets one text test both the line break and the character
  // mapping.
  const QByteArray bytes = AllPrintableBytes() + "\r\n" + AllPrintableBytes();
  editor_->setText(bytes);
  editor_->selectAll();
  QTest::keyClick(editor_, Qt::Key_C, Qt::ControlModifier);
  const QString copied = QApplication::clipboard()->text();
  // The clipboard holds a bare LF for the editor's CR LF; pasting turns it back into the pair.
  QVERIFY(!copied.contains(QLatin1Char('\r')));
  QCOMPARE(copied.count(QLatin1Char('\n')), 1);
  QCOMPARE(copied.at(0x80 - 0x20), QChar(0x20AC));  // the euro sign of Windows-1252
  QCOMPARE(copied.at(0xE9 - 0x20), QChar(0xE9));

  // Emptied first, so that the text compared below can come only from the clipboard. It equals the
  // original only if each byte maps to a character that maps back to the same byte.
  editor_->clear();
  QTest::keyClick(editor_, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(editor_->text(), bytes);
}

void SequenceEditorTest::pasteNormalisesLineBreaksAndReplacesForeignCharacters() {
  QApplication::clipboard()->setText(QString::fromUtf8("AC\nG\rT Ω😀"));
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  QTest::keyClick(editor_, Qt::Key_V, Qt::ControlModifier);
  // The lone LF and the lone CR each become CR LF. The emoji is two UTF-16 units but gives one
  // "?", so the two foreign characters give two.
  QCOMPARE(editor_->text(), QByteArray("AC\r\nG\r\nT ??"));
  // The whole paste counts as one change, however many characters it brings.
  QCOMPARE(changed.count(), 1);
}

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

void SequenceEditorTest::undoAndRedoTheUserEdits() {
  QTest::keyClicks(editor_, "ACGT");
  QTest::keyClick(editor_, Qt::Key_Backspace);
  QCOMPARE(editor_->text(), QByteArray("ACG"));
  // Started after the typing, the spy counts the two undos and two redos below.
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  QTest::keyClick(editor_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor_->text(), QByteArray("ACGT"));
  // The first undo brings back the deleted T; this one takes away the four typed letters in one
  // step, as typing in a row is grouped.
  QTest::keyClick(editor_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor_->text(), QByteArray());
  // Ctrl+Shift+Z and Ctrl+Y both redo: the first replays the typing, the second the Backspace.
  QTest::keyClick(editor_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(editor_->text(), QByteArray("ACGT"));
  QTest::keyClick(editor_, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(editor_->text(), QByteArray("ACG"));
  QCOMPARE(changed.count(), 4);
}

void SequenceEditorTest::programReplaceClearsUndo() {
  QTest::keyClicks(editor_, "AC");
  // Setting the text from the program drops the history, so the undo below has nothing to take
  // back: it must neither restore "AC" nor emit changed.
  editor_->setText(QByteArray("GG"));
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  QTest::keyClick(editor_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor_->text(), QByteArray("GG"));
  QCOMPARE(changed.count(), 0);
}

void SequenceEditorTest::tabMovesTheFocus() {
  editor_->setText(QByteArray("AC"));
  // Tab leaves the editor instead of inserting a byte, so the text must stay as it was. Qt reports
  // Shift+Tab as Key_Backtab, hence that key for the way back.
  QTest::keyClick(editor_, Qt::Key_Tab);
  QVERIFY(other_->hasFocus());
  QCOMPARE(editor_->text(), QByteArray("AC"));
  QTest::keyClick(other_, Qt::Key_Backtab, Qt::ShiftModifier);
  QVERIFY(editor_->hasFocus());
}

void SequenceEditorTest::eventsArriveInOrder() {
  QStringList events;
  connect(editor_, &SequenceEditor::changed, this, [&] { events << "changed"; });
  connect(editor_, &SequenceEditor::keyReleased, this, [&](int key) {
    // The signal carries the key code, which for a letter is the upper-case one, so "A" is
    // expected though no Shift was held.
    events << QStringLiteral("released %1").arg(QChar(key));
  });
  connect(other_, &SequenceEditor::focusGained, this, [&] { events << "focus"; });
  QTest::keyClick(editor_, Qt::Key_A);
  QTest::mouseClick(other_->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(events, QStringList({"changed", "released A", "focus"}));
}

void SequenceEditorTest::propertiesDriveTheEditor() {
  QSignalSpy changed(editor_, &SequenceEditor::changed);
  // setProperty returns true only for a property declared in the class; an unknown name would
  // create a dynamic property and return false. The text goes first, because replacing it puts the
  // caret back to 0.
  QVERIFY(editor_->setProperty("text", QByteArray("ACGTACGT")));
  QVERIFY(editor_->setProperty("selStart", qint64(2)));
  QVERIFY(editor_->setProperty("selLength", qint64(3)));
  QCOMPARE(editor_->property("selStart").toLongLong(), 2);
  QCOMPARE(editor_->property("selLength").toLongLong(), 3);
  QCOMPARE(editor_->property("text").toByteArray(), QByteArray("ACGTACGT"));
  // Only the text write emits changed; moving the caret or the selection does not.
  QCOMPARE(changed.count(), 1);
}

void SequenceEditorTest::focusFailsOnHiddenOrDisabledEditor() {
  other_->hide();
  QVERIFY_THROWS_EXCEPTION(EditorError, other_->setFocusChecked());
  // The macro above proves that the call throws the right type; this second call is there to read
  // the message.
  try {
    other_->setFocusChecked();
  } catch (const EditorError& error) {
    QCOMPARE(QString(error.what()), QStringLiteral("Cannot focus a disabled or invisible window"));
  }
  // Shown again, so that being disabled is the only reason left for the refusal.
  other_->show();
  other_->setEnabled(false);
  QVERIFY_THROWS_EXCEPTION(EditorError, other_->setFocusChecked());
  other_->setEnabled(true);
  other_->setFocusChecked();
  QVERIFY(other_->hasFocus());
}

void SequenceEditorTest::ctrlEndScrollsALongLineToItsEnd() {
  const QByteArray line(10'000'003, 'A');
  editor_->setText(line);
  // Division rounded up, since the last row is seldom full: at 60 columns, 10,000,003 bytes take
  // 166,667 rows.
  const qint64 rows = (line.size() + editor_->columns() - 1) / editor_->columns();
  QTest::keyClick(editor_, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(editor_->selStart(), line.size());
  // The bound leaves room for the rows in view: at the end of the text, at most 39 rows may follow
  // from the top one.
  QVERIFY(editor_->topRow() > rows - 40);
  // Typing at the far end checks that the caret is really there and that an edit still works on a
  // row so deep in one line.
  QTest::keyClicks(editor_, "B");
  QCOMPARE(editor_->textLength(), line.size() + 1);
  QCOMPARE(editor_->text().back(), 'B');
  QTest::keyClick(editor_, Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(editor_->topRow(), 0);
}

void SequenceEditorTest::replaceShowsTheTopAndSelLengthScrollsToTheCaret() {
  QByteArray text;
  for (int i = 0; i < 500; ++i) text += "ACGTACGT\r\n";
  editor_->setText(text);
  editor_->setSelStart(4000);
  QCOMPARE(editor_->topRow(), 0);  // writing SelStart alone does not scroll
  editor_->setSelLength(5);
  QVERIFY(editor_->topRow() > 350);
  // The added letter makes this a different text; replacing it must return both the view and the
  // caret to the start.
  editor_->setText(text + "A");
  QCOMPARE(editor_->topRow(), 0);
  QCOMPARE(editor_->selStart(), 0);
}

void SequenceEditorTest::paintsControlBytesAndHighBytes() {
  // The length 8 is that of the literal: A, tab, B, 01, E9, 80, blank and C. Selecting everything
  // makes the painting of the selection run over these bytes too.
  editor_->setText(QByteArray("A\tB\x01\xE9\x80 C", 8));
  editor_->selectAll();
  QImage image(editor_->viewport()->size(), QImage::Format_RGB32);
  editor_->viewport()->render(&image);
  // Something other than the background was drawn in the first row.
  const QColor background = image.pixelColor(image.width() - 3, image.height() - 3);
  bool drawn = false;
  // The area searched is the start of the first row below the 2-pixel margin; the loops stop at
  // the first pixel that differs.
  for (int x = 0; x < 100 && !drawn; ++x) {
    for (int y = 2; y < 16 && !drawn; ++y) drawn = image.pixelColor(x, y) != background;
  }
  QVERIFY(drawn);
}

void SequenceEditorTest::aRowDrawnAsOneStringKeepsToTheCells() {
  // The caret and the selection stand at whole cells; the text of a row must end where its
  // last cell does, however long the row.
  const QFont font = editor_->font();
  const int cell = QFontMetrics(font).horizontalAdvance(QLatin1Char('M'));
  // Rounding errors add up along a row: with a cell of 8 pixels and a true advance of 7.8, the
  // text would end at 1560 instead of 1600, five cells short.
  QCOMPARE(QFontMetricsF(font).horizontalAdvance(QString(200, QLatin1Char('A'))), 200.0 * cell);
}

// Defines main with a QApplication, which widgets need. The .moc include below brings in the
// meta-object code of a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(SequenceEditorTest)
#include "sequence_editor_test.moc"
