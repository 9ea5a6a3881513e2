// The error box: a failed operation's message with an error icon and an OK button.
#pragma once

#include <QString>

class QWidget;

namespace mirelta {

/// The box's title: the program's file name up to its first ".", its first letter in upper
/// case and every letter after it in lower case.
QString ErrorBoxTitle();

/// The message as shown: a full stop is added when its last character sorts after ".".
QString ErrorBoxText(const QString& message);

/// Shows the box modally over `parent` (or the active window) until the user closes it.
void ShowErrorBox(QWidget* parent, const QString& message);

}  // namespace mirelta
