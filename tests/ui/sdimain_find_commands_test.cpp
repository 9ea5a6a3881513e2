// The Find menu of the main window: String through the Find String dialog on each page, with
// and without the complement; Find Next continuing in the editor of the last search; Find ORF
// and Next ORF walking the open reading frames.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/ui/main_window_driver.h"
#include "ui/findform.h"

using mirelta::SequenceEditor;
using mirelta::TForm1;
using namespace mirelta::test;

// Drives the Find commands by key presses, clicks and menu choices, then compares the editor's
// selection, the readouts and the positions the program keeps between commands. Searches go
// through the private findString helper, which answers the modal dialog and returns how the
// Complement box looked when it opened. The dialog object outlives its closing, so the tests read
// its findState afterwards and the box keeps its tick for the next search. Selections count from
// 0, while the readouts and FindPos count from 1.
class FindCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest runs init and cleanup around each data row, not just each function. Cases such as
  // "before any Find String" and "Next ORF first is Find ORF" need this, because they start from a
  // window that has not searched yet.
  void init() { driver_.start(); }
  void cleanup() { driver_.stop(); }

  void findString_data();
  void findString();
  void findNextWalksOnWithoutMovingFocusOrReadouts();
  void findNextSearchesTheEditorOfTheLastFind();
  void findNextDoesNothingWithoutAPattern_data();
  void findNextDoesNothingWithoutAPattern();
  void findNextAfterAMissScansOnlyBeyondTheOldEnd();

  void orfWalk_data();
  void orfWalk();
  void nextOrfContinuesInTheOtherEditor();

 private:
  // The Complement box as the dialog came up, read before anything is typed or clicked.
  struct BoxSeen {
    bool enabled = false;
    bool checked = false;
  };
  /// Opens Find String with F2, types `pattern` and searches with Enter or with Find!.
  BoxSeen findString(const QString& pattern, bool enter = false);
  /// Ticks Complement in the dialog and closes it with its close box: no search.
  void tickComplement();
  TForm1* findDialog() const { return driver_.child<TForm1>("Form1"); }
  /// The editor's selection as "anchor caret".
  static QString selection(const SequenceEditor* editor) {
    return QStringLiteral("%1 %2").arg(editor->model().Anchor()).arg(editor->model().Caret());
  }

  MainWindowDriver driver_;
};

// The handler has to be set before F2 is pressed, because the modal dialog is answered while that
// press is still running. This is also why it may write to the local `box` by reference: the box
// is filled by the time press returns.
FindCommandsTest::BoxSeen FindCommandsTest::findString(const QString& pattern, bool enter) {
  BoxSeen box;
  OnNextModal<TForm1>([&box, pattern, enter](TForm1* dialog) {
    const auto* complement = Child<QCheckBox>(dialog, "CheckBox1");
    box.enabled = complement->isEnabled();
    box.checked = complement->isChecked();
    auto* field = Child<QLineEdit>(dialog, "Edit1");
    TypeInto(field, pattern);
    if (enter) {
      QTest::keyClick(field, Qt::Key_Return);
    } else {
      QTest::mouseClick(Child<QPushButton>(dialog, "Button1"), Qt::LeftButton);
    }
  });
  driver_.press(QKeySequence(Qt::Key_F2));
  // QVERIFY returns without a value and so does not compile in a function that returns one; a
  // dialog left open is reported in the log instead.
  if (findDialog()->isVisible()) qWarning("the Find String dialog stayed open");
  return box;
}

void FindCommandsTest::tickComplement() {
  OnNextModal<TForm1>([](TForm1* dialog) {
    // Without a position the click would land in the middle of the widget. A check box reacts only
    // over its indicator and label, so the click goes near the left edge.
    QTest::mouseClick(Child<QCheckBox>(dialog, "CheckBox1"), Qt::LeftButton, {}, QPoint(5, 8));
    dialog->close();
  });
  driver_.press(QKeySequence(Qt::Key_F2));
}

// ---- String ----

void FindCommandsTest::findString_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<bool>("complement");
  QTest::addColumn<bool>("enter");
  QTest::addColumn<QString>("selection");  // anchor and caret in the page's editor
  QTest::addColumn<QString>("readouts");
  // QTest wants the exact column type in every row, hence the LL on the numbers. FindPos is the
  // 1-based start of the match: "cg" in AACCGGTA begins at offset 3, giving 4, and a miss leaves
  // length + 1, here 9.
  QTest::addColumn<qint64>("findPos");
  const QByteArray input("AACCGGTA");  // reversed: ATGGCCAA
  QTest::newRow("Input") << 0 << input << "cg" << false << false << "3 5" << "8|2|4|5" << 4LL;
  QTest::newRow("Input, Enter") << 0 << input << "cg" << false << true << "3 5" << "8|2|4|5"
                                << 4LL;
  // The pattern is complemented base by base and not reversed: gc becomes cg, which is found at
  // the same place as in the rows above.
  QTest::newRow("Input, complement") << 0 << input << "gc" << true << false << "3 5" << "8|2|4|5"
                                     << 4LL;
  // Nothing found: the selection stays, the dialog closes, the readouts are written anew.
  QTest::newRow("Input, no match") << 0 << input << "TT" << false << false << "2 2" << "8|0|3|"
                                   << 9LL;
  QTest::newRow("Input, empty pattern") << 0 << input << "" << false << false << "0 0"
                                        << "8|0|1|" << 1LL;
  // An empty editor leaves FindPos at 0, not at the length + 1 of an ordinary miss.
  QTest::newRow("Input, empty editor") << 0 << QByteArray() << "A" << false << false << "0 0"
                                       << "0|0|1|" << 0LL;
  QTest::newRow("Reverse") << 1 << input << "gcc" << false << false << "3 6" << "8|3|4|6" << 4LL;
  QTest::newRow("Reverse, complement") << 1 << input << "cgg" << true << false << "3 6"
                                       << "8|3|4|6" << 4LL;
  const QByteArray coding("GCGACGTAA");  // translated: AT*
  QTest::newRow("Translate") << 2 << coding << "t*" << false << false << "1 3" << "3|2|2|3"
                             << 2LL;
  // The box, ticked earlier, counts while it shows disabled.
  QTest::newRow("Translate, complement") << 2 << coding << "ta" << true << false << "0 2"
                                         << "3|2|1|2" << 1LL;
}

void FindCommandsTest::findString() {
  QFETCH(int, page);
  QFETCH(QByteArray, input);
  QFETCH(QString, pattern);
  QFETCH(bool, complement);
  QFETCH(bool, enter);
  QFETCH(QString, selection);
  QFETCH(QString, readouts);
  QFETCH(qint64, findPos);
  driver_.memo(1)->setText(input);
  // The tick has to come before the page change: on the Translate page the box is disabled and
  // would not take the click.
  if (complement) tickComplement();
  driver_.clickPage(page);
  SequenceEditor* editor = driver_.memo(page + 1);
  // The caret at 2 shows two things: a miss leaves it there ("2 2"), and a match before it is
  // still found ("0 2" on the Translate page), so the search starts at the top of the text.
  driver_.placeCaret(editor, 2);
  const BoxSeen box = findString(pattern, enter);
  QCOMPARE(box.enabled, page != 2);
  QCOMPARE(box.checked, complement);
  // The fetched `selection` hides the member function of that name, so the call has to be
  // qualified.
  QCOMPARE(FindCommandsTest::selection(editor), selection);
  QCOMPARE(driver_.readouts(), readouts);
  QCOMPARE(findDialog()->findState.FindPos, findPos);
  QCOMPARE(findDialog()->findState.FindMemo, editor);
  // A widget has the focus only while its window is active, so the window is activated before the
  // check.
  driver_.activate();
  QVERIFY(editor->hasFocus());
  QCOMPARE(Child<QLineEdit>(findDialog(), "Edit1")->text(), pattern);  // as typed, never complemented
}

// ---- Find Next ----

void FindCommandsTest::findNextWalksOnWithoutMovingFocusOrReadouts() {
  SequenceEditor* input = driver_.memo(1);
  input->setText(QByteArray("AAAA"));
  findString(QStringLiteral("AA"));
  QCOMPARE(selection(input), QStringLiteral("0 2"));
  QCOMPARE(driver_.readouts(), QStringLiteral("4|2|1|2"));
  auto* from = driver_.child<QLineEdit>("Edit4");
  from->setFocus();
  driver_.press(QKeySequence(Qt::Key_F3));
  QCOMPARE(selection(input), QStringLiteral("2 4"));
  QCOMPARE(driver_.readouts(), QStringLiteral("4|2|1|2"));
  QVERIFY(from->hasFocus());
  driver_.press(QKeySequence(Qt::Key_F3));
  QCOMPARE(selection(input), QStringLiteral("2 4"));
  QCOMPARE(findDialog()->findState.FindPos, 3);
}

void FindCommandsTest::findNextSearchesTheEditorOfTheLastFind() {
  SequenceEditor* input = driver_.memo(1);
  input->setText(QByteArray("ACGTACGT"));
  findString(QStringLiteral("cg"));
  QCOMPARE(selection(input), QStringLiteral("1 3"));
  driver_.clickPage(1);  // TGCATGCA, with a CG nowhere but a GC at 2
  const QString shown = driver_.readouts();
  driver_.press(QKeySequence(Qt::Key_F3));
  // The first match has FindPos 2, so the search goes on at 4 and finds the CG at 6, in the Input
  // although the other page is showing.
  QCOMPARE(selection(input), QStringLiteral("5 7"));
  QCOMPARE(selection(driver_.memo(2)), QStringLiteral("0 0"));
  QCOMPARE(driver_.readouts(), shown);
}

void FindCommandsTest::findNextDoesNothingWithoutAPattern_data() {
  QTest::addColumn<bool>("emptyFindFirst");
  QTest::newRow("before any Find String") << false;
  QTest::newRow("after an empty pattern") << true;
}

void FindCommandsTest::findNextDoesNothingWithoutAPattern() {
  QFETCH(bool, emptyFindFirst);
  SequenceEditor* input = driver_.memo(1);
  input->setText(QByteArray("ACGTACGT"));
  if (emptyFindFirst) findString(QString());
  // Placed after the empty search, which itself moves the caret to 0; a Find Next that did
  // anything would show against 3.
  driver_.placeCaret(input, 3);
  driver_.press(QKeySequence(Qt::Key_F3));
  QCOMPARE(selection(input), QStringLiteral("3 3"));
}

void FindCommandsTest::findNextAfterAMissScansOnlyBeyondTheOldEnd() {
  SequenceEditor* input = driver_.memo(1);
  input->setText(QByteArray("ACGT"));
  findString(QStringLiteral("GG"));
  QCOMPARE(findDialog()->findState.FindPos, 5);
  // Grown to ACGTGG: the match at 5 lies before 5 + 2, where Find Next starts.
  driver_.placeCaret(input, 4);
  MainWindowDriver::type(input, QStringLiteral("GG"));
  driver_.press(QKeySequence(Qt::Key_F3));
  QCOMPARE(selection(input), QStringLiteral("6 6"));
  // Grown to ACGTGGaGG: the match at 8 is found.
  MainWindowDriver::type(input, QStringLiteral("aGG"));
  // The failed Find Next left FindPos at 5, so this one again starts at 7 and reaches the match at
  // 8. Had the miss moved FindPos to the new end, 7, the start would be 9 and the match would be
  // skipped.
  driver_.press(QKeySequence(Qt::Key_F3));
  QCOMPARE(selection(input), QStringLiteral("7 9"));
}

// ---- Find ORF and Next ORF ----

void FindCommandsTest::orfWalk_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QByteArray>("input");
  // Each step: the command ("find" or "next"), then the selection's start and length and
  // OrfPos after it.
  QTest::addColumn<QStringList>("steps");
  // OrfPos is the 0-based start plus 2, that is, one past the 1-based start: the ATG at offset 2
  // gives 4. When no further ORF follows, the selection collapses to its start and OrfPos stays.
  QTest::newRow("an ORF, then none after it")
      << 0 << QByteArray("CCATGAAATAGG") << QStringList{"find 2 9 4", "next 2 0 4"};
  QTest::newRow("two ORFs, then none")
      << 0 << QByteArray("ATGTAAATGTGA") << QStringList{"find 0 6 2", "next 6 6 8", "next 6 0 8"};
  // Neither ATG, at 0 or at 6, meets a stop in its frame, so nothing is selected and OrfPos
  // follows the last one, 6 + 2 = 8.
  QTest::newRow("start codons without a stop: the caret before the last")
      << 0 << QByteArray("ATGAAAATGCC") << QStringList{"find 6 0 8", "next 6 0 8"};
  QTest::newRow("Next ORF first is Find ORF")
      << 0 << QByteArray("CCATGAAATAGG") << QStringList{"next 2 9 4"};
  QTest::newRow("Find ORF starts over") << 0 << QByteArray("ATGTAAATGTGA")
                                        << QStringList{"next 0 6 2", "next 6 6 8", "find 0 6 2"};
  QTest::newRow("lower case") << 0 << QByteArray("ccatgaaatagg") << QStringList{"find 2 9 4"};
  QTest::newRow("empty text") << 0 << QByteArray() << QStringList{"find 0 0 1"};
  QTest::newRow("Reverse/Complement page")  // reversed: CCATGAAATAGG
      << 1 << QByteArray("GGATAAAGTACC") << QStringList{"find 2 9 4", "next 2 0 4"};
}

void FindCommandsTest::orfWalk() {
  QFETCH(int, page);
  QFETCH(QByteArray, input);
  QFETCH(QStringList, steps);
  driver_.memo(1)->setText(input);
  driver_.clickPage(page);
  SequenceEditor* editor = driver_.memo(page + 1);
  for (const QString& step : steps) {
    const QStringList parts = step.split(QLatin1Char(' '));
    driver_.chooseItem("Find1", parts[0] == QLatin1String("find") ? "FindORF1" : "NextORF1");
    const qint64 start = parts[1].toLongLong();
    const qint64 length = parts[2].toLongLong();
    QCOMPARE(editor->selStart(), start);
    QCOMPARE(editor->selLength(), length);
    QCOMPARE(driver_.window()->orfPos(), parts[3].toLongLong());
    // The readouts count from 1 and include both ends, so start 2 and length 9 read 3 to 11. With
    // nothing selected the last one is blank.
    const QString to = length == 0 ? QString() : QString::number(start + length);
    QCOMPARE(driver_.readouts(), QStringLiteral("%1|%2|%3|%4")
                                     .arg(editor->textLength())
                                     .arg(length)
                                     .arg(start + 1)
                                     .arg(to));
    QVERIFY(editor->hasFocus());
  }
}

void FindCommandsTest::nextOrfContinuesInTheOtherEditor() {
  driver_.memo(1)->setText(QByteArray("ATGTAAATGTAA"));
  driver_.chooseItem("Find1", "FindORF1");
  driver_.chooseItem("Find1", "NextORF1");
  QCOMPARE(driver_.window()->orfPos(), 8);
  // Reversed: AATGTAAATGTA. From 8 on only the ATG at 8 remains, without a stop.
  driver_.clickPage(1);
  // OrfPos belongs to the window, not to an editor. The reversed text has a complete ORF, ATGTAA,
  // at offset 1, which a search starting afresh would select; going on from 8 passes it by.
  driver_.chooseItem("Find1", "NextORF1");
  SequenceEditor* reverse = driver_.memo(2);
  QCOMPARE(reverse->selStart(), 7);
  QCOMPARE(reverse->selLength(), 0);
  QCOMPARE(driver_.window()->orfPos(), 9);
}

// The Q_OBJECT class is defined in a .cpp, so moc's output has to be included after it.
QTEST_MAIN(FindCommandsTest)
#include "sdimain_find_commands_test.moc"
