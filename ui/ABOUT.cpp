/*
 * Builds a small fixed-size dialog from child widgets at set pixel positions, with no layout, and
 * centres it on a screen the first time it is shown. The constructor only assembles it; the
 * position is worked out in setVisible, which both show and exec go through.
 */
#include "ui/ABOUT.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace mirelta {
namespace {

// Sized in pixels rather than points, so that the text keeps its proportion to the pixel geometry
// of the labels.
QFont SystemFont(int pixelSize) {
  QFont font = QApplication::font();
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(tr("About"));
  setFixedSize(226, 196);
  setFont(SystemFont(11));
  // Set on the dialog, from which the child labels inherit their text colour.
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setGeometry(8, 8, 209, 113);

  // Children of the panel are placed relative to it: (8, 8) here is (16, 16) in the dialog.
  auto* icon = new QLabel(panel);
  icon->setObjectName(QStringLiteral("ProgramIcon"));
  icon->setGeometry(8, 8, 33, 33);
  icon->setPixmap(QIcon(QStringLiteral(":/icons/mirelta.png")).pixmap(32, 32));

  auto* name = new QLabel(QStringLiteral("Mirelta"), panel);
  name->setObjectName(QStringLiteral("ProductName"));
  name->setGeometry(56, 16, 62, 20);
  name->setFont(SystemFont(16));

  auto* version = new QLabel(tr("Version %1").arg(QStringLiteral(MIRELTA_VERSION)), panel);
  version->setObjectName(QStringLiteral("Version"));
  version->setGeometry(32, 64, 76, 26);
  version->setWordWrap(true);

  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setGeometry(80, 146, 65, 33);
  ok->setDefault(true);
  ok->setFocus();
  // Accepting hides the dialog without deleting it, so a later exec can reuse it and placed_ still
  // holds.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::setVisible(bool visible) {
  if (visible && !placed_) {
    // Centred on the screen the first time; after that it stays where the user put it.
    placed_ = true;
    const QScreen* where = parentWidget() ? parentWidget()->screen() : screen();
    // move takes the top-left corner, hence the subtraction: a screen centre of (959, 519) less
    // (112, 97) gives (847, 422).
    if (where) move(where->availableGeometry().center() - rect().center());
  }
  // Comes after the move, so that the dialog first appears already in place.
  QDialog::setVisible(visible);
}

}  // namespace mirelta
