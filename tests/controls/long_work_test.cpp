// RunLongWork: the work runs on another thread; work that ends at once shows no dialog; what the
// work throws comes back; the dialog's Cancel, clicked with the mouse, reaches the work, and
// the dialog keeps the window blocked until the work has ended; a cancel is no error.
#include <QAccessible>
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "controls/error_box.h"
#include "controls/long_work.h"
#include "controls/sequence_editor.h"
#include "editor/editor_error.h"
#include "tests/ui_test_support.h"

using namespace mirelta;
using namespace mirelta::test;

class LongWorkTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void workThatEndsAtOnceShowsNoDialog();
  void whatTheWorkThrowsComesBack_data();
  void whatTheWorkThrowsComesBack();
  void cancelReachesTheWorkAndTheDialogWaitsForIt();
  void aScreenReadersEditWaitsOutTheWork();

 protected:
  /// Counts the progress dialogs shown.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched)) ++dialogsShown_;
    return false;
  }

 private:
  std::unique_ptr<QWidget> window_;
  QPushButton* button_ = nullptr;  // a control of the window, to click while the dialog shows
  int clicks_ = 0;
  int dialogsShown_ = 0;
};

/// Blocks the calling thread until `flag` is set.
void WaitFor(const std::atomic<bool>& flag) {
  while (!flag) flag.wait(false);
}

void Set(std::atomic<bool>& flag) {
  flag = true;
  flag.notify_all();
}

/// Clicks `widget` as the window system delivers a click: through its window, which a modal
/// dialog blocks.
void Click(QWidget* widget) {
  QWidget* window = widget->window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    widget->mapTo(window, widget->rect().center()));
}

void LongWorkTest::init() {
  window_ = std::make_unique<QWidget>();
  button_ = new QPushButton(QStringLiteral("Button"), window_.get());
  (new QVBoxLayout(window_.get()))->addWidget(button_);
  connect(button_, &QPushButton::clicked, this, [this] { ++clicks_; });
  clicks_ = 0;
  dialogsShown_ = 0;
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  qApp->installEventFilter(this);
}

void LongWorkTest::cleanup() {
  qApp->removeEventFilter(this);
  DropModalWatches();
  window_.reset();
}

void LongWorkTest::workThatEndsAtOnceShowsNoDialog() {
  std::thread::id workThread;
  RunLongWork(window_.get(), QStringLiteral("Working"), [&](Progress& progress) {
    workThread = std::this_thread::get_id();
    progress.SetTotal(10);
    progress.SetDone(10);
  });
  QVERIFY(workThread != std::thread::id());
  QVERIFY(workThread != std::this_thread::get_id());
  QCOMPARE(dialogsShown_, 0);
}

void LongWorkTest::whatTheWorkThrowsComesBack_data() {
  QTest::addColumn<bool>("afterTheDialog");
  QTest::newRow("at once") << false;
  QTest::newRow("once the dialog shows") << true;
}

void LongWorkTest::whatTheWorkThrowsComesBack() {
  QFETCH(bool, afterTheDialog);
  std::atomic<bool> dialogShown = false;
  if (afterTheDialog) OnNextModal<QProgressDialog>([&](QProgressDialog*) { Set(dialogShown); });
  QString message;
  try {
    RunLongWork(window_.get(), QStringLiteral("Working"), [&](Progress&) {
      if (afterTheDialog) WaitFor(dialogShown);
      throw EditorError::WriteFailed();
    });
  } catch (const EditorError& error) {
    message = QString::fromLatin1(error.what());
  }
  QCOMPARE(message, QStringLiteral("Stream write error"));
  QCOMPARE(dialogsShown_, afterTheDialog ? 1 : 0);
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void LongWorkTest::cancelReachesTheWorkAndTheDialogWaitsForIt() {
  std::atomic<bool> workSawCancel = false;
  std::atomic<bool> workMayEnd = false;
  struct Seen {
    QString title;
    QString label;
    bool stayedAfterCancel = false;
    bool cancelEnabledAfterCancel = true;
    QString labelAfterCancel;
  } seen;
  OnNextModal<QProgressDialog>([&](QProgressDialog* dialog) {
    seen.title = dialog->windowTitle();
    seen.label = dialog->labelText();
    // The window's own controls take no click while the dialog shows.
    Click(button_);
    auto* cancel = dialog->findChild<QPushButton*>();
    Click(cancel);
    if (!QTest::qWaitFor([&] { return workSawCancel.load(); })) qWarning("the work saw no cancel");
    seen.stayedAfterCancel = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
    seen.cancelEnabledAfterCancel = cancel->isEnabled();
    seen.labelAfterCancel = dialog->labelText();
    Set(workMayEnd);
  });
  BoxSeen box;
  AnswerErrorBox(&box);
  const bool ran = RunReportingErrors(window_.get(), [&] {
    RunLongWork(window_.get(), QStringLiteral("Saving big.fa…"), [&](Progress& progress) {
      progress.SetTotal(1'000'000'000);
      progress.SetDone(120'000'000);
      while (!progress.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Set(workSawCancel);
      WaitFor(workMayEnd);
      throw WorkCancelled();
    });
  });
  QVERIFY(!ran);
  QVERIFY(!box.shown);  // a cancel is no error
  QCOMPARE(seen.title, QStringLiteral("Mirelta"));
  const QLocale locale;
  QCOMPARE(seen.label, QStringLiteral("Saving big.fa…\n%1 of %2 MB")
                           .arg(locale.toString(120), locale.toString(1000)));
  QCOMPARE(clicks_, 0);
  QVERIFY(seen.stayedAfterCancel);
  QVERIFY(!seen.cancelEnabledAfterCancel);
  QCOMPARE(seen.labelAfterCancel, QStringLiteral("Saving big.fa…\nCancelling…"));
  QCOMPARE(dialogsShown_, 1);
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  // Input reaches the window again.
  Click(button_);
  QCOMPARE(clicks_, 1);
}


void LongWorkTest::aScreenReadersEditWaitsOutTheWork() {
  // An accessibility tool's call reaches an editor past the modal dialog, from the event loop
  // that runs while the work reads the text on another thread: it must change nothing.
  auto* editor = new SequenceEditor(window_.get());
  editor->setText(QByteArray("ACGT"));
  QAccessibleEditableTextInterface* editing =
      QAccessible::queryAccessibleInterface(editor)->editableTextInterface();
  QVERIFY(editing);
  std::atomic<bool> edited = false;
  QTimer::singleShot(50, [&] {
    QVERIFY(LongWorkRunning());
    editing->insertText(0, QStringLiteral("TT"));
    editing->deleteText(1, 3);
    editing->replaceText(0, 1, QStringLiteral("G"));
    Set(edited);
  });
  QByteArray seenByTheWork;
  RunLongWork(window_.get(), QStringLiteral("Saving"), [&](Progress&) {
    WaitFor(edited);
    seenByTheWork = QByteArray(editor->textView().data(), qsizetype(editor->textView().size()));
  });
  QCOMPARE(seenByTheWork, QByteArray("ACGT"));
  QCOMPARE(editor->text(), QByteArray("ACGT"));
  QVERIFY(!LongWorkRunning());
  // Afterwards the tool edits as before.
  editing->insertText(0, QStringLiteral("TT"));
  QCOMPARE(editor->text(), QByteArray("TTACGT"));
}

QTEST_MAIN(LongWorkTest)
#include "long_work_test.moc"
