// The main window: a toolbar with the file and clipboard buttons and the Length, Sel, From and
// To readouts, the Input, Reverse/Complement and Translate pages with one editor each, the
// menus, and the handlers of every command and event of the window.
#pragma once

#include <QByteArrayList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

#include "pages/page_search.h"
#include "pages/record_origin.h"
#include "ui/file_chooser.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTabBar;
class QTabWidget;
class QToolBar;

namespace mirelta {

class SequenceEditor;
class TAboutBox;
class TForm1;
class TForm2;
class ToolStrip;

class TSDIAppForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TSDIAppForm(QWidget* parent = nullptr);
  ~TSDIAppForm() override;

  /// Sets the outer size, runs New and loads the first of `arguments` (the command line after
  /// the program's name) into the Input editor, cleaned; a file that cannot be read shows the
  /// error box.
  void FormCreate(const QStringList& arguments);
  /// The same with the arguments as the system passed them: the file name is used byte for
  /// byte, so a name that is not valid UTF-8 still opens its file.
  void FormCreate(const QByteArrayList& arguments);

  /// The About box that Help > About shows; start-up creates it after this window.
  void setAboutBox(TAboutBox* box) { AboutBox = box; }
  /// The Find String dialog and the Select dialog, created after the About box; this window
  /// tells them its active editor and writes the readouts for the Find String dialog.
  void setFindForm(TForm1* form);
  void setSelectForm(TForm2* form);

  /// 0 Input, 1 Reverse/Complement, 2 Translate.
  int activePageIndex() const;
  /// Shows a page from code: its show handler runs, the page control's change handler does
  /// not. Setting the page already shown does nothing.
  void setActivePageIndex(int index);

  /// The 1-based position from which Next ORF scans.
  std::int64_t orfPos() const { return OrfPos; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // A local file dropped anywhere on the window opens as File > Open opens it; the editors
  // leave a file's drag to the window and paste dropped text themselves.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private slots:
  // ---- Commands ----
  void FileNew1Execute();
  void FileOpen1Execute();
  /// File > Open Record...: a record or region of a sequence file, chosen from its records.
  void OpenRecord1Execute();
  void FileSave1Execute();
  void FileExit1Execute();
  void HelpAbout1Execute();
  void EditCut1Execute();
  void EditCopy1Execute();
  void EditPaste1Execute();
  void CopyToInputWindow1Click();
  void oRNA1Click();
  void oDNA1Click();
  void oUpperCase1Click();
  void oLowerCase1Click();
  /// The Input text cleaned in place, read at the displayed lines.
  void Format1Click();
  void SelectAll1Click();
  void SelFromTo1Click();
  void String1Click();
  void FindNext1Click();
  void FindORF1Click();
  void NextORF1Click();

  // ---- Menu open handlers: the enabling rules by page ----
  void Edit1Click();
  void Find1Click();
  void Sequence1Click();
  void Options1Click();

  // ---- Result pages ----
  void PageControl1Change();
  void TabControl1Change();
  void TabControl2Change();

  // ---- Readouts and editor events ----
  void TabSheet1Show();
  void TabSheet2Show();
  void TabSheet3Show();
  void Memo1Change();
  void Memo2Change();
  void Memo3Change();
  void Memo1KeyUp();
  void Memo2KeyUp();
  void Memo3KeyUp();
  void Memo1MouseUp();
  void Memo2MouseUp();
  void Memo3MouseUp();
  void Memo1Enter();
  void Edit5Change();

  /// Cut and Copy follow the focused text field's selection, Paste the focus and the
  /// clipboard.
  void updateClipboardActions();

 private:
  using Handler = void (TSDIAppForm::*)();

  // Construction (SDIMAIN_layout.cpp)
  void createActions();
  void createMenus();
  void createToolBar();
  void createPages();
  void createStatusBar();
  void connectEditors();
  void connectClipboardActions();
  QAction* createAction(const char* name, const QString& caption, const QString& hint,
                        const QKeySequence& shortcut, Handler handler);
  /// A menu item that shows `action` and carries it out.
  QAction* createLinkedItem(QAction* action, const char* name);
  QMenu* createMenu(const char* name, const QString& caption, const QString& hint,
                    Handler openHandler);
  /// The window-wide keys of a menu's items: each runs the menu's open handler, then its item
  /// if enabled.
  void bindShortcuts(const QMenu* menu, Handler openHandler);
  QLineEdit* createReadout(ToolStrip* strip, const char* name, int left, int width,
                           int pixelSize, const QColor& colour, const QString& text,
                           bool tabStop);

  /// Runs a handler as an event's entry point: an editor operation's failure ends it and shows
  /// the error box.
  void run(Handler handler);
  /// A slot that runs `handler` through run().
  std::function<void()> entry(Handler handler);

  /// Sets the size so that the window with its frame measures 563 x 441; false while the
  /// frame is not known.
  bool fitOuterSize();
  /// Lays the hidden window out, so the editors' widths are those it will be shown with.
  void layOutHidden();
  void showUnseen();
  /// A page's editor takes the width it has when its page is shown, also while it is hidden.
  void fitHiddenPage(QWidget* page);
  /// The first control of a page in tab order: Memo1, TabControl1 or TabControl2.
  QWidget* firstControl(const QWidget* page) const;
  SequenceEditor* activeEditor() const;
  TForm1* findForm();
  TForm2* selectForm();

  /// Empties the three editors (no change event) and shows the Input page.
  void emptyEditors();
  /// Reads the file named by `name` first, so that one that cannot be read changes nothing;
  /// then empties the editors, shows the Input page and makes the file the Input text, cleaned.
  void loadInput(const QByteArray& name);

  /// Accepts a drag that carries a local file as a copy, and refuses any other.
  static void takeFileDrag(QDropEvent* event);
  /// Opens a dropped file as Open does, reporting a file that cannot be read.
  void FormDragDrop(const QString& file);

  /// Sel, From and To from the editor's selection, in that order, each written only when its
  /// text changes; To is empty whenever Sel reads "0".
  void updateSelectionReadout(const SequenceEditor& editor);
  /// The status bar's record label: for the Input, while it holds a record's text, the
  /// record's positions of the selection, the region and the file; empty otherwise.
  void showOrigin(const SequenceEditor& editor);
  void writeLength(const SequenceEditor& editor);
  void showPage(const SequenceEditor& editor);
  /// The change handler of an editor: the Length, then for the Input and Reverse/Complement
  /// editors the DNA Typing filter.
  void editorChanged(SequenceEditor& editor, bool typingFilter);
  /// Removes the character before the caret unless it is a base letter (DNA Typing).
  void filterTyping(SequenceEditor& editor);

  /// The text field that has the focus in this window: an editor or a readout, or null.
  QWidget* focusedTextField() const;

  // Actions
  QAction* FileNew1 = nullptr;
  QAction* FileOpen1 = nullptr;
  QAction* OpenRecord1 = nullptr;
  QAction* FileSave1 = nullptr;
  QAction* FileExit1 = nullptr;
  QAction* EditCut1 = nullptr;
  QAction* EditCopy1 = nullptr;
  QAction* EditPaste1 = nullptr;
  QAction* HelpAbout1 = nullptr;

  // Menu items that are not actions of their own
  QAction* SelectAll1 = nullptr;
  QAction* SelFromTo1 = nullptr;
  QAction* CopyToInputWindow1 = nullptr;
  QAction* String1 = nullptr;
  QAction* FindNext1 = nullptr;
  QAction* FindORF1 = nullptr;
  QAction* NextORF1 = nullptr;
  QAction* oRNA1 = nullptr;
  QAction* oDNA1 = nullptr;
  QAction* oUpperCase1 = nullptr;
  QAction* oLowerCase1 = nullptr;
  QAction* Format1 = nullptr;
  /// Checkable: choosing it turns its check mark over, and the mark is the DNA Typing option.
  QAction* DNATyping1 = nullptr;

  QToolBar* ToolBar1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLineEdit* Edit5 = nullptr;

  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QWidget* TabSheet3 = nullptr;
  QTabBar* TabControl1 = nullptr;
  QTabBar* TabControl2 = nullptr;
  SequenceEditor* Memo1 = nullptr;
  SequenceEditor* Memo2 = nullptr;
  SequenceEditor* Memo3 = nullptr;

  FileChooser OpenDialog{this, FileDialogKind::Open};
  FileChooser SaveDialog{this, FileDialogKind::Save};
  TAboutBox* AboutBox = nullptr;
  TForm1* Form1 = nullptr;
  TForm2* Form2 = nullptr;

  std::int64_t OrfPos = 1;
  /// What Find ORF and Next ORF found of the stop codons of the page they walk.
  OrfWalkOnPages orfWalk_;

  bool settingPage_ = false;  // the page changes from code, not by the user's pick
  /// Where the Input came from when Open Record filled it, while it holds that text; the
  /// status bar shows it, with the record's positions of the selection, on the Input page.
  std::optional<RecordOrigin> origin_;
  bool originEdited_ = false;  // the Input was edited since
  QLabel* RecordLabel = nullptr;
  bool layingOut_ = false;    // a hidden layout pass: no show handlers
  bool shownOnce_ = false;
  bool focusLeftPage_ = false;  // the page just hidden had the focus; the shown one takes it
  bool clipboardHasText_ = false;
};

}  // namespace mirelta
