/*
 * Builds and adjusts widgets for the casing windows and composes SQL fragments that turn numeric
 * expressions into tidy text. The functions keep no state; sumText builds on numberText, and
 * makeValueLabel on makeBold.
 */
#include "casing_parts.h"

#include <QAbstractItemModel>
#include <QTimer>
#include <algorithm>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableView>

#include "app/editable_grid.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "app/windows.h"
#include "db/dataset.h"

namespace vp::casings {

QDateEdit* makeDatePicker(QWidget* parent, const QString& name) {
  auto* d = new QDateEdit(QDate::currentDate(), parent);
  d->setObjectName(name);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  d->setMinimumWidth(120);
  return d;
}

void makeBold(QWidget* w) {
  QFont f = w->font();
  f.setBold(true);
  w->setFont(f);
}

QLabel* makeValueLabel(QWidget* parent, const QString& name, bool red, bool italic) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (red) {
    makeRed(l, true);
  } else {
    makeBold(l);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
    l->setPalette(p);
  }
  if (italic) {
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
  }
  return l;
}

// Changing the flags can hide a window that is already showing, so it happens before openSized.
void finishWindow(QWidget* window, const QString& caption, const QSize& size, bool stayOnTop) {
  window->setWindowTitle(caption);
  Qt::WindowFlags flags = window->windowFlags() & ~Qt::WindowContextHelpButtonHint;
  if (stayOnTop) flags |= Qt::WindowStaysOnTopHint;
  window->setWindowFlags(flags);
  openSized(window, size);
}

// The column is found by its header text, whatever its letter case. The grid must have its model
// by now: without one nothing is hidden or connected, and a model set later is not followed.
void hideColumnAlways(QTableView* grid, const QString& field) {
  auto hide = [grid, field] {
    QAbstractItemModel* m = grid->model();
    if (!m) return;
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0) grid->setColumnHidden(c, true);
  };
  hide();
  // With the grid as context, the connection ends when the grid is destroyed.
  if (QAbstractItemModel* m = grid->model()) QObject::connect(m, &QAbstractItemModel::modelReset, grid, hide);
}

// The cast fixes six decimals, then zeros and the bare point are cut from the end: 30 becomes
// "30.000000", "30." and "30". The point stops the first trim, which is why the zero of 30
// survives.
QString numberText(const QString& expression) {
  return QStringLiteral("TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM CAST(CAST(%1 AS DECIMAL(30,6)) AS CHAR)))")
      .arg(expression);
}

// Each value is cast before it is summed, so the addition is decimal, not floating point: "0.1"
// and "0.2" give "0.3". With no rows the sum is NULL.
QString sumText(const QString& column) {
  return numberText(QStringLiteral("SUM(CAST(%1 AS DECIMAL(30,6)))").arg(column));
}

}  // namespace vp::casings
