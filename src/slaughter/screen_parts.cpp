/*
 * Builds and styles the widgets of the slaughter screens and cleans or checks text typed into
 * them. The functions keep no state between calls; a created widget belongs to the parent passed
 * in, and the caller puts it into a layout. A labeled edit takes two steps, first made as a pair
 * and then placed into two neighbouring grid columns. The dialog frame is set separately, with the
 * window flags settled before the window is sized.
 */
#include "slaughter/screen_parts.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>

#include "app/windows.h"
#include "db/errors.h"

namespace vp::slaughter {

QLabel* makeBanner(QWidget* parent, const QString& name, const QString& text) {
  auto* banner = new QLabel(text, parent);
  banner->setObjectName(name);
  banner->setAlignment(Qt::AlignCenter);
  QFont f = banner->font();
  f.setBold(true);
  // Relative to the inherited font, so the banner follows the application's font size: 10 pt
  // becomes 15 pt.
  f.setPointSizeF(f.pointSizeF() * 1.5);
  banner->setFont(f);
  banner->setAutoFillBackground(true);
  banner->setMinimumHeight(40);
  banner->setFrameShape(QFrame::StyledPanel);
  banner->setStyleSheet(QStringLiteral(
      "QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f7fb, stop:1 #d6e0ec);"
      " color: #1d3557; border: 1px solid #9fb3c8; border-radius: 3px; padding: 4px; }"));
  return banner;
}

LabeledEdit makeLabeledEdit(QWidget* parent, const QString& name, const QString& caption, bool readOnly) {
  LabeledEdit le;
  le.edit = new QLineEdit(parent);
  le.edit->setObjectName(name);
  le.edit->setReadOnly(readOnly);
  // Tab passes over a read-only field, but a click still focuses it so its text can be selected
  // and copied.
  if (readOnly) le.edit->setFocusPolicy(Qt::ClickFocus);
  le.label = new QLabel(caption, parent);
  le.label->setObjectName(name + QStringLiteral("Label"));
  le.label->setBuddy(le.edit);
  return le;
}

void addRow(QGridLayout* grid, int row, const LabeledEdit& le, int col) {
  grid->addWidget(le.label, row, col, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(le.edit, row, col + 1);
}

QLineEdit* makeHolder(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  // Hidden explicitly, so showing the parent later does not bring the holder up with it.
  e->setVisible(false);
  return e;
}

void finishDialog(QDialog* dialog, const QString& caption, const QSize& size) {
  dialog->setWindowTitle(caption);
  // Changing the flags hides a window that is already visible, so this has to run before the
  // dialog is shown.
  dialog->setWindowFlags((dialog->windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) &
                         ~Qt::WindowContextHelpButtonHint);
  // Fixed, at the designed size where the screen has room for it, centred.
  vp::openSized(dialog, size, true);
}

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
  grid->setStyleSheet(QStringLiteral(
      "QTableView { gridline-color: #c8d0da; selection-background-color: #2f6db5; selection-color: white; }"
      " QHeaderView::section { background: #e8edf3; padding: 2px 3px; border: 0px; border-right: 1px solid #c8d0da;"
      " border-bottom: 1px solid #c8d0da; }"));
  // Bold titles through the font (not the style sheet), so that the column sizing measures them as shown.
  QFont head = grid->font();
  head.setBold(true);
  grid->horizontalHeader()->setFont(head);
  return grid;
}

void makeRed(QWidget* w, bool bold) {
  QPalette p = w->palette();
  // Labels draw with WindowText and edit boxes with Text; setting both roles lets the same call
  // serve either kind of widget.
  p.setColor(QPalette::WindowText, QColor(0xc0, 0x10, 0x10));
  p.setColor(QPalette::Text, QColor(0xc0, 0x10, 0x10));
  w->setPalette(p);
  if (bold) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
  }
}

QString trimControls(const QString& text) {
  // The half-open range [b, e) shrinks from both ends, and characters inside it stay. In a text of
  // one control character, a blank, "12" and a blank, b stops at 2 and e at 4, leaving "12". A
  // text of nothing but blanks ends with b == e and gives the empty text.
  qsizetype b = 0;
  qsizetype e = text.size();
  while (b < e && (text.at(b).isSpace() || text.at(b) < QChar(u' '))) ++b;
  while (e > b && (text.at(e - 1).isSpace() || text.at(e - 1) < QChar(u' '))) --e;
  return text.mid(b, e - b);
}

// Accepts a signed decimal number with blanks around it: " 12 " gives 12, while "12a", an empty
// field and a number beyond the range of int throw InputError. Zero and negative numbers pass, so
// a caller that needs a positive count must check for it.
int fieldNumber(const QString& caption, const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (!ok) {
    const QString shown = text.trimmed();
    // Both values go into one arg() call, so a "%1" typed by the user is shown as typed and not
    // filled in.
    throw InputError(shown.isEmpty()
                         ? QStringLiteral("A(z) „%1” mező üres: egész számot kell beírni.").arg(caption.trimmed())
                         : QStringLiteral("A(z) „%1” mezőbe egész számot kell írni; „%2” nem az.")
                               .arg(caption.trimmed(), shown),
                     QStringLiteral("\"%1\" is an invalid integer (field %2)").arg(text, caption.trimmed()));
  }
  return v;
}

}  // namespace vp::slaughter
