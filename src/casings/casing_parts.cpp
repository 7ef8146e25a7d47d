#include "casing_parts.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>

#include "app/widgets.h"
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

void finishWindow(QWidget* window, const QString& caption, const QSize& size, bool stayOnTop) {
  window->setWindowTitle(caption);
  Qt::WindowFlags flags = window->windowFlags() & ~Qt::WindowContextHelpButtonHint;
  if (stayOnTop) flags |= Qt::WindowStaysOnTopHint;
  window->setWindowFlags(flags);
  QSize s = size;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    s = s.boundedTo(area.size() - QSize(16, 40));
    window->resize(s);
    window->move(area.center() - QPoint(s.width() / 2, s.height() / 2));
  } else {
    window->resize(s);
  }
}

void hideColumn(QTableView* grid, const QString& field) {
  QAbstractItemModel* m = grid->model();
  if (!m) return;
  for (int c = 0; c < m->columnCount(); ++c)
    grid->setColumnHidden(c, m->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0);
}

QString numberText(const QString& expression) {
  return QStringLiteral("TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM CAST(CAST(%1 AS DECIMAL(30,6)) AS CHAR)))")
      .arg(expression);
}

QString sumText(const QString& column) {
  return numberText(QStringLiteral("SUM(CAST(%1 AS DECIMAL(30,6)))").arg(column));
}

QString normalisedNumber(const QString& typed) {
  QString t = typed.trimmed();
  t.replace(u',', u'.');
  static const QRegularExpression number(QStringLiteral("^\\d{1,15}(\\.\\d{1,6})?$"));
  return number.match(t).hasMatch() ? t : QString();
}

}  // namespace vp::casings
