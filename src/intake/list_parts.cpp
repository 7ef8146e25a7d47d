/*
 * Builds the small widgets the intake list screens share and turns totals into text. The builders
 * create each widget under the given parent, which then owns it under Qt's rules, and set its
 * object name so it can be found by that name. The two remaining functions only read: one formats
 * a value, the other asks a grid for its current row.
 */
#include "intake/list_parts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <cmath>

#include "app/widgets.h"

namespace vp::intake {

QPushButton* boldButton(const QString& name, const QString& text, QStyle::StandardPixmap icon, QWidget* parent) {
  auto* b = new QPushButton(vp::standardIcon(icon, parent), text, parent);
  b->setObjectName(name);
  // Push buttons inside a QDialog are auto-default unless told otherwise, so Enter in a line edit
  // could press one.
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setMinimumSize(120, 36);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  return b;
}

QTableView* listGrid(const QString& name, QWidget* parent) {
  auto* g = new QTableView(parent);
  g->setObjectName(name);
  g->setAlternatingRowColors(true);
  g->verticalHeader()->setVisible(false);
  g->verticalHeader()->setDefaultSectionSize(22);
  return g;
}

QLabel* plainLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

QLineEdit* captionedEdit(QGridLayout* grid, int row, int col, const QString& name, const QString& caption,
                         bool readOnly, QWidget* parent) {
  QLineEdit* e = lineEdit(name, parent);
  e->setReadOnly(readOnly);
  if (readOnly) e->setStyleSheet(QStringLiteral("QLineEdit { background: #f2f4f7; color: #202020; }"));
  QLabel* l = fieldLabel(e, caption, parent);
  grid->addWidget(l, row, col, Qt::AlignRight | Qt::AlignVCenter);
  // Caption and edit take two grid columns, so a second pair on the same row starts at col + 2.
  grid->addWidget(e, row, col + 1);
  return e;
}

QDateEdit* datePicker(const QString& name, const QDate& date, QWidget* parent) {
  auto* d = new QDateEdit(date, parent);
  d->setObjectName(name);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  d->setMinimumWidth(120);
  return d;
}

QString totalText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok) return v.toString();
  // The tolerance absorbs floating-point noise, and the 9e15 bound keeps the value well within
  // qlonglong before the cast.
  if (std::abs(d - std::round(d)) < 1e-9 && std::abs(d) < 9e15) return QString::number(qlonglong(std::llround(d)));
  QString s = QString::number(d, 'f', 2);
  while (s.endsWith(u'0')) s.chop(1);
  // Two decimals are always written, so the zero trimming stops at the point: 100.001 gives
  // "100.00", then "100.", then "100", while 12.5 gives "12.50", then "12.5".
  if (s.endsWith(u'.')) s.chop(1);
  return s;
}

int currentRow(QTableView* grid) {
  const QModelIndex i = grid->currentIndex();
  return i.isValid() ? i.row() : -1;
}

}  // namespace vp::intake
