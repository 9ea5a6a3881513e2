// The program's start-up: the windows, created hidden, and the run until the main window closes.
#pragma once

#include <QByteArrayList>
#include <QStringList>

#include <memory>

namespace mirelta {

class TSDIAppForm;

/// Creates the windows hidden: first the main window, whose FormCreate sizes it, runs New and
/// loads the first of `arguments` (the command line after the program's name) cleaned into
/// the Input editor, showing the error box when that file cannot be opened; then the About box.
std::unique_ptr<TSDIAppForm> CreateWindows(const QStringList& arguments);
/// CreateWindows with the command line as the system passed it: the file name is used byte
/// for byte, so a name that is not valid UTF-8 still opens its file.
std::unique_ptr<TSDIAppForm> CreateWindowsFromBytes(const QByteArrayList& arguments);

/// The whole program: the application object, the windows, then the event loop, which shows
/// the main window and runs until it closes. Returns the exit code.
int RunMirelta(int argc, char* argv[]);

}  // namespace mirelta
