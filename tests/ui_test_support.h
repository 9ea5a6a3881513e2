// Helpers for the window tests: modal dialogs driven from the event loop they run, the files
// the commands read and write, and a log of the events a window raises.
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace mirelta::test {

/// The child of `parent` with the object name `name` (a window's or a dialog's component).
template <class T>
T* Child(const QObject* parent, const char* name) {
  T* found = parent->findChild<T*>(QString::fromLatin1(name));
  if (!found) qFatal("no %s", name);
  return found;
}

/// Runs `act` on the next modal window of class T as soon as it shows, from inside its event
/// loop (so a test can ask for a file dialog and the error box that follows it at once).
/// Lets the event loop run dry and wait, as the program's loop does between the user's
/// actions (QTest::qWait processes events without ever waiting, so the loop never falls idle).
inline void RunIdle() {
  QEventLoop loop;
  QTimer::singleShot(30, &loop, &QEventLoop::quit);
  loop.exec();
}

/// The watches of OnNextModal still waiting; a test's cleanup ends them (DropModalWatches).
inline QObject& ModalWatches() {
  static QObject watches;
  return watches;
}

inline void DropModalWatches() {
  const QList<QTimer*> left = ModalWatches().findChildren<QTimer*>();
  for (QTimer* timer : left) delete timer;
}

template <class T>
void OnNextModal(std::function<void(T*)> act) {
  auto* timer = new QTimer(&ModalWatches());
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

/// Shows `dialog` modally and runs `act` inside it once it is active; whatever `act` leaves
/// open is rejected. Returns the dialog's result.
inline int RunModal(QDialog* dialog, const std::function<void()>& act) {
  bool acted = false;
  QTimer::singleShot(0, dialog, [&] {
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    act();
    acted = true;
    if (dialog->isVisible()) dialog->reject();
  });
  const int result = dialog->exec();
  [&] { QVERIFY(acted); }();
  return result;
}

/// The field a user types a file's name into: the one a file dialog focuses when it opens.
inline QLineEdit* FileNameField(const QFileDialog* dialog) {
  auto* field = qobject_cast<QLineEdit*>(dialog->focusWidget());
  if (!field) qFatal("the file dialog has no name field focused");
  return field;
}

/// Types `name` into the next file dialog and presses Enter; an empty name presses Escape.
/// `proposed` receives the name the dialog proposed.
inline void AnswerFileDialog(const QString& name, QString* proposed = nullptr) {
  OnNextModal<QFileDialog>([name, proposed](QFileDialog* dialog) {
    QLineEdit* field = FileNameField(dialog);
    if (proposed) *proposed = field->text();
    if (name.isEmpty()) {
      QTest::keyClick(field, Qt::Key_Escape);
      return;
    }
    field->setText(name);
    QTest::keyClick(field, Qt::Key_Return);
  });
}

/// What an error box showed.
struct BoxSeen {
  bool shown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool onlyOk = false;
  bool mainWindowVisible = false;
};

/// Records the next message box and closes it with its OK button.
inline void AnswerErrorBox(BoxSeen* seen, const QWidget* mainWindow = nullptr) {
  OnNextModal<QMessageBox>([seen, mainWindow](QMessageBox* box) {
    seen->shown = true;
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    seen->onlyOk = box->standardButtons() == QMessageBox::Ok;
    seen->mainWindowVisible = mainWindow && mainWindow->isVisible();
    QTest::keyClick(box, Qt::Key_Return);
  });
}

/// Replaces a field's text as a user does: focus, select all, Backspace, then the keys. A field
/// is a line edit or a control built on one (a spin field).
inline void TypeInto(QWidget* field, const QString& text) {
  auto* line = qobject_cast<QLineEdit*>(field);
  if (!line) line = field->findChild<QLineEdit*>();
  field->setFocus();
  line->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}

inline void WriteFile(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray ReadFile(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

/// A named pipe that a load reads from, fed by the test: whatever it was given so far, then
/// nothing, so that a load of it waits (and shows its progress) until the test ends the feed.
class SlowPipe {
 public:
  /// Makes the pipe `name` and writes `first` into it.
  SlowPipe(const QString& name, const QByteArray& first) : name_(QFile::encodeName(name)) {
    QFile::remove(name);
    if (::mkfifo(name_.constData(), 0600) != 0) qFatal("no pipe %s", name_.constData());
    // Held open for reading and writing, so that the load's open finds a writer at once.
    writer_ = ::open(name_.constData(), O_RDWR | O_NONBLOCK);
    Feed(first);
  }
  SlowPipe(const SlowPipe&) = delete;
  SlowPipe& operator=(const SlowPipe&) = delete;
  ~SlowPipe() { End(); }

  void Feed(const QByteArray& bytes) {
    if (::write(writer_, bytes.constData(), static_cast<std::size_t>(bytes.size())) != bytes.size()) {
      qFatal("pipe full");
    }
  }
  /// Ends the feed: once the load has read what is in the pipe, the text ends.
  void End() {
    if (writer_ >= 0) ::close(writer_);
    writer_ = -1;
  }

 private:
  QByteArray name_;
  int writer_ = -1;
};

}  // namespace mirelta::test
