// The main window as start-up creates it, shown and active, and the ways a user drives it:
// keys, menu items, page tabs, the readouts as a user reads them.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "controls/sequence_editor.h"
#include "tests/ui_test_support.h"
#include "ui/SDIMAIN.h"
#include "ui/startup.h"

namespace mirelta::test {

/// The texts a field took, one per change its spy recorded.
inline QStringList Changes(const QSignalSpy& spy) {
  QStringList texts;
  for (const QList<QVariant>& change : spy) texts << change.first().toString();
  return texts;
}

/// The pages shown, the editors' changes and the Input editor's focus of a window, in the
/// order they come: "TabSheet1Show", "Memo1Enter", "Memo2Change".
class EventLog : public QObject {
 public:
  explicit EventLog(QWidget* window) {
    for (const char* name : {"TabSheet1", "TabSheet2", "TabSheet3"}) {
      window->findChild<QWidget*>(name)->installEventFilter(this);
    }
    for (const char* name : {"Memo1", "Memo2", "Memo3"}) {
      connect(window->findChild<SequenceEditor*>(name), &SequenceEditor::changed, this,
              [this, name] { events << QString::fromLatin1(name) + QStringLiteral("Change"); });
    }
    connect(window->findChild<SequenceEditor*>("Memo1"), &SequenceEditor::focusGained, this,
            [this] { events << QStringLiteral("Memo1Enter"); });
  }
  QStringList events;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) events << watched->objectName() + QStringLiteral("Show");
    return false;
  }
};

class MainWindowDriver {
 public:
  /// Creates the windows as start-up does, with `arguments` as the command line after the
  /// program's name, and shows the main window.
  void start(const QStringList& arguments = {}) {
    window_ = CreateWindows(arguments);
    window_->show();
    if (!QTest::qWaitForWindowActive(window_.get())) qWarning("the window did not become active");
  }
  void stop() {
    DropModalWatches();
    window_.reset();
  }

  TSDIAppForm* window() const { return window_.get(); }

  template <class T>
  T* child(const char* name) const {
    return Child<T>(window_.get(), name);
  }
  QAction* action(const char* name) const { return child<QAction>(name); }
  /// Memo1, Memo2 or Memo3.
  SequenceEditor* memo(int number) const {
    return child<SequenceEditor>(number == 1 ? "Memo1" : number == 2 ? "Memo2" : "Memo3");
  }
  QTabWidget* pages() const { return child<QTabWidget>("PageControl1"); }

  /// Length, Sel, From and To as the toolbar shows them: "8|3|2|4".
  QString readouts() const {
    return QStringList{child<QLineEdit>("Edit2")->text(), child<QLineEdit>("Edit3")->text(),
                       child<QLineEdit>("Edit4")->text(), child<QLineEdit>("Edit5")->text()}
        .join(QLatin1Char('|'));
  }

  /// Whether a readout shows every character of its text: the text's advance fits inside the
  /// field, and painting did not scroll the text (a field scrolls a text that does not fit so
  /// that the cursor at its end shows; the same text in a wide field is not scrolled).
  static bool showsWholeText(QLineEdit* field) {
    const QRect inside = field->contentsRect().marginsRemoved(field->textMargins());
    if (field->fontMetrics().horizontalAdvance(field->text()) > inside.width()) return false;
    QLineEdit wide(field->text());
    wide.setFont(field->font());
    wide.setFrame(field->hasFrame());
    wide.setContentsMargins(field->contentsMargins());
    wide.setTextMargins(field->textMargins());
    wide.resize(4 * field->width(), field->height());
    auto cursorAtTheEnd = [](QLineEdit* shown) {
      shown->grab();
      return shown->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    return cursorAtTheEnd(field) == cursorAtTheEnd(&wide);
  }

  /// Gives the window back its activation (offscreen, a closed dialog keeps it).
  void activate() const {
    window_->activateWindow();
    if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == window_.get(); })) {
      qWarning("the window did not become active");
    }
  }
  /// Presses a key of the window's menus in the active window.
  void press(QKeySequence key) const {
    activate();
    QTest::keySequence(window_.get(), key);
  }
  /// Clicks a tab of the page control as a user does.
  void clickPage(int index) const {
    QTabBar* bar = pages()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  /// Opens a top menu with the mouse and chooses one of its items.
  void chooseItem(const char* menuName, const char* itemName) const {
    activate();
    auto* menu = child<QMenu>(menuName);
    QMenuBar* bar = window_->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitForWindowExposed(menu)) qWarning("menu %s did not open", menuName);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action(itemName)).center());
    if (!QTest::qWaitFor([menu] { return !menu->isVisible(); })) qWarning("menu stayed open");
  }

  /// Focuses an editor and puts the caret at `caret`.
  void placeCaret(SequenceEditor* editor, SequenceEditor::Position caret) const {
    activate();
    editor->setFocus();
    editor->setSelStart(caret);
  }
  /// Types into the focused editor: letters as typed, '\b' Backspace, '\x7f' Delete,
  /// '\n' Enter.
  static void type(QWidget* editor, const QString& keys) {
    for (QChar key : keys) {
      if (key == u'\b') {
        QTest::keyClick(editor, Qt::Key_Backspace);
      } else if (key == u'\x7f') {
        QTest::keyClick(editor, Qt::Key_Delete);
      } else if (key == u'\n') {
        QTest::keyClick(editor, Qt::Key_Return);
      } else {
        QTest::keyClick(editor, key.toLatin1());
      }
    }
  }

 private:
  std::unique_ptr<TSDIAppForm> window_;
};

}  // namespace mirelta::test
