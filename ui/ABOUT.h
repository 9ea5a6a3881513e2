// The About box: the program's icon, name and version, and an OK button.
#pragma once

#include <QDialog>

namespace mirelta {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  void setVisible(bool visible) override;

 private:
  bool placed_ = false;
};

}  // namespace mirelta
