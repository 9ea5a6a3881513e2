// A whole-number field with up and down arrows whose value is its text as typed: it reads any
// text, clamps only when it loses the focus or steps, and refuses keys that cannot belong to a
// number (Qt's QSpinBox clamps and rewrites while the user types). Entered from the keyboard or
// by its window's showing, it selects its whole text, so typing replaces it; a click places the
// caret.
#pragma once

#include <QAbstractSpinBox>

namespace mirelta {

class SpinEdit : public QAbstractSpinBox {
  Q_OBJECT
  Q_PROPERTY(qint64 minValue READ minValue WRITE setMinValue)
  Q_PROPERTY(qint64 maxValue READ maxValue WRITE setMaxValue)
  Q_PROPERTY(qint64 value READ value WRITE setValue)

 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  qint64 minValue() const { return minValue_; }
  /// Sets the bound only; the text stays as it is.
  void setMinValue(qint64 value) { minValue_ = value; }
  qint64 maxValue() const { return maxValue_; }
  void setMaxValue(qint64 value) { maxValue_ = value; }

  /// The text as a whole decimal number with an optional sign; any other text reads as the
  /// minimum.
  qint64 value() const;
  /// Writes the value brought into the range as the text.
  void setValue(qint64 value);

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& position) const override;
  void fixup(QString& input) const override;

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  /// The value within the range; any value when the range is empty (minimum equals maximum).
  qint64 inRange(qint64 value) const;

  qint64 minValue_ = 0;
  qint64 maxValue_ = 0;
  /// Its window has been shown and the field has not had the focus since: the focus that the
  /// window's activation gives it enters the field; a later activation only returns to it.
  bool shownSinceFocus_ = false;
};

}  // namespace mirelta
