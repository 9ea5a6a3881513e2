// The editors' change handling: the Length readout after every change, and the DNA Typing
// filter on the Input and Reverse/Complement editors for typing, deleting, line breaks and
// pasting, its nested change, the view it keeps, and its menu item.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/main_window_driver.h"

using mirelta::SequenceEditor;
using namespace mirelta::test;

// Each test drives a freshly started main window through real key presses, menu choices and page
// changes, then reads back the editor's text, caret and the Length readout. The two larger tests
// are table-driven: a data function lists a starting text, an input and the outcome, and its
// partner of the same base name replays one row at a time. A change is written to the Length
// before the filter looks at the character in front of the caret, so a removal shows up as two
// Length values. Tests that need the filter turn it on through the menu before they leave the
// Input page.
class DnaTypingTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before every data row as well as every plain test, so no row inherits text,
  // page or check mark from the one before. The clipboard outlives the window and has to be
  // emptied separately.
  void init() {
    driver_.start();
    QGuiApplication::clipboard()->clear();
  }
  void cleanup() { driver_.stop(); }

  void keys_data();
  void keys();
  void paste_data();
  void paste();
  void theProgramsOwnReplacementsPassUnchanged();
  void aRefusedKeystrokeKeepsTheView_data();
  void aRefusedKeystrokeKeepsTheView();
  void lengthFollowsChangesOnAHiddenPage();
  void menuItemTurnsTheCheckMarkOver();

 private:
  // A failing QVERIFY returns only from this helper: the test is marked as failed, yet its caller
  // runs on. The item has to be enabled at the time of the call, which it is not on the Translate
  // page.
  void turnDnaTypingOn() {
    driver_.chooseItem("Options1", "DNATyping1");
    QVERIFY(driver_.action("DNATyping1")->isChecked());
  }

  MainWindowDriver driver_;
};

// The streamed types must match the columns exactly. Positions therefore carry LL to become
// qint64, and editor texts are wrapped in QByteArray because a bare literal is stored as a
// QString. An equal anchor and caret mean a plain caret without a selection.
void DnaTypingTest::keys_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<bool>("dnaTyping");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<qint64>("anchor");
  QTest::addColumn<qint64>("caret");
  QTest::addColumn<QString>("keys");  // '\b' Backspace, '\x7f' Delete, '\n' Enter
  QTest::addColumn<QByteArray>("result");
  QTest::addColumn<qint64>("caretAfter");
  QTest::addColumn<QStringList>("lengths");  // the Length readout's changes, in order

  // A refused character: the change writes the Length, the nested change of the filter's
  // replace writes it again.
  QTest::newRow("x refused") << 0 << true << QByteArray("ACG") << 3LL << 3LL << "x"
                             << QByteArray("ACG") << 3LL << QStringList{"4", "3"};
  // The contrast to the row above: ACG becomes ACGt, the t before caret 4 is accepted in its own
  // case, and no second change follows, so the Length is written once.
  QTest::newRow("t accepted") << 0 << true << QByteArray("ACG") << 3LL << 3LL << "t"
                              << QByteArray("ACGt") << 4LL << QStringList{"4"};
  // Both filtered editors must behave alike, so the same rows are built for page 0 and page 1; the
  // editor's name in the row title keeps the two sets apart in the output.
  for (int page : {0, 1}) {
    const QString editor = page == 0 ? QStringLiteral("Input") : QStringLiteral("Reverse");
    // The refused character goes in at offset 1, so ACG passes through a length of 4 and returns
    // to 3 with the caret back at 1. U is among the refused letters although the program's own
    // conversion may put it into the text.
    for (char refused : {'u', 'U', 'n', 'N', '0', '9', ' ', '*'}) {
      QTest::addRow("%s refuses '%c'", qPrintable(editor), refused)
          << page << true << QByteArray("ACG") << 1LL << 1LL << QString(QLatin1Char(refused))
          << QByteArray("ACG") << 1LL << QStringList{"4", "3"};
    }
    QTest::addRow("%s takes the eight letters", qPrintable(editor))
        << page << true << QByteArray() << 0LL << 0LL << "atgcATGC" << QByteArray("atgcATGC")
        << 8LL << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
  }
  QTest::newRow("x at the start") << 0 << true << QByteArray("TTT") << 0LL << 0LL << "x"
                                  << QByteArray("TTT") << 0LL << QStringList{"4", "3"};
  QTest::newRow("a at the start") << 0 << true << QByteArray("TTT") << 0LL << 0LL << "a"
                                  << QByteArray("aTTT") << 1LL << QStringList{"4"};
  // The selection is gone before the filter acts and is not restored: typing x over CG gives AxT
  // with length 3, then removing the x leaves AT with length 2 and the caret at 1.
  QTest::newRow("x over a selection") << 0 << true << QByteArray("ACGT") << 1LL << 3LL << "x"
                                      << QByteArray("AT") << 1LL << QStringList{"3", "2"};
  // Deleting tests the character before the place of the deletion.
  QTest::newRow("Delete, then the 5 before it") << 0 << true << QByteArray("AC5GT") << 3LL << 3LL
                                                << "\x7f" << QByteArray("ACT") << 2LL
                                                << QStringList{"4", "3"};
  // Removing the 5 puts the caret at 0. With nothing in front of the caret there is nothing to
  // test, so one change is all that happens.
  QTest::newRow("Backspace on the 5") << 0 << true << QByteArray("5ACG") << 1LL << 1LL << "\b"
                                      << QByteArray("ACG") << 0LL << QStringList{"3"};
  // Backspace takes the A and leaves 5CG with the caret at 1. The 5 now stands before the caret
  // and goes too, leaving CG and the lengths 3 and 2.
  QTest::newRow("Backspace on the A after a 5") << 1 << true << QByteArray("5ACG") << 2LL << 2LL
                                                << "\b" << QByteArray("CG") << 0LL
                                                << QStringList{"3", "2"};
  // The remaining 5 lies after the caret, not before it, and so survives. The filter looks at one
  // place only and never sweeps the text.
  QTest::newRow("Delete at the start leaves a 5 first") << 0 << true << QByteArray("55ACG") << 0LL
                                                        << 0LL << "\x7f" << QByteArray("5ACG")
                                                        << 0LL << QStringList{"4"};
  // A line break before the caret stays, the caret steps back between its CR and LF, and
  // nothing runs again.
  QTest::newRow("Enter at the end") << 0 << true << QByteArray("ACG") << 3LL << 3LL << "\n"
                                    << QByteArray("ACG\r\n") << 4LL << QStringList{"5"};
  QTest::newRow("Enter inside") << 1 << true << QByteArray("ACGT") << 2LL << 2LL << "\n"
                                << QByteArray("AC\r\nGT") << 3LL << QStringList{"6"};
  // Deleting the G leaves the caret at 4, right behind the LF, so the line break rule applies to
  // deletions as well and the caret ends at 3.
  QTest::newRow("Delete of a line's first letter") << 0 << true << QByteArray("AC\r\nGT") << 4LL
                                                   << 4LL << "\x7f" << QByteArray("AC\r\nT")
                                                   << 3LL << QStringList{"5"};
  // One Backspace removes CR and LF together, which takes the length from 6 straight to 4. The C
  // before the caret is accepted, so the caret stays at 2.
  QTest::newRow("Backspace joins the lines") << 0 << true << QByteArray("AC\r\nGT") << 4LL << 4LL
                                             << "\b" << QByteArray("ACGT") << 2LL
                                             << QStringList{"4"};
  // After the x is removed the caret is again behind the LF, but here it stays at 5 instead of
  // stepping back to 4 as it does after Enter. The nested change does not apply the line break
  // rule a second time.
  QTest::newRow("x after a line break") << 0 << true << QByteArray("ACG\r\n") << 5LL << 5LL << "x"
                                        << QByteArray("ACG\r\n") << 5LL
                                        << QStringList{"6", "5"};
  // The check mark is on in this row, so it is the page that exempts the text: x and 5 stay, and
  // each key gives exactly one Length value.
  QTest::newRow("Translate editor has no filter") << 2 << true << QByteArray("MK") << 2LL << 2LL
                                                  << "x5u" << QByteArray("MKx5u") << 5LL
                                                  << QStringList{"3", "4", "5"};
  QTest::newRow("off: every character stays") << 0 << false << QByteArray("ACG") << 3LL << 3LL
                                               << "xu5" << QByteArray("ACGxu5") << 6LL
                                               << QStringList{"4", "5", "6"};
  // Enter is a single change that adds two bytes, so the Length goes from 1 to 3 without showing
  // 2, and the caret rests after the LF because no filter moves it.
  QTest::newRow("off: a letter and Enter in an empty editor")
      << 0 << false << QByteArray() << 0LL << 0LL << "A\n" << QByteArray("A\r\n") << 3LL
      << QStringList{"1", "3"};
}

// Replays one row. The final readout check joins length, selection size and the caret counted from
// 1, so the first row must end as "3|0|4|".
void DnaTypingTest::keys() {
  QFETCH(int, page);
  QFETCH(bool, dnaTyping);
  QFETCH(QByteArray, text);
  QFETCH(qint64, anchor);
  QFETCH(qint64, caret);
  QFETCH(QString, keys);
  QFETCH(QByteArray, result);
  QFETCH(qint64, caretAfter);
  QFETCH(QStringList, lengths);
  // This must come before the page change: on the Translate page the menu item is disabled, though
  // a check mark set earlier remains.
  if (dnaTyping) turnDnaTypingOn();
  driver_.window()->setActivePageIndex(page);
  // Pages count from 0 and editors from 1, so page 0 holds memo 1.
  SequenceEditor* editor = driver_.memo(page + 1);
  editor->setText(text);
  driver_.placeCaret(editor, 0);
  editor->select(anchor, caret);
  // The spy starts after setText so that loading the text adds no entry. QLineEdit emits
  // textChanged only when its text really differs, so the list holds transitions, not writes.
  QSignalSpy length(driver_.child<QLineEdit>("Edit2"), &QLineEdit::textChanged);
  MainWindowDriver::type(editor, keys);
  QCOMPARE(editor->text(), result);
  QCOMPARE(editor->model().Caret(), caretAfter);
  QCOMPARE(editor->selLength(), 0);
  QCOMPARE(Changes(length), lengths);
  // The key's release came after the filter: the readouts show the corrected caret.
  QCOMPARE(driver_.readouts(), QStringLiteral("%1|0|%2|").arg(result.size()).arg(caretAfter + 1));
}

// Each row pastes behind the text AC. With ACGTN the text becomes ACACGTN and loses its final N,
// leaving the caret at 6; with NNACGT the final T is accepted and the two N stay inside.
void DnaTypingTest::paste_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QByteArray>("result");
  QTest::addColumn<qint64>("caretAfter");
  // Only the last pasted character is tested.
  QTest::newRow("NNACGT stays whole") << 0 << "NNACGT" << QByteArray("ACNNACGT") << 8LL;
  QTest::newRow("ACGTN loses the N") << 0 << "ACGTN" << QByteArray("ACACGT") << 6LL;
  QTest::newRow("Reverse/Complement: ACGTN") << 1 << "ACGTN" << QByteArray("ACACGT") << 6LL;
  // The pasted \n is stored as CR LF, giving 6 bytes. The caret then steps back from 6 to 5, as it
  // does after a typed Enter.
  QTest::newRow("a last line break stays") << 0 << "GT\n" << QByteArray("ACGT\r\n") << 5LL;
}

void DnaTypingTest::paste() {
  QFETCH(int, page);
  QFETCH(QString, clipboard);
  QFETCH(QByteArray, result);
  QFETCH(qint64, caretAfter);
  turnDnaTypingOn();
  driver_.window()->setActivePageIndex(page);
  SequenceEditor* editor = driver_.memo(page + 1);
  editor->setText(QByteArray("AC"));
  driver_.placeCaret(editor, 2);
  QGuiApplication::clipboard()->setText(clipboard);
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_V));
  QCOMPARE(editor->text(), result);
  QCOMPARE(editor->model().Caret(), caretAfter);
  QCOMPARE(driver_.child<QLineEdit>("Edit2")->text(), QString::number(result.size()));
}

// Typing a U would be refused, yet the menu command may write ACGUU and the page change may fill
// the second editor with UUGCA, the same letters read backwards. Filtering these replacements
// would lose letters and bring the Length below 5.
void DnaTypingTest::theProgramsOwnReplacementsPassUnchanged() {
  turnDnaTypingOn();
  SequenceEditor* input = driver_.memo(1);
  input->setText(QByteArray("ACGTT"));
  driver_.chooseItem("Sequence1", "oRNA1");
  QCOMPARE(input->text(), QByteArray("ACGUU"));
  driver_.clickPage(1);
  QCOMPARE(driver_.memo(2)->text(), QByteArray("UUGCA"));
  QCOMPARE(driver_.child<QLineEdit>("Edit2")->text(), QStringLiteral("5"));
}

void DnaTypingTest::aRefusedKeystrokeKeepsTheView_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<qint64>("caretAfter");  // from the caret the user left
  QTest::newRow("refused letter") << "x" << 0LL;
  QTest::newRow("accepted letter") << "g" << 1LL;
  QTest::newRow("Delete that bares a refused character") << "\x7f" << -1LL;
}

// The filter's replacement must not scroll the editor. The test compares the top row before and
// after the key, with the caret's expected shift alongside: for Delete, the A after the 5 goes
// first, then the 5 itself, which moves the caret back by one.
void DnaTypingTest::aRefusedKeystrokeKeepsTheView() {
  QFETCH(QString, keys);
  QFETCH(qint64, caretAfter);
  turnDnaTypingOn();
  SequenceEditor* input = driver_.memo(1);
  // Many rows: the caret's row lies far below the top of the text.
  QByteArray lines;
  for (int line = 0; line < 400; ++line) lines += "ACGTACGT\r\n";
  // The second block of 400 lines leaves room to scroll further down past the caret's row. The
  // first block is 4000 bytes long, which puts the caret at 4005.
  const QByteArray text = lines + "ACGT5ACGT\r\n" + lines;
  input->setText(text);
  const qint64 caret = lines.size() + 5;  // just after the 5
  driver_.placeCaret(input, caret);
  input->setSelLength(0);  // scrolls the caret into view, on the last row in view
  // The user scrolls on a little: the caret's row now stands higher up.
  QScrollBar* bar = input->verticalScrollBar();
  bar->setValue(bar->value() + 3);
  const qint64 topRow = input->topRow();
  // Guards the setup: if the view were still near the top, an unchanged top row would prove
  // little.
  QVERIFY(topRow > 300);
  MainWindowDriver::type(input, keys);
  QCOMPARE(input->model().Caret(), caret + caretAfter);
  QCOMPARE(input->topRow(), topRow);
}

// The Length belongs to the last change, not to the page in view. Switching pages shows 0 for the
// empty Translate editor, then removing the space from AC GT in the hidden Input editor writes 4.
void DnaTypingTest::lengthFollowsChangesOnAHiddenPage() {
  driver_.memo(1)->setText(QByteArray("AC GT"));
  driver_.window()->setActivePageIndex(2);
  QCOMPARE(driver_.child<QLineEdit>("Edit2")->text(), QStringLiteral("0"));
  // Format cleans the Input text while the Translate page shows; its change writes the Length.
  driver_.chooseItem("Sequence1", "Format1");
  QCOMPARE(driver_.child<QLineEdit>("Edit2")->text(), QStringLiteral("4"));
}

void DnaTypingTest::menuItemTurnsTheCheckMarkOver() {
  QAction* item = driver_.action("DNATyping1");
  QVERIFY(!item->isChecked());
  driver_.chooseItem("Options1", "DNATyping1");
  QVERIFY(item->isChecked());
  driver_.chooseItem("Options1", "DNATyping1");
  QVERIFY(!item->isChecked());
  // The third choice leaves the filter on, which both remaining parts of the test rely on.
  driver_.chooseItem("Options1", "DNATyping1");
  // Turning it on tests nothing already in the text.
  SequenceEditor* input = driver_.memo(1);
  input->setText(QByteArray("xx5"));
  QCOMPARE(input->text(), QByteArray("xx5"));

  // On the Translate page the item is disabled and keeps its check mark.
  driver_.window()->setActivePageIndex(2);
  driver_.activate();
  auto* options = driver_.child<QMenu>("Options1");
  QMenuBar* bar = driver_.window()->menuBar();
  // The menu is opened with a real click and the item is inspected while the menu is showing, so
  // the state read is the one a user would see.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(options->menuAction()).center());
  QVERIFY(QTest::qWaitForWindowExposed(options));
  QVERIFY(!item->isEnabled());
  QVERIFY(item->isChecked());
  options->close();
}

// The class is declared in a .cpp file, so the moc output has to be included after it for the
// meta-object code to be compiled.
QTEST_MAIN(DnaTypingTest)
#include "sdimain_dna_typing_test.moc"
