// File > Open Record...: the records of a file (name, length, description), narrowed by a
// filter as the user types, and a region field that takes "name", "name:start-end" or
// "name:start" (1-based, both ends included, commas allowed). Picking a record writes its name
// into the region field; OK, Enter in the region field or a double-click on a record accepts
// the region once `checkRegion` finds no fault in it, else shows the fault under the field and
// stays open.
#pragma once

#include <QDialog>

#include <functional>

#include "pages/record_list.h"

class QLabel;
class QLineEdit;
class QTableView;
class QDialogButtonBox;

namespace mirelta {

class RecordTable;

class OpenRecordDialog : public QDialog {
  Q_OBJECT

 public:
  /// Returns the fault of a region as the user reads it, or an empty text for none.
  using RegionCheck = std::function<QString(const QString& region)>;

  /// Lists `records` (which outlive the dialog) of the file `fileName`.
  OpenRecordDialog(QWidget* parent, const QString& fileName, RecordList& records,
                   RegionCheck checkRegion);

  /// The region accepted, as typed (blanks at its ends cut).
  QString region() const;

  void accept() override;

 protected:
  /// Up, Down, Page Up and Page Down in the filter move through the list; Enter there accepts.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void filterChanged(const QString& filter);
  void recordPicked();
  void showCount();

  RecordList& records_;
  RegionCheck checkRegion_;
  RecordTable* table_;
  QLineEdit* filter_;
  QTableView* view_;
  QLabel* count_;
  QLineEdit* region_;
  QLabel* problem_;
  QDialogButtonBox* buttons_;
};

}  // namespace mirelta
