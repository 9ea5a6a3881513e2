// The standard open and save dialogs of the File menu.
#pragma once

#include <QString>

class QWidget;

namespace mirelta {

enum class FileDialogKind { Open, Save };

/// Shows the open or save dialog modally over `parent`, proposing `remembered` (nothing when
/// it is empty). Returns the chosen name, which `remembered` keeps, or an empty name when the
/// user cancels. The single filter "All Files (*.*)" lists every file, names without a dot
/// too; the save dialog replaces an existing file without asking.
QString ChooseFile(QWidget* parent, FileDialogKind kind, QString& remembered);

}  // namespace mirelta
