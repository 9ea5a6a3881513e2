// The Length, Sel, From and To readouts as keys, the mouse, the focus and the pages write
// them, the emptying of To, Select All, and Sel From... To... through the Select dialog.
#include <QLineEdit>
#include <QToolBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "controls/spin_edit.h"
#include "tests/ui/main_window_driver.h"
#include "ui/Unit2.h"

using mirelta::SequenceEditor;
using mirelta::SpinEdit;
using mirelta::TForm2;
using namespace mirelta::test;

// Checks that four toolbar fields follow the text and selection of whichever of three page editors
// is in use. A test fills an editor, triggers one of the routes that write the fields (a key or
// mouse release, the focus, a page being shown, Select All, the Select dialog) and compares the
// fields joined as Length|Sel|From|To. Functions ending in _data supply rows, and Qt Test runs the
// test of the same name once per row. init and cleanup bracket each run, so a row starts from a
// newly started driver. The last group measures the toolbar with long numbers.
class ReadoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { driver_.start(); }
  void cleanup() { driver_.stop(); }

  void aKeyReleaseWritesTheSelection_data();
  void aKeyReleaseWritesTheSelection();
  void aMouseReleaseWritesTheSelection_data();
  void aMouseReleaseWritesTheSelection();
  void focusingTheInputEditorWritesTheSelection();
  void aShownPageWritesItsEditor_data();
  void aShownPageWritesItsEditor();
  void aPickedPageShowsBeforeItsTextIsRecomputed();

  void selectAll_data();
  void selectAll();
  void selectAllFocusesTheEditorFirst();

  void selFromTo_data();
  void selFromTo();
  void selFromToCancelledChangesNothingAndKeepsTheValues();
  void selectDialogMaximaFollowTheActivePage_data();
  void selectDialogMaximaFollowTheActivePage();

  void longPositionsShowEveryDigit();
  void aReadoutWidensForTenDigitsAndNarrowsBack_data();
  void aReadoutWidensForTenDigitsAndNarrowsBack();
  void widenedReadoutsDoNotOverlap();

 private:
  /// Sel From... To... through Ctrl+F: types the values given (an empty one is left as it
  /// is), then clicks Ok.
  void selectRange(const QString& from, const QString& to);
  // Looks the dialog up by object name on each call. selectRange calls this after the dialog has
  // closed and uses the result directly, so the dialog must outlive its closing.
  TForm2* selectDialog() const { return driver_.child<TForm2>("Form2"); }
  /// The toolbar's items from left to right.
  QList<QWidget*> stripItems() const;
  /// Each item's right end comes before the next item's left end.
  void checkNoOverlap() const;

  // Its memo() counts editors from 1 while the page index counts from 0, hence the memo(page + 1)
  // in the tests.
  MainWindowDriver driver_;
};

// ---- Keys, mouse and focus ----

void ReadoutTest::aKeyReleaseWritesTheSelection_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QByteArray>("text");
  // Anchor is the end that stays and caret the end that moves, both as offsets from 0; an anchor
  // above the caret is a backward selection. From shows the lower offset plus 1, and To is empty
  // when nothing is selected.
  QTest::addColumn<qint64>("anchor");
  QTest::addColumn<qint64>("caret");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("readouts");
  // Keys that move nothing: the release alone writes the selection the editor holds.
  QTest::newRow("caret at the start") << 0 << QByteArray("ACGT") << 0LL << 0LL
                                      << int(Qt::Key_Shift) << "4|0|1|";
  QTest::newRow("whole text") << 0 << QByteArray("ACGT") << 0LL << 4LL << int(Qt::Key_F5)
                              << "4|4|1|4";
  // Anchor 4 and caret 1 cover offsets 1 to 3: three characters, From 1 + 1 = 2 and To 1 + 3 = 4,
  // just as the same range selected forwards would show.
  QTest::newRow("selected backwards") << 0 << QByteArray("ACGTACGT") << 4LL << 1LL
                                      << int(Qt::Key_Control) << "8|3|2|4";
  // The text is 2 + 2 + 2 = 6 long. Offsets 1 to 4 hold C, CR, LF and G, hence Sel 4, From 2 and
  // To 5.
  QTest::newRow("a line break counts 2") << 0 << QByteArray("AC\r\nGT") << 1LL << 5LL
                                         << int(Qt::Key_Shift) << "6|4|2|5";
  QTest::newRow("caret at the end") << 0 << QByteArray("ACGT") << 4LL << 4LL
                                    << int(Qt::Key_Shift) << "4|0|5|";
  QTest::newRow("Reverse/Complement editor") << 1 << QByteArray("TTGCA") << 2LL << 4LL
                                             << int(Qt::Key_Shift) << "5|2|3|4";
  QTest::newRow("Translate editor") << 2 << QByteArray("MKF*") << 1LL << 1LL
                                    << int(Qt::Key_Shift) << "4|0|2|";
}

void ReadoutTest::aKeyReleaseWritesTheSelection() {
  QFETCH(int, page);
  QFETCH(QByteArray, text);
  QFETCH(qint64, anchor);
  QFETCH(qint64, caret);
  QFETCH(int, key);
  QFETCH(QString, readouts);
  // The page is shown before its editor is filled, because showing a page writes the readouts too.
  // Set by code, the page is not recomputed from the Input either, so the row's text stands.
  driver_.window()->setActivePageIndex(page);
  SequenceEditor* editor = driver_.memo(page + 1);
  editor->setText(text);
  driver_.placeCaret(editor, 0);
  editor->select(anchor, caret);
  QTest::keyClick(editor, static_cast<Qt::Key>(key));
  QCOMPARE(driver_.readouts(), readouts);
}

void ReadoutTest::aMouseReleaseWritesTheSelection_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("button");
  QTest::addColumn<bool>("drag");  // from the start of the text to the end of its row
  QTest::addColumn<QString>("readouts");
  QTest::newRow("click past the end") << 0 << int(Qt::LeftButton) << false << "8|0|9|";
  QTest::newRow("drag over the row") << 0 << int(Qt::LeftButton) << true << "8|8|1|8";
  // The caret stays at offset 2, where the test put it, so From is 3. A left click at the same
  // point gives 9.
  QTest::newRow("the middle button counts") << 0 << int(Qt::MiddleButton) << false << "8|0|3|";
  QTest::newRow("focusing the Reverse/Complement editor") << 1 << int(Qt::LeftButton) << false
                                                          << "8|0|9|";
  QTest::newRow("focusing the Translate editor") << 2 << int(Qt::LeftButton) << false
                                                 << "8|0|9|";
}

void ReadoutTest::aMouseReleaseWritesTheSelection() {
  QFETCH(int, page);
  QFETCH(int, button);
  QFETCH(bool, drag);
  QFETCH(QString, readouts);
  driver_.window()->setActivePageIndex(page);
  SequenceEditor* editor = driver_.memo(page + 1);
  editor->setText(QByteArray("ACGTACGT"));
  editor->setSelStart(2);  // where a middle click leaves the caret
  driver_.activate();
  QWidget* viewport = editor->viewport();
  const QPoint start(1, 5);
  // Near the right edge of the first row, well beyond eight letters, so that the position resolves
  // to the end of the text, offset 8.
  const QPoint pastTheEnd(viewport->width() - 5, 5);
  // A drag is made with the left button whatever the row says; the button column serves the plain
  // clicks.
  if (drag) {
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, pastTheEnd);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pastTheEnd);
  } else {
    QTest::mouseClick(viewport, static_cast<Qt::MouseButton>(button), {}, pastTheEnd);
  }
  QCOMPARE(driver_.readouts(), readouts);
}

void ReadoutTest::focusingTheInputEditorWritesTheSelection() {
  SequenceEditor* input = driver_.memo(1);
  input->setText(QByteArray("ACGTACGT"));
  input->setSelStart(3);
  input->setSelLength(2);
  auto* from = driver_.child<QLineEdit>("Edit4");
  // Qt moves the keyboard focus at once only inside the active window, so activating comes before
  // setFocus.
  driver_.activate();
  from->setFocus();
  // Setting the text brought Length to 8, but the selection made by code left Sel, From and To as
  // they were. That keeps the later change attributable to the focus.
  QCOMPARE(driver_.readouts(), QStringLiteral("8|0|1|"));
  // Tab walks from the readout to the editor; the focus alone writes the readouts.
  for (int step = 0; step < 6 && !input->hasFocus(); ++step) {
    QCOMPARE(driver_.readouts(), QStringLiteral("8|0|1|"));
    // QTest sends both the press and the release to the widget named here, the one being left. The
    // editor therefore gets the focus without a key release of its own, which would write the
    // readouts as well.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QVERIFY(input->hasFocus());
  QCOMPARE(driver_.readouts(), QStringLiteral("8|2|4|5"));
}

// ---- Pages ----

void ReadoutTest::aShownPageWritesItsEditor_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<qint64>("shownStart");   // selection of the page that showed before
  QTest::addColumn<qint64>("shownLength");
  QTest::addColumn<qint64>("anchor");       // selection of the page to show
  QTest::addColumn<qint64>("caret");
  QTest::addColumn<QString>("readouts");
  // What To reads as each of its changes is delivered: To's own change handler, which runs
  // first, empties it within the write that set the number.
  QTest::addColumn<QStringList>("toReads");
  // Nothing was selected before, so To was empty and goes straight to 4: a single change.
  QTest::newRow("positions 2 to 4 selected") << 1 << 0LL << 0LL << 1LL << 4LL << "8|3|2|4"
                                             << QStringList{"4"};
  // To showed 3 before, and the caret at the start gives 0 + 0 = 0, a different number. That write
  // is one change and the emptying inside it another; the inner notice arrives first, so both are
  // read as empty.
  QTest::newRow("caret at the start") << 2 << 1LL << 2LL << 0LL << 0LL << "8|0|1|"
                                      << QStringList{"", ""};
  QTest::newRow("a new To, emptied at once") << 2 << 2LL << 5LL << 2LL << 2LL << "8|0|3|"
                                             << QStringList{"", ""};
  // The "5" To already shows is written again: no change, then the last step empties it.
  QTest::newRow("the same To, then emptied") << 1 << 2LL << 3LL << 5LL << 5LL << "8|0|6|"
                                             << QStringList{""};
}

void ReadoutTest::aShownPageWritesItsEditor() {
  QFETCH(int, page);
  QFETCH(qint64, shownStart);
  QFETCH(qint64, shownLength);
  QFETCH(qint64, anchor);
  QFETCH(qint64, caret);
  QFETCH(QString, readouts);
  QFETCH(QStringList, toReads);
  SequenceEditor* input = driver_.memo(1);
  input->setText(QByteArray("ACGTAC"));
  driver_.placeCaret(input, shownStart);
  input->setSelLength(shownLength);
  // A selection made by code does not reach the readouts. This key release writes it, so that To
  // holds its old number before the page changes.
  QTest::keyClick(input, Qt::Key_Shift);
  SequenceEditor* shown = driver_.memo(page + 1);
  shown->setText(QByteArray("TTGGCCAA"));
  shown->select(anchor, caret);
  auto* to = driver_.child<QLineEdit>("Edit5");
  QStringList reads;
  // Direct connections run in the order they were made, so this listener comes after the window's
  // own handler for the same field and sees what that handler left.
  connect(to, &QLineEdit::textChanged, this, [&reads, to] { reads << to->text(); });
  driver_.window()->setActivePageIndex(page);
  // The lambda holds a reference to a local list while its context object lives on, so the
  // connection is cut before a failing comparison can return from the function.
  disconnect(to, nullptr, this, nullptr);
  QCOMPARE(driver_.readouts(), readouts);
  QCOMPARE(reads, toReads);
}

void ReadoutTest::aPickedPageShowsBeforeItsTextIsRecomputed() {
  driver_.memo(1)->setText(QByteArray("AACCG"));
  // Length already reads 5 from the Input text. If the recompute came before the show handler, the
  // field would be written 5 again and no change would be recorded; the 0 in between proves the
  // order.
  QSignalSpy length(driver_.child<QLineEdit>("Edit2"), &QLineEdit::textChanged);
  driver_.clickPage(1);
  // The show handler read the empty editor; the recompute's change wrote the new length.
  QCOMPARE(Changes(length), (QStringList{"0", "5"}));
  QCOMPARE(driver_.readouts(), QStringLiteral("5|0|1|"));
}

// ---- Select All ----

void ReadoutTest::selectAll_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("readouts");
  QTest::newRow("ACGT") << 0 << QByteArray("ACGT") << "4|4|1|4";
  QTest::newRow("two lines") << 0 << QByteArray("AC\r\nGT") << "6|6|1|6";
  // With no characters there is nothing to select: Sel stays 0, From shows the caret at 0 + 1 and
  // To is empty.
  QTest::newRow("empty") << 0 << QByteArray() << "0|0|1|";
  QTest::newRow("Reverse/Complement") << 1 << QByteArray("TGCA") << "4|4|1|4";
  QTest::newRow("Translate") << 2 << QByteArray("MKF") << "3|3|1|3";
}

void ReadoutTest::selectAll() {
  QFETCH(int, page);
  QFETCH(QByteArray, text);
  QFETCH(QString, readouts);
  driver_.window()->setActivePageIndex(page);
  SequenceEditor* editor = driver_.memo(page + 1);
  editor->setText(text);
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_A));
  QCOMPARE(driver_.readouts(), readouts);
  QVERIFY(editor->hasFocus());
  QCOMPARE(editor->selStart(), 0);
  QCOMPARE(editor->selLength(), text.size());
}

void ReadoutTest::selectAllFocusesTheEditorFirst() {
  SequenceEditor* input = driver_.memo(1);
  input->setText(QByteArray("ACGT"));
  // Offset 2 makes the two writes tell themselves apart: the focus gives From 3, the whole text
  // gives From 1.
  input->setSelStart(2);
  driver_.activate();
  driver_.child<QLineEdit>("Edit4")->setFocus();
  QSignalSpy from(driver_.child<QLineEdit>("Edit4"), &QLineEdit::textChanged);
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_A));
  // The focus wrote the old selection, then the whole text was selected.
  QCOMPARE(Changes(from), (QStringList{"3", "1"}));
  QCOMPARE(driver_.readouts(), QStringLiteral("4|4|1|4"));
}

// ---- Sel From... To... ----

void ReadoutTest::selectRange(const QString& from, const QString& to) {
  // The answer is registered before the shortcut is pressed, because the modal dialog runs inside
  // that press and the call returns only once the dialog has closed.
  OnNextModal<TForm2>([from, to](TForm2* dialog) {
    if (!from.isEmpty()) TypeInto(Child<SpinEdit>(dialog, "SpinEdit1"), from);
    if (!to.isEmpty()) TypeInto(Child<SpinEdit>(dialog, "SpinEdit2"), to);
    QTest::mouseClick(Child<QPushButton>(dialog, "Button1"), Qt::LeftButton);
  });
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_F));
  // A failed check returns from this helper only; the calling test carries on with its own
  // comparisons.
  QVERIFY(!selectDialog()->isVisible());
}

void ReadoutTest::selFromTo_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<qint64>("caretBefore");
  QTest::addColumn<QString>("from");  // empty: left as the first showing has it, "0"
  QTest::addColumn<QString>("to");
  // Positions in the dialog count from 1: From puts the anchor at From - 1, and the caret goes to
  // anchor + (To - From + 1). 3 to 5 gives anchor 2 and caret 2 + 3 = 5.
  QTest::addColumn<qint64>("anchor");
  QTest::addColumn<qint64>("caret");
  QTest::addColumn<QString>("readouts");
  const QByteArray eight("ACGTACGT");
  QTest::newRow("3 to 5 selects GTA") << eight << 0LL << "3" << "5" << 2LL << 5LL << "8|3|3|5";
  // The length is 4 - 5 + 1 = 0, so both ends meet at offset 4.
  QTest::newRow("5 to 4 selects nothing") << eight << 0LL << "5" << "4" << 4LL << 4LL
                                          << "8|0|5|";
  // The length is 3 - 5 + 1 = -1: the caret lands one before the anchor, at 3, and the character
  // between them is position 4.
  QTest::newRow("5 to 3 selects position 4 backwards") << eight << 0LL << "5" << "3" << 4LL
                                                       << 3LL << "8|1|4|4";
  // A CR and an LF count one position each, and a range may end between them.
  QTest::newRow("1 to 3 ends between CR and LF") << QByteArray("AC\r\nGT") << 0LL << "1" << "3"
                                                 << 0LL << 3LL << "6|3|1|3";
  QTest::newRow("4 to 5 starts between CR and LF") << QByteArray("AC\r\nGT") << 0LL << "4"
                                                   << "5" << 3LL << 5LL << "6|2|4|5";
  // The caret position -1 keeps the caret; the length 1 selects the character after it.
  QTest::newRow("first showing untouched") << QByteArray("ACGT") << 2LL << "" << "" << 2LL << 3LL
                                           << "4|1|3|3";
  QTest::newRow("first showing untouched, caret at the end") << QByteArray("ACGT") << 4LL << ""
                                                             << "" << 4LL << 4LL << "4|0|5|";
  // To has the focus when Ok is clicked: it is brought to the maximum first.
  QTest::newRow("To beyond the text") << QByteArray(100, 'A') << 0LL << "1" << "250" << 0LL
                                      << 100LL << "100|100|1|100";
  // With an empty editor the range is empty: any value stands.
  QTest::newRow("empty editor") << QByteArray() << 0LL << "12" << "12" << 0LL << 0LL << "0|0|1|";
  // The smallest and largest 64-bit numbers. With no text to select from, the result must still be
  // anchor 0 and caret 0.
  QTest::newRow("empty editor, the extremes") << QByteArray() << 0LL << "-9223372036854775808"
                                              << "9223372036854775807" << 0LL << 0LL << "0|0|1|";
}

void ReadoutTest::selFromTo() {
  QFETCH(QByteArray, text);
  QFETCH(qint64, caretBefore);
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(qint64, anchor);
  QFETCH(qint64, caret);
  QFETCH(QString, readouts);
  SequenceEditor* input = driver_.memo(1);
  input->setText(text);
  input->setSelStart(caretBefore);
  selectRange(from, to);
  // The readouts look the same whichever way a selection runs, so its direction is checked on the
  // two ends held by the model.
  QCOMPARE(input->model().Anchor(), anchor);
  QCOMPARE(input->model().Caret(), caret);
  QCOMPARE(driver_.readouts(), readouts);
  driver_.activate();
  QVERIFY(input->hasFocus());
}

void ReadoutTest::selFromToCancelledChangesNothingAndKeepsTheValues() {
  SequenceEditor* input = driver_.memo(1);
  input->setText(QByteArray(20, 'C'));
  driver_.placeCaret(input, 4);
  // Writes the caret at offset 4 into the readouts first, so that the text remembered next belongs
  // to the editor's present state.
  QTest::keyClick(input, Qt::Key_Shift);
  const QString before = driver_.readouts();
  OnNextModal<TForm2>([](TForm2* dialog) {
    TypeInto(Child<SpinEdit>(dialog, "SpinEdit1"), QStringLiteral("7"));
    TypeInto(Child<SpinEdit>(dialog, "SpinEdit2"), QStringLiteral("9"));
    QTest::mouseClick(Child<QPushButton>(dialog, "Button2"), Qt::LeftButton);
  });
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_F));
  QCOMPARE(input->selStart(), 4);
  QCOMPARE(input->selLength(), 0);
  QCOMPARE(driver_.readouts(), before);

  // The next showing shows them again; its close box cancels too.
  QString shown;
  OnNextModal<TForm2>([&shown](TForm2* dialog) {
    shown = Child<SpinEdit>(dialog, "SpinEdit1")->text() + QLatin1Char(' ') +
            Child<SpinEdit>(dialog, "SpinEdit2")->text();
    // Closing the dialog takes the place of a button here and must count as a cancel.
    dialog->close();
  });
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_F));
  QCOMPARE(shown, QStringLiteral("7 9"));
  QCOMPARE(input->selStart(), 4);
  QCOMPARE(driver_.readouts(), before);
}

void ReadoutTest::selectDialogMaximaFollowTheActivePage_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<qint64>("maximum");
  QTest::newRow("Input") << 0 << 6LL;
  QTest::newRow("Reverse/Complement") << 1 << 9LL;
  QTest::newRow("Translate") << 2 << 3LL;
}

void ReadoutTest::selectDialogMaximaFollowTheActivePage() {
  QFETCH(int, page);
  QFETCH(qint64, maximum);
  // The three lengths, 6, 9 and 3, differ, so a maximum taken from the wrong editor shows up.
  driver_.memo(1)->setText(QByteArray("ACGTAC"));
  driver_.memo(2)->setText(QByteArray("TTTGGGCCC"));
  driver_.memo(3)->setText(QByteArray("MKF"));
  driver_.window()->setActivePageIndex(page);
  // Neither value can be a text length, so a dialog that did not open fails the comparisons.
  qint64 maxima[2] = {-1, -1};
  OnNextModal<TForm2>([&maxima](TForm2* dialog) {
    maxima[0] = Child<SpinEdit>(dialog, "SpinEdit1")->maxValue();
    maxima[1] = Child<SpinEdit>(dialog, "SpinEdit2")->maxValue();
    QTest::mouseClick(Child<QPushButton>(dialog, "Button2"), Qt::LeftButton);
  });
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_F));
  QCOMPARE(maxima[0], maximum);
  QCOMPARE(maxima[1], maximum);
}

// ---- Long numbers ----

QList<QWidget*> ReadoutTest::stripItems() const {
  // Direct children only, which leaves out widgets nested inside an item. Qt does not return them
  // by position, so they are sorted by their left edge before neighbours are compared.
  QList<QWidget*> items =
      driver_.child<QWidget>("ToolBar1Strip")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  std::sort(items.begin(), items.end(),
            [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
  return items;
}

void ReadoutTest::checkNoOverlap() const {
  const QList<QWidget*> items = stripItems();
  for (qsizetype i = 1; i < items.size(); ++i) {
    // QRect::right() is x + width - 1, so items that just touch pass: one at 10 with width 5 ends
    // at 14, and the next may start at 15.
    QVERIFY2(items[i - 1]->geometry().right() < items[i]->x(),
             qPrintable(items[i - 1]->objectName() + QStringLiteral(" overlaps ") +
                        items[i]->objectName()));
  }
}

void ReadoutTest::longPositionsShowEveryDigit() {
  const char* readouts[] = {"Edit2", "Edit3", "Edit4", "Edit5"};
  SequenceEditor* input = driver_.memo(1);
  input->setText(QByteArray(9'999'999, 'A'));
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_A));
  QCOMPARE(driver_.readouts(), QStringLiteral("9999999|9999999|1|9999999"));
  for (const char* name : readouts) {
    QVERIFY2(MainWindowDriver::showsWholeText(driver_.child<QLineEdit>(name)), name);
  }
  checkNoOverlap();
  // Moves the caret behind the last character and drops the selection. From becomes 9999999 + 1,
  // an eighth digit that no earlier field needed, while To empties.
  QTest::keyClick(input, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(driver_.readouts(), QStringLiteral("9999999|0|10000000|"));
  QVERIFY(MainWindowDriver::showsWholeText(driver_.child<QLineEdit>("Edit4")));
  checkNoOverlap();
}

void ReadoutTest::aReadoutWidensForTenDigitsAndNarrowsBack_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("width");  // as laid out
  QTest::newRow("Length") << "Edit2" << 70;
  QTest::newRow("Sel") << "Edit3" << 59;
  QTest::newRow("From") << "Edit4" << 55;
  QTest::newRow("To") << "Edit5" << 52;
}

void ReadoutTest::aReadoutWidensForTenDigitsAndNarrowsBack() {
  QFETCH(QString, name);
  QFETCH(int, width);
  // A 4 GiB text has ten digits; the fields are written as the selection readout writes them
  // (To stays written only while Sel is not "0").
  driver_.memo(1)->setText(QByteArray("ACGTACGT"));
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_A));
  const QList<QWidget*> items = stripItems();
  QList<QRect> laidOut;
  // Remembers every item's place before the change; the checks below measure the shift, and the
  // return, against it.
  for (const QWidget* item : items) laidOut << item->geometry();
  auto* field = driver_.child<QLineEdit>(name.toLatin1().constData());
  const qsizetype index = items.indexOf(field);
  QCOMPARE(field->width(), width);
  const QString before = field->text();

  field->setText(QStringLiteral("4294967296"));
  QVERIFY(MainWindowDriver::showsWholeText(field));
  // The width is read without letting events run in between, so the field has to widen within
  // setText itself.
  const int grown = field->width() - width;
  QVERIFY(grown > 0);
  for (qsizetype i = 0; i < items.size(); ++i) {
    // The items before keep their places; the ones after move right by as much.
    const int shift = i > index ? grown : 0;
    QCOMPARE(items[i]->pos(), laidOut[i].topLeft() + QPoint(shift, 0));
    if (i != index) QCOMPARE(items[i]->size(), laidOut[i].size());
  }
  checkNoOverlap();

  field->setText(before);
  for (qsizetype i = 0; i < items.size(); ++i) QCOMPARE(items[i]->geometry(), laidOut[i]);
}

void ReadoutTest::widenedReadoutsDoNotOverlap() {
  auto* toolBar = driver_.child<QWidget>("ToolBar1");
  auto* strip = driver_.child<QWidget>("ToolBar1Strip");
  // Taken before any field grows, as the measure for the larger size asked for at the end.
  const int stripWidth = strip->sizeHint().width();
  driver_.window()->resize(1000, driver_.window()->height());
  // Sel is filled before To on purpose: To keeps its text only while Sel is not "0".
  for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit5"}) {
    driver_.child<QLineEdit>(name)->setText(QStringLiteral("4294967296"));
  }
  for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit5"}) {
    QVERIFY2(MainWindowDriver::showsWholeText(driver_.child<QLineEdit>(name)), name);
  }
  checkNoOverlap();
  // The toolbar gives the strip the room it now asks for, up to the window's width.
  auto* to = driver_.child<QLineEdit>("Edit5");
  // right() + 1 is the first free pixel after To, the last item, so the strip asks for exactly the
  // room its items take.
  QCOMPARE(strip->sizeHint().width(), to->geometry().right() + 1);
  QVERIFY(strip->sizeHint().width() > stripWidth);
  // The toolbar lays itself out again when events are handled, so this check is retried instead of
  // being made once.
  QTRY_VERIFY(to->mapTo(toolBar, QPoint(to->width(), 0)).x() <= strip->width());
}

QTEST_MAIN(ReadoutTest)
#include "sdimain_readout_test.moc"
