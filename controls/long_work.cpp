#include "controls/long_work.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace mirelta {
namespace {

using namespace std::chrono_literals;

constexpr auto kShowAfter = 300ms;  // work that ends sooner shows no dialog
constexpr auto kRefresh = 100ms;    // the dialog reads the progress this often
constexpr int kSteps = 1000;        // the bar's range: thousandths of the total

QString Translated(const char* text) { return QCoreApplication::translate("RunLongWork", text); }

/// The amount done as the dialog tells it: "120 of 1,000 MB", or "120 MB" while the total is
/// not known; kB below a megabyte.
QString AmountText(Progress::Amount done, Progress::Amount total) {
  const bool megabytes = std::max(done, total) >= 1'000'000;
  const Progress::Amount unit = megabytes ? 1'000'000 : 1'000;
  const QLocale locale;
  const QString doneText = locale.toString((done + unit / 2) / unit);
  const QString unitName = megabytes ? Translated("MB") : Translated("kB");
  if (total <= 0) return doneText + QLatin1Char(' ') + unitName;
  return Translated("%1 of %2 %3")
      .arg(doneText, locale.toString((total + unit / 2) / unit), unitName);
}

/// The modal dialog of long work. Cancel, Escape and the close box ask the work to stop; the
/// dialog stays, holding back input to the windows, until the work has ended.
class WorkDialog : public QProgressDialog {
 public:
  WorkDialog(QWidget* parent, const QString& caption, Progress& progress)
      : QProgressDialog(parent), caption_(caption), progress_(progress) {
    setObjectName(QStringLiteral("LongWorkDialog"));
    setWindowTitle(QStringLiteral("Mirelta"));
    setWindowModality(Qt::ApplicationModal);
    // Reaching the end of the bar must not close the dialog: the work may still be flushing.
    setAutoReset(false);
    setAutoClose(false);
    // The dialog's own cancel() would hide it at once, before the work has stopped.
    disconnect(this, &QProgressDialog::canceled, this, nullptr);
    connect(this, &QProgressDialog::canceled, this, [this] {
      progress_.Cancel();
      if (auto* button = findChild<QPushButton*>()) button->setEnabled(false);
      refresh();
    });
    refresh();
    connect(&timer_, &QTimer::timeout, this, &WorkDialog::refresh);
    timer_.start(kRefresh);
  }

  /// Escape and the close box reach the work through canceled(); the dialog closes only when
  /// the work has ended.
  void reject() override {}

 private:
  void refresh() {
    const Progress::Amount total = progress_.Total();
    const Progress::Amount done = progress_.Done();
    if (total > 0) {
      setRange(0, kSteps);
      setValue(static_cast<int>(std::clamp<Progress::Amount>(done * kSteps / total, 0, kSteps)));
    } else {
      setRange(0, 0);  // a busy bar
    }
    setLabelText(caption_ + QLatin1Char('\n') +
                 (progress_.Cancelled() ? Translated("Cancelling…") : AmountText(done, total)));
  }

  QString caption_;
  Progress& progress_;
  QTimer timer_;
};

}  // namespace

namespace {

/// How many RunLongWork calls are running (one, unless an event nests another).
int running = 0;

}  // namespace

bool LongWorkRunning() { return running > 0; }

void RunLongWork(QWidget* parent, const QString& caption,
                 const std::function<void(Progress&)>& work) {
  ++running;
  struct Running {
    ~Running() { --running; }
  } counted;
  Progress progress;
  QEventLoop loop;
  std::atomic<bool> ended = false;
  std::exception_ptr failure;
  // Joined before the rethrow below, and also when this function ends by an exception.
  std::jthread worker([&] {
    try {
      work(progress);
    } catch (...) {
      failure = std::current_exception();
    }
    ended = true;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });

  // Until the dialog shows, the user's input waits for the end of the work rather than reach
  // a handler beside it; then the modal dialog alone takes input.
  QTimer showTimer;
  showTimer.setSingleShot(true);
  QObject::connect(&showTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
  showTimer.start(kShowAfter);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!ended) {
    WorkDialog dialog(parent ? parent : QApplication::activeWindow(), caption, progress);
    dialog.show();
    loop.exec();
  }
  // Also waits when the application quit the loop early.
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace mirelta
