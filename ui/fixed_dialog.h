// What the Find String and Select dialogs share: a fixed-size dialog with the system menu only,
// in the dialogs' font, whose show handler runs at every showing, and which has neither a
// default nor a cancel button.
#pragma once

#include <QDialog>

namespace mirelta {

class FixedDialog : public QDialog {
  Q_OBJECT

 public:
  /// `name` is the object name, `caption` the title, `clientSize` the fixed size.
  FixedDialog(QWidget* parent, const QString& name, const QString& caption, QSize clientSize);

 protected:
  /// Runs each time the program shows the dialog.
  virtual void FormShow() = 0;
  void showEvent(QShowEvent* event) override;
  /// Enter presses the focused button only, and Escape closes nothing.
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace mirelta
