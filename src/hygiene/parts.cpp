#include "hygiene/parts.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace vp::hygiene {

QLabel* makeBanner(QWidget* parent, const QString& name, const QString& text) {
  auto* banner = new QLabel(text, parent);
  banner->setObjectName(name);
  banner->setAlignment(Qt::AlignCenter);
  QFont f = banner->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.5);
  banner->setFont(f);
  banner->setMinimumHeight(40);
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
  le.label = new QLabel(caption, parent);
  le.label->setObjectName(name + QStringLiteral("Label"));
  le.label->setBuddy(le.edit);
  return le;
}

void addRow(QGridLayout* grid, int row, const LabeledEdit& le, int col) {
  grid->addWidget(le.label, row, col, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(le.edit, row, col + 1);
}

void finishDialog(QDialog* dialog, const QString& caption, const QSize& size, bool fixed) {
  dialog->setWindowTitle(caption);
  Qt::WindowFlags flags = (dialog->windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint;
  if (fixed) flags |= Qt::MSWindowsFixedSizeDialogHint;
  dialog->setWindowFlags(flags);
  const QSize s = size;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    dialog->move(area.center() - QPoint(s.width() / 2, s.height() / 2));
  }
  if (fixed)
    dialog->setFixedSize(s);
  else
    dialog->resize(s);
}

QTableView* makeGrid(QWidget* parent, const QString& name) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(name);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setAlternatingRowColors(true);
  grid->verticalHeader()->setVisible(false);
  grid->verticalHeader()->setDefaultSectionSize(22);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grid->setStyleSheet(QStringLiteral(
      "QTableView { gridline-color: #c8d0da; selection-background-color: #2f6db5; selection-color: white; }"
      " QHeaderView::section { background: #e8edf3; padding: 2px 3px; border: 0px; border-right: 1px solid #c8d0da;"
      " border-bottom: 1px solid #c8d0da; }"));
  QFont head = grid->font();
  head.setBold(true);
  grid->horizontalHeader()->setFont(head);
  return grid;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setMinimumHeight(30);
  b->setMinimumWidth(96);
  return b;
}

void makeRed(QWidget* w, bool bold) {
  QPalette p = w->palette();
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
  qsizetype b = 0;
  qsizetype e = text.size();
  while (b < e && (text.at(b).isSpace() || text.at(b) < QChar(u' '))) ++b;
  while (e > b && (text.at(e - 1).isSpace() || text.at(e - 1) < QChar(u' '))) --e;
  return text.mid(b, e - b);
}

}  // namespace vp::hygiene
