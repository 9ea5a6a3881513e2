#include "ui/startup.h"

#include <QApplication>
#include <QIcon>

#include <malloc.h>

#include "ui/ABOUT.h"
#include "ui/SDIMAIN.h"
#include "ui/Unit2.h"
#include "ui/findform.h"

namespace mirelta {

std::unique_ptr<TSDIAppForm> CreateWindows(const QStringList& arguments) {
  // Sequences of hundreds of MB: their blocks come from the heap and stay there once freed, so
  // the next result of that size reuses memory already touched instead of fresh pages, which
  // cost more than the work itself.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  auto window = std::make_unique<TSDIAppForm>();
  window->FormCreate(arguments);
  window->setAboutBox(new TAboutBox(window.get()));
  window->setFindForm(new TForm1(window.get()));
  window->setSelectForm(new TForm2(window.get()));
  return window;
}

int RunMirelta(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Mirelta"));
  QApplication::setApplicationVersion(QStringLiteral(MIRELTA_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("mirelta"));

  const std::unique_ptr<TSDIAppForm> window = CreateWindows(QApplication::arguments().mid(1));
  QApplication::setWindowIcon(window->windowIcon());
  window->show();
  return QApplication::exec();
}

}  // namespace mirelta
