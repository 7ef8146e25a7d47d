/*
 * Builds the small widgets that forms are assembled from: a radio group addressed by item number,
 * line edits, banners, and captions tied to their fields. fieldLabel stores the label in a
 * property of the field, and labelOf and captionOf find it there, so forms need no separate label
 * pointers.
 */
#include "intake/widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vp::intake {

RadioGroup::RadioGroup(const QString& name, const QString& caption, const QStringList& items,
                       Qt::Orientation orientation, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
  setObjectName(name);
  QBoxLayout* lay = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                                  : static_cast<QBoxLayout*>(new QVBoxLayout(this));
  lay->setContentsMargins(8, 6, 8, 6);
  lay->setSpacing(orientation == Qt::Horizontal ? 14 : 6);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    b->setObjectName(name + QStringLiteral("Item") + QString::number(i));
    // The button's id is its position in items; itemIndex, setItemIndex and item rely on this.
    buttons_->addButton(b, i);
    lay->addWidget(b);
  }
  if (orientation == Qt::Horizontal) lay->addStretch(1);
  connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    // A change from 0 to 2 toggles both buttons, and only the checked one is passed on:
    // selected(2). Calls to setItemIndex emit it too.
    if (checked) emit selected(id);
  });
}

int RadioGroup::itemIndex() const { return buttons_->checkedId(); }

void RadioGroup::setItemIndex(int index) {
  if (index < 0) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all are cleared.
    buttons_->setExclusive(false);
    for (QAbstractButton* b : buttons_->buttons()) b->setChecked(false);
    buttons_->setExclusive(true);
    return;
  }
  // An index without a button leaves the selection as it was.
  if (QAbstractButton* b = buttons_->button(index)) b->setChecked(true);
}

QRadioButton* RadioGroup::item(int index) const { return qobject_cast<QRadioButton*>(buttons_->button(index)); }
int RadioGroup::count() const { return int(buttons_->buttons().size()); }

QLabel* fieldLabel(QWidget* field, const QString& caption, QWidget* parent) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(field->objectName() + QStringLiteral("Label"));
  l->setBuddy(field);
  field->setProperty("vpCaptionLabel", QVariant::fromValue(static_cast<QObject*>(l)));
  return l;
}

QLabel* labelOf(QWidget* field) {
  if (!field) return nullptr;
  // A field without the property yields a null object, and so a null label.
  return qobject_cast<QLabel*>(field->property("vpCaptionLabel").value<QObject*>());
}

QString captionOf(QWidget* field) {
  QLabel* l = labelOf(field);
  return l ? l->text() : QString();
}

QLineEdit* lineEdit(const QString& name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

void forceUpperCase(QLineEdit* edit) {
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
    const QString upper = text.toUpper();
    // setText below fires textChanged again; this test ends the second round.
    if (upper == text) return;
    // setText moves the cursor to the end, which would disturb typing in the middle of the text.
    const int pos = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(pos);
  });
}

QLabel* bannerPanel(const QString& name, const QString& text, QWidget* parent, int pointSize) {
  auto* p = new QLabel(text, parent);
  p->setObjectName(name);
  p->setAlignment(Qt::AlignCenter);
  QFont f = p->font();
  f.setPointSize(pointSize);
  f.setBold(true);
  p->setFont(f);
  // The height follows the font: 15 points give 46 pixels.
  p->setMinimumHeight(pointSize * 2 + 16);
  p->setStyleSheet(QStringLiteral(
      "QLabel#%1 { color: #1d3557; border: 1px solid #9fb3c8; border-radius: 3px;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f8fc, stop:1 #d9e4ef); padding: 4px; }")
                       .arg(name));
  return p;
}

void makeRed(QWidget* w, bool bold) {
  QPalette pal = w->palette();
  // Labels, edits and buttons draw their text with different palette roles, so all three are set.
  pal.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
  pal.setColor(QPalette::Text, QColor(0xc0, 0x00, 0x00));
  pal.setColor(QPalette::ButtonText, QColor(0xc0, 0x00, 0x00));
  w->setPalette(pal);
  if (bold) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
  }
}

}  // namespace vp::intake
