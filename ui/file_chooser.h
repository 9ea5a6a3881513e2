// The standard open and save dialogs of the File menu.
#pragma once

#include <QPointer>
#include <QString>

class QFileDialog;
class QWidget;

namespace mirelta {

enum class FileDialogKind { Open, Save };

/// One of the two file dialogs: it keeps the name last chosen in it and proposes it the next
/// time it opens. Its single filter "All Files (*.*)" lists every file, names without a dot
/// too; the save dialog replaces an existing file without asking.
class FileChooser {
 public:
  FileChooser(QWidget* parent, FileDialogKind kind) : parent_(parent), kind_(kind) {}

  /// Shows the dialog modally over the parent. Returns the chosen name, or an empty name when
  /// the user cancels.
  QString choose();
  /// The next opening proposes no name.
  void forget();

 private:
  QFileDialog* dialog();
  /// The dialog goes once the event loop runs again; the next opening makes a new one, which
  /// proposes no name and opens in the folder last visited.
  void drop();

  QWidget* parent_;
  FileDialogKind kind_;
  QPointer<QFileDialog> dialog_;  // a child of the parent, made at the first opening
  QString remembered_;
};

}  // namespace mirelta
