/*
 * Sums a list's rows into one head count per day or month and draws the counts as a bar chart in a
 * dialog. The slots are laid out first, all zero, and the rows are then added to them, so a day
 * without slaughter still gets its place on the axis. The dialog works from the finished ChartData
 * alone and does not touch the dataset. Its title total is the sum of the slots, so a row left out
 * of the slots is missing from the total too.
 */
#include "slaughter/slaughter_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include "db/dataset.h"

namespace vp::slaughter {

namespace {
const QStringList kMonths = {QStringLiteral("jan."), QStringLiteral("febr."), QStringLiteral("márc."),
                             QStringLiteral("ápr."), QStringLiteral("máj."),  QStringLiteral("jún."),
                             QStringLiteral("júl."), QStringLiteral("aug."),  QStringLiteral("szept."),
                             QStringLiteral("okt."), QStringLiteral("nov."),  QStringLiteral("dec.")};

QString whole(qlonglong n) {
  // Thousands grouped with a blank, as on the printed lists.
  QString s = QString::number(n < 0 ? -n : n);
  // Works from the right so that earlier insertions do not shift later ones: 1234567 becomes "1234
  // 567", then "1 234 567". The sign is added afterwards, otherwise -123 would turn into "- 123".
  for (qsizetype i = s.size() - 3; i > 0; i -= 3) s.insert(i, u' ');
  return n < 0 ? u'-' + s : s;
}
}  // namespace

qlonglong ChartData::total() const {
  qlonglong t = 0;
  for (qlonglong h : heads) t += h;
  return t;
}

ChartData chartFromList(const vp::Dataset& list, ChartData::Kind kind, const QString& period) {
  ChartData c;
  c.kind = kind;
  c.period = period;
  if (kind == ChartData::ByDay) {
    const QDate first = QDate::fromString(period + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    // The length follows the calendar, 29 slots for "2024-02". A period that is no real month,
    // such as "2024-13", falls back to 31.
    c.heads.fill(0, first.isValid() ? first.daysInMonth() : 31);
  } else {
    c.heads.fill(0, 12);
  }
  // Summary lists carry the count as "SUM(db)", itemised lists as "db". Without a count column, or
  // without either date column, the result stays all zero.
  const int dbCol = list.hasField(QStringLiteral("SUM(db)")) ? list.fieldIndex(QStringLiteral("SUM(db)"))
                                                             : list.fieldIndex(QStringLiteral("db"));
  const int dateCol = list.fieldIndex(QStringLiteral("datum"));
  const int monthCol = list.fieldIndex(QStringLiteral("honap"));
  if (dbCol < 0 || (dateCol < 0 && monthCol < 0)) return c;
  for (int r = 0; r < list.recordCount(); ++r) {
    int slot = -1;
    // A full date is preferred, because it can be checked against the period; `honap` holds the
    // month alone, so there the list's own query must have limited the year.
    if (dateCol >= 0) {
      const QString d = list.value(r, dateCol).toString();
      if (!d.startsWith(period)) continue;
      bool ok = false;
      // For "2024-03-07" the day part "07" gives slot 6, and the month part "03" gives slot 2.
      slot = (kind == ChartData::ByDay ? d.mid(8, 2) : d.mid(5, 2)).toInt(&ok) - 1;
      if (!ok) continue;
    } else {
      slot = list.value(r, monthCol).toInt() - 1;
    }
    // Catches an unreadable month, which toInt turns into 0 and so into slot -1, and a day past
    // the end of the month.
    if (slot < 0 || slot >= c.heads.size()) continue;
    // Added, not assigned: an itemised list has several rows for the same day or month.
    c.heads[slot] += qRound64(list.value(r, dbCol).toDouble());
  }
  return c;
}

SlaughterChart::SlaughterChart(const ChartData& data, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SlaughterChart"));
  const bool byDay = data.kind == ChartData::ByDay;
  setWindowTitle(byDay ? QStringLiteral("Havi vágás naponként – %1").arg(data.period)
                       : QStringLiteral("Éves vágás havonként – %1").arg(data.period));

  // Ownership passes along the chain: the series takes the set, the chart takes the series and the
  // axes, the view takes the chart, and the dialog owns the view.
  auto* set = new QBarSet(QStringLiteral("Levágott (db)"));
  set->setColor(QColor(0x2f, 0x6d, 0xb5));
  set->setBorderColor(QColor(0x1d, 0x35, 0x57));
  set->setLabelColor(QColor(0x1d, 0x35, 0x57));
  QStringList categories;
  qlonglong top = 0;
  for (int i = 0; i < data.heads.size(); ++i) {
    *set << double(data.heads[i]);
    top = std::max(top, data.heads[i]);
    categories << (byDay ? QString::number(i + 1) : kMonths.value(i));
  }
  auto* series = new QBarSeries;
  series->append(set);
  // Numbers stand above the twelve monthly bars only; up to 31 daily bars leave little width for
  // them.
  series->setLabelsVisible(!byDay);
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  series->setLabelsFormat(QStringLiteral("@value"));
  series->setBarWidth(0.75);

  auto* chart = new QChart;
  chart->addSeries(series);
  chart->setTitle(QStringLiteral("%1 – összesen %2 db").arg(windowTitle(), whole(data.total())));
  QFont tf = chart->titleFont();
  tf.setBold(true);
  tf.setPointSizeF(tf.pointSizeF() * 1.3);
  chart->setTitleFont(tf);
  chart->legend()->setVisible(false);
  chart->setAnimationOptions(QChart::NoAnimation);

  auto* x = new QBarCategoryAxis;
  x->append(categories);
  x->setTitleText(byDay ? QStringLiteral("A hónap napja") : QStringLiteral("Hónap"));
  chart->addAxis(x, Qt::AlignBottom);
  // The series and the axis must both be in the chart already, so attachAxis comes after addSeries
  // and addAxis.
  series->attachAxis(x);
  auto* y = new QValueAxis;
  y->setLabelFormat(QStringLiteral("%.0f"));
  // The 12 % above the tallest bar leaves room for its label: a top of 250 gives a range up to
  // 280, which applyNiceNumbers then rounds to even ticks. With all counts zero the range is 0 to
  // 10, since a range of no height cannot be drawn.
  y->setRange(0, top > 0 ? double(top) * 1.12 : 10.0);
  y->applyNiceNumbers();
  y->setTitleText(QStringLiteral("Levágott darab"));
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(y);

  auto* view = new QChartView(chart, this);
  view->setObjectName(QStringLiteral("ChartView1"));
  view->setRenderHint(QPainter::Antialiasing);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->addWidget(view, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("Bezár"), this);
  close->setObjectName(QStringLiteral("Button1"));
  close->setAutoDefault(false);
  close->setMinimumSize(110, 32);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(close);
  root->addLayout(bottom);
  setMinimumSize(640, 420);
  resize(1100, 640);
}

}  // namespace vp::slaughter
