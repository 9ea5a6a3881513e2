#include "ui/startup.h"

#include <QApplication>
#include <QIcon>

#include <malloc.h>

#include "ui/ABOUT.h"
#include "ui/SDIMAIN.h"
#include "ui/Unit2.h"
#include "ui/findform.h"

namespace mirelta {

namespace {

template <class Arguments>
std::unique_ptr<TSDIAppForm> Create(const Arguments& arguments) {
  // Sequences of hundreds of MB: their blocks come from the heap and stay there once freed, so
  // the next result of that size reuses memory already touched instead of fresh pages, which
  // cost more than the work itself.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // One heap for every thread, so that work done on a worker thread (a result page's lines
  // written out ahead of its first edit) reuses that memory too rather than fresh pages of a
  // heap of its own.
  mallopt(M_ARENA_MAX, 1);
  auto window = std::make_unique<TSDIAppForm>();
  window->FormCreate(arguments);
  window->setAboutBox(new TAboutBox(window.get()));
  window->setFindForm(new TForm1(window.get()));
  window->setSelectForm(new TForm2(window.get()));
  return window;
}

}  // namespace

std::unique_ptr<TSDIAppForm> CreateWindows(const QStringList& arguments) {
  return Create(arguments);
}

std::unique_ptr<TSDIAppForm> CreateWindowsFromBytes(const QByteArrayList& arguments) {
  return Create(arguments);
}

int RunMirelta(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Mirelta"));
  QApplication::setApplicationVersion(QStringLiteral(MIRELTA_VERSION));
  // The name of the installed desktop entry, by which a desktop matches the window to it.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.mirelta.mirelta"));

  // QApplication has taken its own options out of argv. QApplication::arguments() would
  // decode the rest as UTF-8 and lose the bytes of a file name that is not.
  QByteArrayList arguments;
  for (int i = 1; i < argc; ++i) arguments << QByteArray(argv[i]);
  const std::unique_ptr<TSDIAppForm> window = CreateWindowsFromBytes(arguments);
  QApplication::setWindowIcon(window->windowIcon());
  window->show();
  return QApplication::exec();
}

}  // namespace mirelta
