// The spin field read and driven as a user does: typed keys, Up and Down, the arrow buttons,
// entering and leaving the field.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "controls/spin_edit.h"

using mirelta::SpinEdit;

// Qt Test runs init before and cleanup after each test function and each of its data rows, so
// every case gets a new window with the spin field above an Ok button and the focus in the field.
// A case sets the range, fills the field by typed keys or straight through its inner line edit,
// sends a key or a click, and compares the text, the value or the focus. The button gives the
// focus another place to go. Each _data function fills the rows that the function it is named
// after fetches by column name.
class SpinEditTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void valueReadsTheText_data();
  void valueReadsTheText();
  void refusedKeysChangeNothing_data();
  void refusedKeysChangeNothing();
  void typingChecksNothingLeavingClamps_data();
  void typingChecksNothingLeavingClamps();
  void upAndDownStepAndClamp_data();
  void upAndDownStepAndClamp();
  void arrowButtonsStep();
  void settingTheMaximumChecksNothing();
  void enterPressesNoDefaultButton();
  void typingReplacesTheTextOfAFieldEnteredFromTheKeyboard_data();
  void typingReplacesTheTextOfAFieldEnteredFromTheKeyboard();

 private:
  // Replaces the whole text through key events: selects all, removes it with Backspace, then
  // types. With an empty text no key follows the Backspace, so the field is left empty.
  void typeInto(const QString& text);
  // Looks up the line edit inside the spin field. Keys go to spin_, while the text is read here,
  // because value() turns a text that is no number into the minimum.
  QLineEdit* line() const { return spin_->findChild<QLineEdit*>(); }

  // Owns the other two widgets: adding them to its layout makes them its children.
  QWidget* window_ = nullptr;
  SpinEdit* spin_ = nullptr;
  QPushButton* button_ = nullptr;
};

void SpinEditTest::init() {
  window_ = new QWidget;
  auto* layout = new QVBoxLayout(window_);
  spin_ = new SpinEdit;
  button_ = new QPushButton(QStringLiteral("Ok"));
  layout->addWidget(spin_);
  layout->addWidget(button_);
  window_->show();
  // Focus and key handling depend on an active window, and activation may arrive late, so the wait
  // has to come before a case relies on hasFocus.
  QApplication::setActiveWindow(window_);
  QVERIFY(QTest::qWaitForWindowActive(window_));
  spin_->setFocus();
}

void SpinEditTest::cleanup() {
  // Takes the spin field and the button with it, so spin_ and button_ must not be used again until
  // init has set them.
  delete window_;
  window_ = nullptr;
}

void SpinEditTest::typeInto(const QString& text) {
  line()->selectAll();
  QTest::keyClick(spin_, Qt::Key_Backspace);
  QTest::keyClicks(spin_, text);
}

void SpinEditTest::valueReadsTheText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<qint64>("minimum");
  QTest::addColumn<qint64>("expected");

  QTest::newRow("digits") << "250" << qint64(0) << qint64(250);
  QTest::newRow("plus sign") << "+7" << qint64(0) << qint64(7);
  QTest::newRow("minus sign") << "-3" << qint64(0) << qint64(-3);
  // Above 2,147,483,647, the largest signed 32-bit number, so a value passing through an int would
  // not come out whole.
  QTest::newRow("beyond 32 bits") << "3000000000" << qint64(0) << qint64(3'000'000'000);
  // A minimum of 5 tells the fallback to the minimum apart from a plain zero.
  QTest::newRow("empty reads the minimum") << "" << qint64(5) << qint64(5);
  QTest::newRow("a sign alone reads the minimum") << "-" << qint64(5) << qint64(5);
  QTest::newRow("a decimal point reads the minimum") << "1.5" << qint64(2) << qint64(2);
  QTest::newRow("two signs read the minimum") << "+-1" << qint64(0) << qint64(0);
}

void SpinEditTest::valueReadsTheText() {
  QFETCH(QString, text);
  QFETCH(qint64, minimum);
  QFETCH(qint64, expected);
  // Equal limits mean no range, so -3 is read as -3 although the minimum is 0.
  spin_->setMinValue(minimum);
  spin_->setMaxValue(minimum);
  typeInto(text);
  QCOMPARE(line()->text(), text);
  QCOMPARE(spin_->value(), expected);
}

void SpinEditTest::refusedKeysChangeNothing_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("letter") << "a";
  QTest::newRow("blank") << " ";
  QTest::newRow("comma") << ",";
}

void SpinEditTest::refusedKeysChangeNothing() {
  QFETCH(QString, typed);
  typeInto(QStringLiteral("12"));
  QTest::keyClicks(spin_, typed);
  QCOMPARE(line()->text(), QStringLiteral("12"));
}

void SpinEditTest::typingChecksNothingLeavingClamps_data() {
  QTest::addColumn<qint64>("maximum");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("afterLeaving");

  QTest::newRow("above the maximum") << qint64(100) << "250" << "100";
  // The minimum is not set in this test; the row relies on a new field starting with 0.
  QTest::newRow("below the minimum") << qint64(100) << "-4" << "0";
  QTest::newRow("within the range") << qint64(100) << "42" << "42";
  // The maximum of 0 equals the untouched minimum, which switches the range off, so 12 stays.
  QTest::newRow("no range when maximum equals minimum") << qint64(0) << "12" << "12";
  QTest::newRow("not a number stays as typed") << qint64(100) << "1.5" << "1.5";
}

void SpinEditTest::typingChecksNothingLeavingClamps() {
  QFETCH(qint64, maximum);
  QFETCH(QString, typed);
  QFETCH(QString, afterLeaving);
  spin_->setMaxValue(maximum);
  typeInto(typed);
  // Compared before Tab as well, so that a clamp while typing is not mistaken for the one on
  // leaving.
  QCOMPARE(line()->text(), typed);
  QTest::keyClick(spin_, Qt::Key_Tab);
  QVERIFY(button_->hasFocus());
  QCOMPARE(line()->text(), afterLeaving);
}

void SpinEditTest::upAndDownStepAndClamp_data() {
  QTest::addColumn<qint64>("maximum");
  QTest::addColumn<QString>("start");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("expected");

  QTest::newRow("up") << qint64(10) << "4" << int(Qt::Key_Up) << "5";
  QTest::newRow("down") << qint64(10) << "4" << int(Qt::Key_Down) << "3";
  QTest::newRow("up at the maximum") << qint64(10) << "10" << int(Qt::Key_Up) << "10";
  QTest::newRow("down at the minimum") << qint64(10) << "0" << int(Qt::Key_Down) << "0";
  // The step comes before the clamp: 250 + 1 = 251, which is cut to 10.
  QTest::newRow("up from far above") << qint64(10) << "250" << int(Qt::Key_Up) << "10";
  QTest::newRow("down without a range") << qint64(0) << "0" << int(Qt::Key_Down) << "-1";
  // A text that is no number counts as the minimum, here 0, and one step up gives 1.
  QTest::newRow("up from no number") << qint64(10) << "x" << int(Qt::Key_Up) << "1";
}

void SpinEditTest::upAndDownStepAndClamp() {
  QFETCH(qint64, maximum);
  QFETCH(QString, start);
  QFETCH(int, key);
  QFETCH(QString, expected);
  spin_->setMaxValue(maximum);
  // Set directly, because a letter such as x is refused when it is typed.
  line()->setText(start);
  QTest::keyClick(spin_, static_cast<Qt::Key>(key));
  QCOMPARE(line()->text(), expected);
}

void SpinEditTest::arrowButtonsStep() {
  spin_->setMaxValue(10);
  line()->setText(QStringLiteral("3"));
  // Where the arrows lie depends on the style in use, so the style is asked for their rectangles.
  // initFrom fills in only what all widgets share; the spin box fields are set by hand.
  QStyleOptionSpinBox option;
  option.initFrom(spin_);
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
  option.buttonSymbols = spin_->buttonSymbols();
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  const QRect up = spin_->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin_);
  const QRect down = spin_->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, spin_);
  QTest::mouseClick(spin_, Qt::LeftButton, {}, up.center());
  QCOMPARE(line()->text(), QStringLiteral("4"));
  QTest::mouseClick(spin_, Qt::LeftButton, {}, down.center());
  QTest::mouseClick(spin_, Qt::LeftButton, {}, down.center());
  QCOMPARE(line()->text(), QStringLiteral("2"));
}

void SpinEditTest::settingTheMaximumChecksNothing() {
  spin_->setMaxValue(500);
  typeInto(QStringLiteral("400"));
  spin_->setMaxValue(100);
  // 400 is above the new maximum of 100 but stays, since the clamp waits until the field is left.
  QCOMPARE(spin_->value(), 400);
  QCOMPARE(line()->text(), QStringLiteral("400"));
}

void SpinEditTest::enterPressesNoDefaultButton() {
  button_->setDefault(true);
  int clicks = 0;
  connect(button_, &QPushButton::clicked, this, [&] { ++clicks; });
  typeInto(QStringLiteral("7"));
  QTest::keyClick(spin_, Qt::Key_Return);
  QCOMPARE(clicks, 0);
  QCOMPARE(line()->text(), QStringLiteral("7"));
  QVERIFY(spin_->hasFocus());
}

// The ways into the field. After the first three the whole text is selected, so a typed 3 replaces
// 57; after the last two the caret stands between the digits and the result is 537.
enum class Entry { Tab, ShiftTab, WindowShownAgain, Click, WindowActiveAgain };
Q_DECLARE_METATYPE(Entry)

void SpinEditTest::typingReplacesTheTextOfAFieldEnteredFromTheKeyboard_data() {
  QTest::addColumn<Entry>("entry");
  QTest::addColumn<QString>("typed");  // into "57", left with the caret between 5 and 7

  QTest::newRow("Tab") << Entry::Tab << "3";
  QTest::newRow("Shift+Tab") << Entry::ShiftTab << "3";
  QTest::newRow("its window shown again") << Entry::WindowShownAgain << "3";
  QTest::newRow("a click between 5 and 7 places the caret there") << Entry::Click << "537";
  QTest::newRow("coming back from another window keeps the caret")
      << Entry::WindowActiveAgain << "537";
}

void SpinEditTest::typingReplacesTheTextOfAFieldEnteredFromTheKeyboard() {
  QFETCH(Entry, entry);
  QFETCH(QString, typed);
  typeInto(QStringLiteral("57"));
  line()->setCursorPosition(1);
  // Taken while the caret is still at 1, in the line edit's own coordinates, which the click below
  // uses.
  const QPoint between = line()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  switch (entry) {
    case Entry::Tab:
      button_->setFocus();
      // Only two widgets here take the focus, so Tab from the button, the last one, wraps round to
      // the field.
      QTest::keyClick(button_, Qt::Key_Tab);
      break;
    case Entry::ShiftTab:
      button_->setFocus();
      QTest::keyClick(button_, Qt::Key_Backtab, Qt::ShiftModifier);
      break;
    case Entry::WindowShownAgain:
      window_->hide();
      window_->show();
      QApplication::setActiveWindow(window_);
      QVERIFY(QTest::qWaitForWindowActive(window_));
      break;
    case Entry::Click:
      button_->setFocus();
      QTest::mouseClick(line(), Qt::LeftButton, {}, between);
      break;
    // The braces keep the other window alive until the first one is active again.
    case Entry::WindowActiveAgain: {
      QWidget other;
      other.show();
      QApplication::setActiveWindow(&other);
      QVERIFY(QTest::qWaitForWindowActive(&other));
      // Without this loss of focus, the check after the switch would hold even if nothing had been
      // left.
      QVERIFY(!spin_->hasFocus());
      QApplication::setActiveWindow(window_);
      QVERIFY(QTest::qWaitForWindowActive(window_));
      break;
    }
  }
  QVERIFY(spin_->hasFocus());
  QTest::keyClicks(spin_, QStringLiteral("3"));
  QCOMPARE(line()->text(), typed);
}

// Supplies main with a QApplication, which must exist before any widget is made.
QTEST_MAIN(SpinEditTest)
#include "spin_edit_test.moc"
