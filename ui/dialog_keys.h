// Keys of the dialogs that have neither a default nor a cancel button.
#pragma once

class QDialog;
class QKeyEvent;

namespace mirelta {

/// Enter presses the focused button only, and Escape closes nothing. True when the key was
/// taken.
bool HandleDialogKey(QDialog& dialog, QKeyEvent& event);

}  // namespace mirelta
