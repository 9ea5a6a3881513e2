/*
 * Presents a filtered RecordList as a read-only Qt table. The table copies no records: shown_
 * points at the list of record indexes that RecordList::Filter returned, and data() goes from row
 * to record index to text on request.
 */
#include "ui/record_table.h"

#include "pages/record_origin.h"

namespace mirelta {

namespace {

QString FromBytes(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// An empty filter gives the initial list.
RecordTable::RecordTable(RecordList& records, QObject* parent)
    : QAbstractTableModel(parent), records_(records), shown_(&records.Filter({})) {}

void RecordTable::setFilter(const QString& filter) {
  const QByteArray bytes = filter.toUtf8();
  // The row count and the record behind a row change together, so the switch happens inside a
  // model reset, which makes views drop their old indexes.
  beginResetModel();
  shown_ = &records_.Filter(std::string_view(bytes.constData(), bytes.size()));
  endResetModel();
}

int RecordTable::rowCount(const QModelIndex& parent) const {
  // Rows have no children; a flat table must answer 0 for a valid parent.
  return parent.isValid() ? 0 : static_cast<int>(shown_->size());
}

int RecordTable::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant RecordTable::data(const QModelIndex& index, int role) const {
  // recordAt does not check its row, so an invalid index, whose row is -1, must be turned away
  // first.
  if (!index.isValid()) return {};
  const RecordList::Index record = recordAt(index.row());
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case kName:
        return FromBytes(records_.Name(record));
      case kLength:
        return QString::fromStdString(GroupedNumber(records_.Length(record)));
      case kDescription:
        return FromBytes(records_.Description(record));
    }
  }
  if (role == Qt::TextAlignmentRole && index.column() == kLength) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant RecordTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kName:
      return QStringLiteral("Name");
    case kLength:
      return QStringLiteral("Length");
    case kDescription:
      return QStringLiteral("Description");
  }
  return {};
}

}  // namespace mirelta
