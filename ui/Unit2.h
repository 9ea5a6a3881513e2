// The Select dialog: From and To positions for Sel From... To... of the main window.
#pragma once

#include <functional>

#include "ui/fixed_dialog.h"

class QLabel;
class QPushButton;

namespace mirelta {

class SpinEdit;

class TForm2 : public FixedDialog {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);

  /// The length of the text of the main window's active editor, read each time the dialog
  /// shows; the main window sets it.
  std::function<qint64()> activeTextLength;

  /// The numbers in the From and To fields, as the fields read their text.
  qint64 From() const;
  qint64 To() const;

 protected:
  /// Both fields' maximum becomes the active editor's text length; their values stay.
  void FormShow() override;

 private:
  QLabel* Label1;
  QLabel* Label2;
  SpinEdit* SpinEdit1;
  SpinEdit* SpinEdit2;
  QPushButton* Button1;
  QPushButton* Button2;
};

}  // namespace mirelta
