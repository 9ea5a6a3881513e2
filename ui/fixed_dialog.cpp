/*
 * Sets up a fixed-size dialog, calls the subclass's FormShow when shown, and replaces QDialog's
 * Enter and Escape handling.
 */
#include "ui/fixed_dialog.h"

#include <QKeyEvent>
#include <QPushButton>

namespace mirelta {

FixedDialog::FixedDialog(QWidget* parent, const QString& name, const QString& caption,
                         QSize clientSize)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(name);
  setWindowTitle(caption);
  setFixedSize(clientSize);
  QFont dialogFont = font();
  dialogFont.setPixelSize(11);
  setFont(dialogFont);
}

void FixedDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, such as a restore after minimising, and
  // must not reset the fields.
  if (!event->spontaneous()) FormShow();
}

void FixedDialog::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    // QDialog's own handler would reject the dialog on Escape, so the key stops here.
    event->accept();
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace mirelta
