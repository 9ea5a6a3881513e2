/*
 * Builds a fixed-size dialog with two number fields and leaves it to the caller to read them.
 * FormShow gives both fields the length of the active text as their upper limit, so it has to run
 * at each opening. The buttons only end the dialog with accept or reject, and From() and To()
 * return the fields' values after either, so the caller looks at the result first.
 */
#include "ui/Unit2.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "controls/spin_edit.h"

namespace mirelta {

TForm2::TForm2(QWidget* parent)
    : FixedDialog(parent, QStringLiteral("Form2"), QStringLiteral("Select"), QSize(284, 138)) {
  auto place = [this](QWidget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
  };
  Label1 = new QLabel(QStringLiteral("From:"), this);
  place(Label1, "Label1", 32, 24, 26, 13);
  Label2 = new QLabel(QStringLiteral("To:"), this);
  place(Label2, "Label2", 160, 24, 16, 13);
  // The layout's widths fit its original font; a wider font keeps the labels whole.
  for (QLabel* label : {Label1, Label2}) {
    // A label 26 wide whose text needs 31 becomes 31; one that needs 20 stays at 26.
    label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
  }
  SpinEdit1 = new SpinEdit(this);
  place(SpinEdit1, "SpinEdit1", 32, 40, 89, 22);
  SpinEdit1->setAccessibleName(QStringLiteral("From"));
  SpinEdit2 = new SpinEdit(this);
  place(SpinEdit2, "SpinEdit2", 160, 40, 89, 22);
  SpinEdit2->setAccessibleName(QStringLiteral("To"));
  Button1 = new QPushButton(QStringLiteral("Ok"), this);
  place(Button1, "Button1", 40, 88, 75, 25);
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  place(Button2, "Button2", 168, 88, 75, 25);
  // No default button: Enter presses a button only while it has the focus.
  Button1->setAutoDefault(false);
  Button2->setAutoDefault(false);
  setTabOrder(SpinEdit1, SpinEdit2);
  setTabOrder(SpinEdit2, Button1);
  setTabOrder(Button1, Button2);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm2::FormShow() {
  // Without a callback the length counts as 0, which makes 0 the upper limit of both fields.
  const qint64 length = activeTextLength ? activeTextLength() : 0;
  SpinEdit1->setMaxValue(length);
  SpinEdit2->setMaxValue(length);
}

qint64 TForm2::From() const { return SpinEdit1->value(); }
qint64 TForm2::To() const { return SpinEdit2->value(); }

}  // namespace mirelta
