/*
 * Keeps a whole number purely as the text of the line edit: there is no stored number, so each
 * reader parses the text again. Typing passes through the key filter and is not clamped; steps,
 * setValue and an out-of-range value at loss of focus write a clamped number back. Focus handling
 * decides whether the whole text gets selected, using a flag that the show event sets and the next
 * focus clears.
 */
#include "controls/spin_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace mirelta {

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
  lineEdit()->setText(QStringLiteral("0"));
}

qint64 SpinEdit::value() const {
  const QString text = lineEdit()->text();
  // Digits after an optional sign, and nothing else: "12", "+12", "-12".
  const bool signed_ = !text.isEmpty() && (text.front() == u'+' || text.front() == u'-');
  const QStringView digits = QStringView(text).mid(signed_ ? 1 : 0);
  if (digits.isEmpty() ||
      !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
    return minValue_;
  }
  bool ok = false;
  // Digits alone can still overflow: 9223372036854775808 fails here and reads as the minimum.
  const qint64 number = text.toLongLong(&ok);
  return ok ? number : minValue_;
}

qint64 SpinEdit::inRange(qint64 value) const {
  if (minValue_ == maxValue_) return value;
  // The bounds are set one at a time and may be crossed, while std::clamp needs them ordered: with
  // minimum 20 and maximum 10, 5 becomes 10.
  return std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

void SpinEdit::setValue(qint64 value) {
  lineEdit()->setText(QString::number(inRange(value)));
}

void SpinEdit::stepBy(int steps) {
  const qint64 current = value();
  // Tests for overflow before adding, as signed overflow is undefined. Unreadable text steps from
  // the minimum: in 1 to 10, "1-2" steps up to 2.
  const qint64 stepped =
      steps > 0 && current > std::numeric_limits<qint64>::max() - steps   ? current
      : steps < 0 && current < std::numeric_limits<qint64>::min() - steps ? current
                                                                          : current + steps;
  setValue(stepped);
  lineEdit()->selectAll();
}

QValidator::State SpinEdit::validate(QString&, int&) const {
  // Every text stands; the keys that may change it are filtered as they are typed.
  return QValidator::Acceptable;
}

void SpinEdit::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  return StepUpEnabled | StepDownEnabled;
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Accepting the event keeps Return from reaching the parent, where a dialog could press its
  // default button.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    QApplication::beep();
    event->accept();
    return;
  }
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    stepBy(key == Qt::Key_Up ? 1 : -1);
    event->accept();
    return;
  }
  if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
    event->ignore();  // steps by 1 only, with the arrows and the Up and Down keys
    return;
  }
  const QString typed = event->text();
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (!typed.isEmpty() && !command) {
    const QChar separator = locale().decimalPoint().front();
    const bool allowed = std::all_of(typed.begin(), typed.end(), [&](QChar c) {
      // Control characters pass because Backspace and similar keys carry them as their text.
      return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == separator || c.category() == QChar::Other_Control;
    });
    if (!allowed) {
      QApplication::beep();
      event->accept();
      return;
    }
  }
  QAbstractSpinBox::keyPressEvent(event);
}

// Ignored, so a scroll area around the field scrolls and the number stays.
void SpinEdit::wheelEvent(QWheelEvent* event) { event->ignore(); }

void SpinEdit::focusInEvent(QFocusEvent* event) {
  QAbstractSpinBox::focusInEvent(event);
  const bool entered = [&] {
    switch (event->reason()) {
      case Qt::TabFocusReason:
      case Qt::BacktabFocusReason:
      case Qt::ShortcutFocusReason:
      case Qt::OtherFocusReason:
        return true;
      case Qt::ActiveWindowFocusReason:
        return shownSinceFocus_;
      default:  // a click places the caret; a closed menu or popup leaves the text as it was
        return false;
    }
  }();
  // Cleared only after the switch has read it, whatever the reason for the focus.
  shownSinceFocus_ = false;
  if (entered) lineEdit()->selectAll();
}

void SpinEdit::showEvent(QShowEvent* event) {
  QAbstractSpinBox::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring a minimized window, and don't
  // count.
  if (!event->spontaneous()) shownSinceFocus_ = true;
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  const qint64 current = value();
  // In 1 to 10, "50" becomes "10", but "1-2" already reads as 1 and stays as typed. This precedes
  // the base call, which emits editingFinished.
  if (inRange(current) != current) setValue(current);
  QAbstractSpinBox::focusOutEvent(event);
}

}  // namespace mirelta
