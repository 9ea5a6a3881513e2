/*
 * Lets the user pick a record or type a region, and closes only with a region that passes the
 * check. Text typed in the filter narrows the table and selects its first row; the change of
 * current row then writes that record's name into the region field. Enter in the filter or region
 * field, a double-click and OK all lead to accept(), which runs the caller's check. The region
 * field alone holds the result, so the caller reads region() and not the selected row.
 */
#include "ui/open_record.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "pages/record_origin.h"
#include "ui/record_table.h"

namespace mirelta {

OpenRecordDialog::OpenRecordDialog(QWidget* parent, const QString& fileName, RecordList& records,
                                   RegionCheck checkRegion)
    : QDialog(parent), records_(records), checkRegion_(std::move(checkRegion)) {
  setObjectName(QStringLiteral("OpenRecordDialog"));
  setWindowTitle(QStringLiteral("Open Record - %1").arg(QFileInfo(fileName).fileName()));

  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("Filter"));
  filter_->setPlaceholderText(QStringLiteral("Filter by name or description"));
  filter_->setClearButtonEnabled(true);
  filter_->setAccessibleName(QStringLiteral("Filter"));

  table_ = new RecordTable(records_, this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("Records"));
  view_->setAccessibleName(QStringLiteral("Records"));
  view_->setModel(table_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->setTabKeyNavigation(false);  // Tab leaves the list, as in any dialog
  view_->setShowGrid(false);
  view_->setAlternatingRowColors(true);
  // Rows of one height and columns that never measure their contents: a list of a million
  // records costs only the rows shown.
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  QHeaderView* columns = view_->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setStretchLastSection(true);
  // The widths come from sample texts measured in the view's font, so they follow the font without
  // reading a record.
  columns->resizeSection(RecordTable::kName, view_->fontMetrics().horizontalAdvance(
                                                 QStringLiteral("chrUn_KI270302v1_xx")));
  columns->resizeSection(RecordTable::kLength, view_->fontMetrics().horizontalAdvance(
                                                   QStringLiteral("  248,956,422  ")));

  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("RecordCount"));

  region_ = new QLineEdit(this);
  region_->setObjectName(QStringLiteral("Region"));
  region_->setPlaceholderText(QStringLiteral("name, name:start-end or name:start"));
  region_->setAccessibleName(QStringLiteral("Region"));
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("RegionProblem"));
  problem_->setWordWrap(true);
  problem_->setStyleSheet(QStringLiteral("color: #b00020"));
  problem_->hide();

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The region field starts empty, so OK starts disabled; the textChanged handler below enables it
  // once the field holds more than blanks.
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Region:"), region_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filter_);
  layout->addWidget(view_, 1);
  layout->addWidget(count_);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(buttons_);
  resize(540, 400);
  setTabOrder(filter_, view_);
  setTabOrder(view_, region_);
  setTabOrder(region_, buttons_);

  connect(filter_, &QLineEdit::textChanged, this, &OpenRecordDialog::filterChanged);
  filter_->installEventFilter(this);
  // The selection model exists only since setModel above, so this connection has to come after it.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &OpenRecordDialog::recordPicked);
  connect(view_, &QTableView::doubleClicked, this, [this] {
    // Clicking the row that is already current emits no currentRowChanged, so the name is written
    // again here in case the region was edited in between.
    recordPicked();
    accept();
  });
  connect(region_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // A fault belongs to the text that was checked, so an edit hides it.
    problem_->hide();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
  });
  connect(region_, &QLineEdit::returnPressed, this, &OpenRecordDialog::accept);
  connect(buttons_, &QDialogButtonBox::accepted, this, &OpenRecordDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  showCount();
  // Done after the connections, so that selecting the first row also fills the region field and
  // enables OK.
  if (records_.Count() > 0) view_->selectRow(0);
  filter_->setFocus();
}

bool OpenRecordDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == filter_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        // The view gets the key directly while the focus stays in the filter, so the user can go
        // on typing. Returning true keeps the line edit from handling it too.
        QCoreApplication::sendEvent(view_, event);
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        accept();
        // Taken here so that the dialog does not also act on Enter through its default button.
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

QString OpenRecordDialog::region() const { return region_->text().trimmed(); }

void OpenRecordDialog::filterChanged(const QString& filter) {
  table_->setFilter(filter);
  showCount();
  // The model reset has cleared the current row, so selecting row 0 counts as a change and updates
  // the region. When no record matches, the region keeps its earlier text.
  if (table_->rowCount() > 0) view_->selectRow(0);
}

void OpenRecordDialog::recordPicked() {
  const QModelIndex current = view_->currentIndex();
  if (!current.isValid()) return;
  const std::string_view name = records_.Name(table_->recordAt(current.row()));
  // The length is passed because a string_view need not end in a null byte.
  region_->setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void OpenRecordDialog::showCount() {
  const auto shown = static_cast<std::int64_t>(table_->rowCount());
  const auto all = static_cast<std::int64_t>(records_.Count());
  // With 40 records and 12 shown this reads "12 of 40 records"; a filter that lets all 40 through
  // reads "40 records", as with no filter.
  count_->setText(shown == all ? QStringLiteral("%1 records").arg(GroupedNumber(all).c_str())
                               : QStringLiteral("%1 of %2 records")
                                     .arg(GroupedNumber(shown).c_str(), GroupedNumber(all).c_str()));
}

void OpenRecordDialog::accept() {
  // Enter in the filter and a double-click get here without passing through the OK button, so its
  // disabled state is not enough to keep an empty region out.
  if (region().isEmpty()) return;
  // Without a check function a region that is not empty is accepted as it stands.
  const QString problem = checkRegion_ ? checkRegion_(region()) : QString();
  if (!problem.isEmpty()) {
    problem_->setText(problem);
    problem_->show();
    region_->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace mirelta
