/*
 * Handles Escape and Enter for a dialog, clicking the button that has focus, and reports whether
 * the key was consumed.
 */
#include "ui/dialog_keys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace mirelta {

bool HandleDialogKey(QDialog& dialog, QKeyEvent& event) {
  const int key = event.key();
  if (key == Qt::Key_Escape) return true;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (auto* button = qobject_cast<QPushButton*>(dialog.focusWidget())) button->click();
    return true;
  }
  return false;
}

}  // namespace mirelta
