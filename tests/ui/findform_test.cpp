// The Find String dialog and Find Next over two editors, as the main window wires them: the
// active editor, the readout update after Find!, the search state between commands.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/sequence_editor.h"
#include "tests/ui_test_support.h"
#include "ui/findform.h"

using mirelta::FindState;
using mirelta::SequenceEditor;
using mirelta::TForm1;
using mirelta::test::Child;

// Drives the dialog with key and mouse events against a window of two editors, all built anew by
// init() for each test. The dialog reaches the editors through two callbacks: activeEditor hands
// back active_, and updateSelectionReadout appends a line to readouts_. find() blocks in exec()
// while a queued timer acts inside the dialog, so the outcome is compared after it returns.
// FindNext() goes on from findState, which lasts from one command of a test to the next.
class FindFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void layout();
  void findSelectsTheFirstMatch_data();
  void findSelectsTheFirstMatch();
  void enterInThePatternFieldSearchesAndCloses();
  void emptyEditorLeavesThePositionAlone();
  void findNextContinuesWithoutOverlap();
  void findNextStaysInTheEditorOfTheLastFind();
  void findNextWithoutAPatternDoesNothing();
  void escapeClosesNothing();

 private:
  /// Types `pattern` into the shown dialog, then presses Find! with the mouse.
  void find(const QString& pattern, bool complement = false);
  QLineEdit* patternField() const { return Child<QLineEdit>(dialog_, "Edit1"); }
  QPushButton* findButton() const { return Child<QPushButton>(dialog_, "Button1"); }
  QCheckBox* complementBox() const { return Child<QCheckBox>(dialog_, "CheckBox1"); }

  QWidget* window_ = nullptr;
  SequenceEditor* input_ = nullptr;
  SequenceEditor* other_ = nullptr;
  SequenceEditor* active_ = nullptr;
  TForm1* dialog_ = nullptr;
  QStringList readouts_;
};

void FindFormTest::init() {
  window_ = new QWidget;
  auto* layout = new QVBoxLayout(window_);
  input_ = new SequenceEditor;
  other_ = new SequenceEditor;
  layout->addWidget(input_);
  layout->addWidget(other_);
  window_->resize(400, 400);
  window_->show();
  QApplication::setActiveWindow(window_);
  QVERIFY(QTest::qWaitForWindowActive(window_));
  active_ = input_;
  dialog_ = new TForm1(window_);
  dialog_->activeEditor = [this] { return active_; };
  readouts_.clear();
  dialog_->updateSelectionReadout = [this](SequenceEditor& editor) {
    // Length, first and last position, counted from 1 with both ends included: selStart 3 with
    // length 2 gives "2 4 5". A caret at 0 gives "0 1 0", its end one below its start.
    readouts_ << QStringLiteral("%1 %2 %3").arg(editor.selLength()).arg(editor.selStart() + 1)
                     .arg(editor.selStart() + editor.selLength());
  };
}

void FindFormTest::cleanup() {
  // The editors and the dialog are children of the window and go with it; their pointers are
  // unusable until init() assigns them again.
  delete window_;
  window_ = nullptr;
}

void FindFormTest::find(const QString& pattern, bool complement) {
  bool patternFieldFocused = false;
  // Queued before exec() because exec() blocks; the lambda runs in the dialog's own event loop,
  // while the locals it takes by reference are still alive.
  QTimer::singleShot(0, dialog_, [&] {
    // A failed check must still close the dialog, or exec() would never return.
    const auto closeAfter = qScopeGuard([&] { dialog_->reject(); });
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
    // Recorded before the typing, which goes to the field whether focused or not and so would not
    // show where the focus starts.
    patternFieldFocused = dialog_->focusWidget() == patternField();
    // The field keeps its text between showings, so the old pattern is wiped first; with an empty
    // `pattern` the field then stays empty.
    patternField()->selectAll();
    QTest::keyClick(patternField(), Qt::Key_Backspace);
    QTest::keyClicks(patternField(), pattern);
    if (complementBox()->isChecked() != complement) complementBox()->setChecked(complement);
    QTest::mouseClick(findButton(), Qt::LeftButton);
  });
  dialog_->exec();
  QVERIFY(patternFieldFocused);
}

void FindFormTest::layout() {
  QCOMPARE(dialog_->windowTitle(), QStringLiteral("Find String"));
  QCOMPARE(dialog_->size(), QSize(309, 116));
  QCOMPARE(patternField()->geometry(), QRect(24, 32, 201, 21));
  QCOMPARE(findButton()->geometry(), QRect(232, 32, 57, 25));
  QCOMPARE(findButton()->text(), QStringLiteral("Find!"));
  QCOMPARE(complementBox()->geometry(), QRect(32, 80, 89, 17));
  QCOMPARE(complementBox()->text(), QStringLiteral("Complement"));
  QVERIFY(!complementBox()->isChecked());
}

void FindFormTest::findSelectsTheFirstMatch_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<bool>("complement");
  QTest::addColumn<bool>("boxEnabled");
  QTest::addColumn<qint64>("findPos");
  QTest::addColumn<QString>("readout");

  // findPos counts from 1: the first T followed by A is the fourth letter of GATTACA, and the two
  // letters found span 4 to 5.
  QTest::newRow("case ignored") << QByteArray("GATTACA") << "ta" << false << true << qint64(4)
                                << "2 4 5";
  QTest::newRow("complement, not reversed") << QByteArray("CCATGAAATAGG") << "TTT" << true
                                            << true << qint64(6) << "3 6 8";
  // TGCAN becomes ACGTN letter by letter, found at 1. Reversed as well it would be NTGCA, which
  // the text does not hold.
  QTest::newRow("complement counts while disabled") << QByteArray("ACGTNACGT") << "TGCAN"
                                                    << true << false << qint64(1) << "5 1 5";
  QTest::newRow("no match: position after the text, selection kept")
      << QByteArray("AC") << "ACGT" << false << true << qint64(3) << "0 1 0";
  QTest::newRow("empty pattern: caret at the start") << QByteArray("ACGT") << "" << false << true
                                                     << qint64(1) << "0 1 0";
}

void FindFormTest::findSelectsTheFirstMatch() {
  QFETCH(QByteArray, text);
  QFETCH(QString, pattern);
  QFETCH(bool, complement);
  QFETCH(bool, boxEnabled);
  QFETCH(qint64, findPos);
  QFETCH(QString, readout);
  input_->setText(text);
  complementBox()->setEnabled(true);
  complementBox()->setChecked(complement);
  complementBox()->setEnabled(boxEnabled);
  find(pattern, complement);
  QVERIFY(!dialog_->isVisible());
  QCOMPARE(dialog_->findState.FindPos, findPos);
  QCOMPARE(dialog_->findState.FindMemo, input_);
  QCOMPARE(dialog_->findState.FindLength, pattern.size());
  QCOMPARE(readouts_, QStringList{readout});
  QCOMPARE(patternField()->text(), pattern);  // kept as typed for the next showing
  QCOMPARE(window_->focusWidget(), input_);  // the focus it gets back when the dialog closes
}

void FindFormTest::enterInThePatternFieldSearchesAndCloses() {
  input_->setText(QByteArray("GATTACA"));
  QTimer::singleShot(0, dialog_, [&] {
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
    QTest::keyClicks(patternField(), "TAC");
    QTest::keyClick(patternField(), Qt::Key_Return);
  });
  dialog_->exec();
  QCOMPARE(input_->selStart(), 3);
  QCOMPARE(input_->selLength(), 3);
  QCOMPARE(readouts_.size(), 1);  // one search, not a second one on a default button
}

void FindFormTest::emptyEditorLeavesThePositionAlone() {
  // Both editors are empty here. The no-match rule of length + 1 would give 1, but 42 stays,
  // though a readout is still written.
  dialog_->findState.FindPos = 42;
  find(QStringLiteral("AC"));
  QCOMPARE(dialog_->findState.FindPos, 42);
  QCOMPARE(readouts_, QStringList{"0 1 0"});
}

void FindFormTest::findNextContinuesWithoutOverlap() {
  input_->setText(QByteArray("AAAA"));
  find(QStringLiteral("AA"));
  QCOMPARE(input_->selStart(), 0);
  dialog_->FindNext();
  // The search resumes behind the first match, at index 2; resuming one letter on would select
  // index 1.
  QCOMPARE(input_->selStart(), 2);
  QCOMPARE(input_->selLength(), 2);
  dialog_->FindNext();
  QCOMPARE(input_->selStart(), 2);  // nothing more: the selection stays
  // Still the second match's place, counted from 1; a failed Find Next does not move it behind the
  // text as a failed Find! does.
  QCOMPARE(dialog_->findState.FindPos, 3);
  QCOMPARE(readouts_.size(), 1);    // Find Next writes no readouts
}

void FindFormTest::findNextStaysInTheEditorOfTheLastFind() {
  input_->setText(QByteArray("ACGTACGT"));
  other_->setText(QByteArray("ACGTACGT"));
  find(QStringLiteral("CG"));
  // Both the callback's answer and the real focus move to other_, so going by either would select
  // there instead of at index 5 of input_.
  active_ = other_;
  other_->setFocus();
  dialog_->FindNext();
  QCOMPARE(input_->selStart(), 5);
  QCOMPARE(other_->selStart(), 0);
  QCOMPARE(other_->selLength(), 0);
  QCOMPARE(window_->focusWidget(), other_);
}

void FindFormTest::findNextWithoutAPatternDoesNothing() {
  input_->setText(QByteArray("ACGT"));
  input_->setSelStart(2);
  dialog_->FindNext();
  QCOMPARE(input_->selStart(), 2);
  find(QString());
  // The empty search put the caret at 0; from 3, a step by Find Next would show. Unlike above, a
  // search has run, with pattern length 0.
  input_->setSelStart(3);
  dialog_->FindNext();
  QCOMPARE(input_->selStart(), 3);
}

void FindFormTest::escapeClosesNothing() {
  bool open = false;
  QTimer::singleShot(0, dialog_, [&] {
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
    QTest::keyClick(patternField(), Qt::Key_Escape);
    // Read before reject(), which closes the dialog whatever Escape did. Only the key may be
    // swallowed: reject() itself has to work, or exec() would not return.
    open = dialog_->isVisible();
    dialog_->reject();
  });
  dialog_->exec();
  QVERIFY(open);
}

QTEST_MAIN(FindFormTest)
#include "findform_test.moc"
