#include "casing_parts.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTableView>

#include "db/dataset.h"

namespace vp::casings {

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

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, int standardIcon) {
  auto* b = standardIcon >= 0
                ? new QPushButton(parent->style()->standardIcon(QStyle::StandardPixmap(standardIcon)), text, parent)
                : new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setMinimumHeight(30);
  return b;
}

QTableView* makeGrid(QWidget* parent, const QString& name) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(name);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setAlternatingRowColors(true);
  grid->verticalHeader()->setVisible(false);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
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

void makeRed(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, QColor(0xc0, 0x10, 0x10));
  p.setColor(QPalette::Text, QColor(0xc0, 0x10, 0x10));
  w->setPalette(p);
  makeBold(w);
}

QLabel* makeValueLabel(QWidget* parent, const QString& name, bool red, bool italic) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (red) {
    makeRed(l);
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
