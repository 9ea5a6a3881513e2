// The Open Record dialog's table: the records of a RecordList that its filter lets through,
// one row each (name, length, description), for a view that asks only for the rows it shows.
#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "pages/record_list.h"

namespace mirelta {

class RecordTable : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kName, kLength, kDescription, kColumns };

  /// Shows every record of `records`, which outlives the table.
  RecordTable(RecordList& records, QObject* parent = nullptr);

  /// Shows the records whose name or description holds `filter` (RecordList::Filter).
  void setFilter(const QString& filter);
  /// The record on `row`.
  RecordList::Index recordAt(int row) const { return (*shown_)[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  RecordList& records_;
  const std::vector<RecordList::Index>* shown_;
};

}  // namespace mirelta
