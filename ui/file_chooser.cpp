#include "ui/file_chooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace mirelta {
namespace {

/// The dialog's view of a folder in which the filter "*.*" matches every name, also one
/// without a dot, as it does where these dialogs come from. The dialog's model keeps the names
/// the pattern does not match, disabled, and this view enables them.
class EveryNameMatches : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  void setSourceModel(QAbstractItemModel* source) override {
    if (auto* files = qobject_cast<QFileSystemModel*>(source)) files->setNameFilterDisables(true);
    QIdentityProxyModel::setSourceModel(source);
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    const Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsEnabled : flags;
  }
};

}  // namespace

QString FileChooser::choose() {
  QFileDialog* shown = dialog();
  if (!remembered_.isEmpty()) shown->selectFile(remembered_);
  if (shown->exec() != QDialog::Accepted || shown->selectedFiles().isEmpty()) {
    // A name typed and then cancelled is not proposed next time.
    if (remembered_.isEmpty()) drop();
    return {};
  }
  remembered_ = shown->selectedFiles().first();
  return remembered_;
}

void FileChooser::forget() {
  remembered_.clear();
  drop();
}

void FileChooser::drop() {
  // Deleting a file dialog waits for its folder reader: not while a command runs.
  if (dialog_) dialog_->deleteLater();
  dialog_ = nullptr;
}

QFileDialog* FileChooser::dialog() {
  if (dialog_) return dialog_;
  const bool save = kind_ == FileDialogKind::Save;
  dialog_ = new QFileDialog(parent_);
  dialog_->setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
  dialog_->setOption(QFileDialog::DontUseNativeDialog);
  dialog_->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog_->setFileMode(QFileDialog::AnyFile);
  if (save) dialog_->setOption(QFileDialog::DontConfirmOverwrite);
  dialog_->setNameFilter(QCoreApplication::translate("FileChooser", "All Files (*.*)"));
  dialog_->setProxyModel(new EveryNameMatches(dialog_));
  return dialog_;
}

}  // namespace mirelta
