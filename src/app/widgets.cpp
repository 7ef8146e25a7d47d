/*
 * Builds the screens' common controls (fields with captions, buttons, banners, grids, radio
 * groups) so that they look and behave alike, and reads whole numbers from typed text. Controls
 * get an object name when they are made, and fieldLabel ties a caption to its field through a
 * property that labelOf and captionOf read back. Grids share one style object and one line colour,
 * and standard icons are kept after their first drawing; both are static state meant for the GUI
 * thread.
 */
#include "app/widgets.h"

#include "app/captions.h"

#include "app/windows.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "db/errors.h"

namespace vp {

RadioGroup::RadioGroup(const QString& name, const QString& caption, const QStringList& items,
                       Qt::Orientation orientation, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
  setObjectName(name);
  // The casts give both branches of the conditional one type; without them it would not compile.
  QBoxLayout* lay = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                                  : static_cast<QBoxLayout*>(new QVBoxLayout(this));
  lay->setContentsMargins(8, 6, 8, 6);
  lay->setSpacing(orientation == Qt::Horizontal ? 14 : 6);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    b->setObjectName(name + QStringLiteral("Item") + QString::number(i));
    // The button's id is its position in items, which is what lets itemIndex, setItemIndex and
    // selected work with plain indexes.
    buttons_->addButton(b, i);
    lay->addWidget(b);
  }
  if (orientation == Qt::Horizontal) lay->addStretch(1);
  // A change toggles two buttons, the old one off and the new one on. Only the second is passed
  // on, so going from 0 to 2 emits selected(2) once. A change made by setItemIndex is reported
  // too; clearing the choice is not.
  connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked) emit selected(id);
  });
}

// -1 when nothing is chosen, which setItemIndex accepts back as "none".
int RadioGroup::itemIndex() const { return buttons_->checkedId(); }

void RadioGroup::setItemIndex(int index) {
  if (index < 0) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all are cleared and then restored.
    buttons_->setExclusive(false);
    for (QAbstractButton* b : buttons_->buttons()) b->setChecked(false);
    buttons_->setExclusive(true);
    return;
  }
  // An index beyond the last item finds no button and leaves the choice as it is.
  if (QAbstractButton* b = buttons_->button(index)) b->setChecked(true);
}

QRadioButton* RadioGroup::item(int index) const { return qobject_cast<QRadioButton*>(buttons_->button(index)); }
int RadioGroup::count() const { return int(buttons_->buttons().size()); }

QLabel* fieldLabel(QWidget* field, const QString& caption, QWidget* parent) {
  auto* l = new QLabel(caption, parent);
  // The field must have its object name by now, because the label's name is made from it: "Edit1"
  // gives "Edit1Label".
  l->setObjectName(field->objectName() + QStringLiteral("Label"));
  l->setBuddy(field);
  // The property holds a plain pointer that is not reset, so the label has to live as long as the
  // field may be asked for its caption.
  field->setProperty("vpCaptionLabel", QVariant::fromValue(static_cast<QObject*>(l)));
  return l;
}

QLabel* labelOf(QWidget* field) {
  if (!field) return nullptr;
  // A field that never got a label has no such property; the empty value turns into a null pointer
  // and the cast passes it on.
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
    // setText below triggers this handler again; the second time the text is already upper case,
    // and this return ends the recursion.
    if (upper == text) return;
    // setText moves the cursor to the end, so its place is kept; otherwise a letter typed in the
    // middle would throw the clerk to the end of the text.
    const int pos = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(pos);
  });
}

QLabel* makeBanner(QWidget* parent, const QString& name, const QString& text, int pointSize) {
  auto* banner = new QLabel(text, parent);
  banner->setObjectName(name);
  banner->setAlignment(Qt::AlignCenter);
  QFont f = banner->font();
  f.setBold(true);
  if (pointSize > 0)
    f.setPointSize(pointSize);
  else
    f.setPointSizeF(f.pointSizeF() * 1.5);
  banner->setFont(f);
  // The fixed 16 pixels leave room for the style sheet's padding and border: a font 20 high gives
  // a banner of at least 36.
  banner->setMinimumHeight(QFontMetrics(f).height() + 16);
  // The rule is bound to the banner's object name, so it does not spread to other labels.
  banner->setStyleSheet(QStringLiteral(
      "QLabel#%1 { color: #1d3557; border: 1px solid #9fb3c8; border-radius: 3px;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f8fc, stop:1 #d9e4ef); padding: 4px; }")
                           .arg(name));
  return banner;
}

LabeledEdit makeLabeledEdit(QWidget* parent, const QString& name, const QString& caption, bool readOnly) {
  LabeledEdit le;
  le.edit = lineEdit(name, parent);
  le.edit->setReadOnly(readOnly);
  // Tab passes over a read-only field, but a click still reaches it, so its text can be selected
  // and copied.
  if (readOnly) le.edit->setFocusPolicy(Qt::ClickFocus);
  le.label = fieldLabel(le.edit, caption, parent);
  return le;
}

// Takes two columns, so a second pair in the same row starts at col + 2.
void addRow(QGridLayout* grid, int row, const LabeledEdit& le, int col) {
  grid->addWidget(le.label, row, col, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(le.edit, row, col + 1);
}

QLineEdit* makeHolder(QWidget* parent, const QString& name) {
  auto* e = lineEdit(name, parent);
  // A widget hidden explicitly stays hidden when its parent is shown.
  e->setVisible(false);
  return e;
}

QIcon standardIcon(QStyle::StandardPixmap which, const QWidget* widget) {
  QStyle* style = widget ? widget->style() : QApplication::style();
  // Keyed by the style's name as well: a style set later draws its own.
  static QHash<QPair<QString, int>, QIcon> kept;
  const QPair<QString, int> key(style->name(), int(which));
  auto it = kept.constFind(key);
  if (it != kept.constEnd()) return *it;
  // The widget only matters for the first drawing; later callers with the same style and icon get
  // the kept one.
  const QIcon icon = style->standardIcon(which, nullptr, widget);
  kept.insert(key, icon);
  return icon;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, QStyle::StandardPixmap icon) {
  auto* b = new QPushButton(text, parent);
  // SP_CustomBase stands for "no icon".
  if (icon != QStyle::SP_CustomBase) b->setIcon(standardIcon(icon, b));
  b->setObjectName(name);
  // Buttons in a dialog are auto-default otherwise, and Enter in a field could then press one.
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setMinimumHeight(32);
  b->setMinimumWidth(100);
  return b;
}

void finishDialog(QDialog* dialog, const QString& caption, const QSize& size) {
  dialog->setWindowTitle(caption);
  dialog->setWindowFlags((dialog->windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) &
                         ~Qt::WindowContextHelpButtonHint);
  QSize shown = size;
  QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  QRect area;
  if (screen) {
    area = screen->availableGeometry();
    // Room for the window's title bar and frame, which the available area still includes.
    shown = shown.boundedTo(QSize(area.width(), area.height() - 40));
  }
  // Fixed at that size (less the window frame where the screen is smaller), centred with its title bar on
  // the screen.
  openSized(dialog, shown, true);
}

namespace {

const QColor kGridLine(0xc8, 0xd0, 0xda);

// The application's style, with the grids' line colour.
class GridStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    // The colour travels as an int and the table view turns it back; the full alpha makes the int
    // negative, which does no harm.
    if (hint == SH_Table_GridLineColor) return int(kGridLine.rgba());
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// One for all grids, owned by the application (a grid keeps only a guarded pointer to its style).
QStyle* gridStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    // A proxy style takes ownership of its base, so it gets a fresh instance and not the
    // application's own style. The QPointer becomes null when the application deletes the style,
    // and the next call builds a new one.
    style = new GridStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

QTableView* makeGrid(QWidget* parent, const QString& name) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(name);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setAlternatingRowColors(true);
  grid->verticalHeader()->setVisible(false);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The grid's look through its palette, a style that gives the lines' colour and a header that draws its
  // sections: a style sheet would do the same, but it routes every measure and paint of the grid, its
  // header and its scroll bars through the sheet's rules, which costs a list of some thousand rows a
  // quarter of its opening time.
  QPalette pal = grid->palette();
  // Set for the inactive group too, so the selected row keeps its colour when the focus moves
  // elsewhere.
  for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(g, QPalette::Highlight, QColor(0x2f, 0x6d, 0xb5));
    pal.setColor(g, QPalette::HighlightedText, Qt::white);
  }
  grid->setPalette(pal);
  grid->setStyle(gridStyle());
  // Bold titles through the font, so that the column sizing measures them as shown.
  QFont head = grid->font();
  head.setBold(true);
  grid->horizontalHeader()->setFont(head);
  useFlatCaptions(grid, QColor(0xe8, 0xed, 0xf3), kGridLine);
  return grid;
}

void makeRed(QWidget* w, bool bold) {
  QPalette pal = w->palette();
  const QColor red(0xc0, 0x10, 0x10);
  // Three roles because widgets draw their text with different ones: labels with WindowText, edits
  // with Text, buttons with ButtonText.
  pal.setColor(QPalette::WindowText, red);
  pal.setColor(QPalette::Text, red);
  pal.setColor(QPalette::ButtonText, red);
  w->setPalette(pal);
  if (bold) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
  }
}

QString trimControls(const QString& text) {
  // Moves both ends inwards past blanks and characters below U+0020, which QString::trimmed would
  // only partly remove; those inside the text stay. If nothing else is there, b meets e and the
  // result is empty.
  qsizetype b = 0;
  qsizetype e = text.size();
  while (b < e && (text.at(b).isSpace() || text.at(b) < QChar(u' '))) ++b;
  while (e > b && (text.at(e - 1).isSpace() || text.at(e - 1) < QChar(u' '))) --e;
  return text.mid(b, e - b);
}

int fieldNumber(const QString& caption, const QString& text) {
  bool ok = false;
  // Base 10 is fixed, so "010" is 10. A sign is accepted; "12,5", an empty text and a number too
  // large for int all fail.
  const int v = text.trimmed().toInt(&ok, 10);
  if (!ok) {
    const QString shown = text.trimmed();
    // Caption and text are filled in by one arg call, so a "%1" typed by the clerk is not taken
    // for a placeholder.
    throw InputError(shown.isEmpty()
                         ? QStringLiteral("A(z) „%1” mező üres: egész számot kell beírni.").arg(caption.trimmed())
                         : QStringLiteral("A(z) „%1” mezőbe egész számot kell írni; „%2” nem az.")
                               .arg(caption.trimmed(), shown),
                     QStringLiteral("\"%1\" is an invalid integer (field %2)").arg(text, caption.trimmed()));
  }
  return v;
}

}  // namespace vp
