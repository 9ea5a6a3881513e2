#include "ui/file_dialog.h"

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

QString ChooseFile(QWidget* parent, FileDialogKind kind, QString& remembered) {
  // A dialog of its own each time: it proposes the remembered name, or none, and opens in the
  // folder last visited.
  QFileDialog dialog(parent);
  const bool save = kind == FileDialogKind::Save;
  dialog.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilter(QCoreApplication::translate("FileDialog", "All Files (*.*)"));
  dialog.setProxyModel(new EveryNameMatches(&dialog));
  if (!remembered.isEmpty()) dialog.selectFile(remembered);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return {};
  remembered = chosen.first();
  return remembered;
}

}  // namespace mirelta
