// The error box: a failed operation's message with an error icon and an OK button.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace mirelta {

/// The box's title: the program's file name up to its first ".", its first letter as it is and
/// every letter after it in lower case.
QString ErrorBoxTitle();
/// The same for a program file named `fileName`.
QString ErrorBoxTitleFor(const QString& fileName);

/// The message as shown: a full stop is added when its last character sorts after ".".
QString ErrorBoxText(const QString& message);

/// Shows the box modally over `parent` (or the active window) until the user closes it.
void ShowErrorBox(QWidget* parent, const QString& message);

/// Runs `operation` as an event's entry point: when an editor operation in it fails
/// (EditorError), the rest is skipped and the error box shows the message over `parent` (or
/// the active window); work the user cancelled (WorkCancelled) skips the rest silently.
/// Returns whether it ran to its end.
bool RunReportingErrors(QWidget* parent, const std::function<void()>& operation);

}  // namespace mirelta
