/*
 * Turns a failed operation's exception into a modal message, with the title taken from the running
 * program's file name.
 */
#include "controls/error_box.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "base/progress.h"
#include "editor/editor_model.h"

namespace mirelta {

QString ErrorBoxTitle() {
  const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  return ErrorBoxTitleFor(name.isEmpty() ? QCoreApplication::applicationName() : name);
}

QString ErrorBoxTitleFor(const QString& fileName) {
  // "TOOL.V2.EXE" is cut to "TOOL", then becomes "Tool".
  const QString name = fileName.section(QLatin1Char('.'), 0, 0);
  return name.left(1) + name.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
  // Letters and digits sort after ".", so "Disk full" gains a stop; "Stop!" stays as it is because
  // "!" sorts before it.
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void ShowErrorBox(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Critical, ErrorBoxTitle(), ErrorBoxText(message), QMessageBox::Ok,
                  parent ? parent : QApplication::activeWindow());
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.exec();
}

bool RunReportingErrors(QWidget* parent, const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const EditorError& error) {
    ShowErrorBox(parent, QString::fromLocal8Bit(error.what()));
    return false;
  } catch (const WorkCancelled&) {
    return false;
  }
}

}  // namespace mirelta
