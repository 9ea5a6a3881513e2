// The Select dialog on its own: layout, maxima set at each showing, values kept between
// showings, the fields as the keyboard and the mouse enter them, and the keys and buttons that
// close it or not.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "controls/spin_edit.h"
#include "tests/ui_test_support.h"
#include "ui/Unit2.h"

using mirelta::SpinEdit;
using mirelta::TForm2;
using mirelta::test::Child;
using mirelta::test::TypeInto;

// Drives a TForm2 through synthetic keys and clicks and checks its controls, its values and its
// result code. Qt Test runs init and cleanup around each test and each data row, so every run
// starts with a new dialog. Most tests set length_, which the dialog asks for through a callback,
// then hand runModal a lambda that acts while the dialog is up, and compare the outcome inside the
// lambda or after it returns.
class Unit2Test : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void layout();
  void showingSetsTheMaximaAndKeepsTheValues();
  void okClickBringsTheFocusedFieldIntoRange();
  void typingReplacesAFieldEnteredFromTheKeyboard_data();
  void typingReplacesAFieldEnteredFromTheKeyboard();
  void aClickPlacesTheCaret();
  void keysThatCloseNothing_data();
  void keysThatCloseNothing();
  void enterOnAFocusedButtonPressesIt();
  void closeBoxCancels();

 private:
  /// Shows the dialog modally and runs `act` inside it; returns the dialog's result.
  int runModal(const std::function<void()>& act);
  // The controls are looked up by object name on each call, since dialog_ points to a different
  // object in every test.
  SpinEdit* fromField() const { return Child<SpinEdit>(dialog_, "SpinEdit1"); }
  SpinEdit* toField() const { return Child<SpinEdit>(dialog_, "SpinEdit2"); }
  QPushButton* okButton() const { return Child<QPushButton>(dialog_, "Button1"); }
  QPushButton* cancelButton() const { return Child<QPushButton>(dialog_, "Button2"); }

  TForm2* dialog_ = nullptr;
  // Neither init nor cleanup resets this, so a test that depends on a length sets it before the
  // dialog shows.
  qint64 length_ = 0;
};

void Unit2Test::init() {
  dialog_ = new TForm2;
  // The lambda reads length_ when it is called, not now, so a test can change the length between
  // two showings of the same dialog.
  dialog_->activeTextLength = [this] { return length_; };
}

// Runs even when a failed check has left the test early, so the dialog is still freed.
void Unit2Test::cleanup() {
  delete dialog_;
  dialog_ = nullptr;
}

// A failed QCOMPARE or QVERIFY inside `act` returns from `act` alone: the failure is recorded, but
// the calling test carries on after runModal.
int Unit2Test::runModal(const std::function<void()>& act) {
  return mirelta::test::RunModal(dialog_, act);
}

void Unit2Test::layout() {
  QCOMPARE(dialog_->windowTitle(), QStringLiteral("Select"));
  QCOMPARE(dialog_->size(), QSize(284, 138));
  struct Expected {
    const char* name;
    QRect geometry;
    QString text;
  };
  // The text stands for a label's text, a button's caption or the content of a field's inner line
  // edit, depending on the control's type.
  const Expected controls[] = {
      {"Label1", QRect(32, 24, 26, 13), "From:"},  {"Label2", QRect(160, 24, 16, 13), "To:"},
      {"SpinEdit1", QRect(32, 40, 89, 22), "0"},   {"SpinEdit2", QRect(160, 40, 89, 22), "0"},
      {"Button1", QRect(40, 88, 75, 25), "Ok"},    {"Button2", QRect(168, 88, 75, 25), "Cancel"},
  };
  for (const Expected& control : controls) {
    auto* widget = dialog_->findChild<QWidget*>(QString::fromLatin1(control.name));
    QVERIFY2(widget, control.name);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      QCOMPARE(label->text(), control.text);
      // Wider where the font needs it, so that the text shows whole.
      QCOMPARE(label->pos(), control.geometry.topLeft());
      QCOMPARE(label->height(), control.geometry.height());
      QVERIFY(label->width() >= control.geometry.width());
      QVERIFY(label->width() >= label->sizeHint().width());
    } else {
      QCOMPARE(widget->geometry(), control.geometry);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) QCOMPARE(button->text(), control.text);
    if (auto* field = qobject_cast<SpinEdit*>(widget)) {
      QCOMPARE(field->findChild<QLineEdit*>()->text(), control.text);
      // The dialog has not been shown here, so the maximum is still 0 and not a text length.
      QCOMPARE(field->minValue(), 0);
      QCOMPARE(field->maxValue(), 0);
    }
  }
}

void Unit2Test::showingSetsTheMaximaAndKeepsTheValues() {
  length_ = 20;
  int result = runModal([&] {
    QCOMPARE(fromField()->maxValue(), 20);
    QCOMPARE(toField()->maxValue(), 20);
    TypeInto(fromField(), QStringLiteral("7"));
    TypeInto(toField(), QStringLiteral("9"));
    // Cancel does not undo the typing: the next showing still finds 7 and 9.
    QTest::mouseClick(cancelButton(), Qt::LeftButton);
  });
  // QCOMPARE needs both sides to have the same type, hence the cast of the enum to int.
  QCOMPARE(result, int(QDialog::Rejected));
  length_ = 5;  // a shorter text at the next showing: the values stay above the maximum
  result = runModal([&] {
    QCOMPARE(fromField()->maxValue(), 5);
    QCOMPARE(dialog_->From(), 7);
    QCOMPARE(dialog_->To(), 9);
  });
}

void Unit2Test::okClickBringsTheFocusedFieldIntoRange() {
  length_ = 100;
  const int result = runModal([&] {
    TypeInto(fromField(), QStringLiteral("250"));
    TypeInto(toField(), QStringLiteral("250"));
    QTest::mouseClick(okButton(), Qt::LeftButton);
  });
  QCOMPARE(result, int(QDialog::Accepted));
  QCOMPARE(dialog_->From(), 100);  // brought into range when it lost the focus
  QCOMPARE(dialog_->To(), 100);    // brought into range when Ok took the focus
}

void Unit2Test::typingReplacesAFieldEnteredFromTheKeyboard_data() {
  QTest::addColumn<bool>("shownBefore");  // with From 57 and To 9, closed from From
  QTest::addColumn<QList<int>>("keys");   // pressed once the dialog shows
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("fromAfter");
  QTest::addColumn<QString>("toAfter");

  QTest::newRow("first showing") << false << QList<int>{} << "SpinEdit1" << "3" << "0";
  QTest::newRow("shown again with the focus kept in From")
      << true << QList<int>{} << "SpinEdit1" << "3" << "9";
  QTest::newRow("Tab to To") << true << QList<int>{Qt::Key_Tab} << "SpinEdit2" << "57" << "3";
  // From From, the keys go to To, on to Ok and back to To, so the typed 3 replaces the 9 and From
  // keeps its 57.
  QTest::newRow("Shift+Tab from Ok to To")
      << true << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab} << "SpinEdit2" << "57"
      << "3";
  QTest::newRow("Shift+Tab from To back to From")
      << true << QList<int>{Qt::Key_Tab, Qt::Key_Backtab} << "SpinEdit1" << "3" << "9";
}

void Unit2Test::typingReplacesAFieldEnteredFromTheKeyboard() {
  QFETCH(bool, shownBefore);
  QFETCH(QList<int>, keys);
  QFETCH(QString, field);
  QFETCH(QString, fromAfter);
  QFETCH(QString, toAfter);
  length_ = 100;
  if (shownBefore) {
    runModal([&] {
      // To is filled first so that From holds the focus when the dialog closes; the rows for a
      // second showing start from there.
      TypeInto(toField(), QStringLiteral("9"));
      TypeInto(fromField(), QStringLiteral("57"));
      dialog_->close();  // the close box, which leaves the focus where it was
    });
  }
  runModal([&] {
    // The focus widget is asked for again at each key because Tab and Shift+Tab move it.
    for (int key : keys) QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), field);
    // One digit tells replacing from inserting: over a selected 57 it leaves 3, while a bare caret
    // would give 357, 537 or 573.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QCOMPARE(fromField()->text(), fromAfter);
    QCOMPARE(toField()->text(), toAfter);
  });
}

void Unit2Test::aClickPlacesTheCaret() {
  length_ = 100;
  runModal([&] {
    TypeInto(toField(), QStringLiteral("57"));
    auto* line = toField()->findChild<QLineEdit*>();
    // The caret is put after the 5 only to learn where that spot is on screen.
    line->setCursorPosition(1);
    const QPoint between = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    // The caret goes back to the end and the focus to From, so the click itself has to do the
    // work: a caret left at the end would give 573, and a selected field 3.
    line->end(false);
    fromField()->setFocus();
    QTest::mouseClick(line, Qt::LeftButton, {}, between);  // between the 5 and the 7
    QVERIFY(toField()->hasFocus());
    QVERIFY(!line->hasSelectedText());
    QTest::keyClicks(line, QStringLiteral("3"));
    QCOMPARE(toField()->text(), QStringLiteral("537"));
  });
}

void Unit2Test::keysThatCloseNothing_data() {
  QTest::addColumn<int>("key");
  // The column is declared as int, and the value streamed in and the type in QFETCH must match it.
  QTest::newRow("escape") << int(Qt::Key_Escape);
  QTest::newRow("enter in a field") << int(Qt::Key_Return);
}

void Unit2Test::keysThatCloseNothing() {
  QFETCH(int, key);
  bool stillOpen = false;
  runModal([&] {
    fromField()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    // Read while `act` runs, because the dialog is no longer up once runModal has returned.
    stillOpen = dialog_->isVisible();
  });
  QVERIFY(stillOpen);
}

void Unit2Test::enterOnAFocusedButtonPressesIt() {
  const int result = runModal([&] {
    cancelButton()->setFocus();
    QTest::keyClick(cancelButton(), Qt::Key_Return);
  });
  QCOMPARE(result, int(QDialog::Rejected));
  // The same dialog is shown again after a rejection, so this also checks that the earlier result
  // does not stick.
  const int accepted = runModal([&] {
    okButton()->setFocus();
    QTest::keyClick(okButton(), Qt::Key_Return);
  });
  QCOMPARE(accepted, int(QDialog::Accepted));
}

void Unit2Test::closeBoxCancels() {
  // QDialog treats closing a visible dialog as a rejection.
  const int result = runModal([&] { dialog_->close(); });
  QCOMPARE(result, int(QDialog::Rejected));
}

// The macro supplies a main that creates the QApplication the widgets need; the moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(Unit2Test)
#include "unit2_test.moc"
