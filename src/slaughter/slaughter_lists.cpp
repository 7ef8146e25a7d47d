/*
 * Lists the slaughter records of a day, month or year with their total, and prints, charts or
 * exports the list shown. The four searches share search(), which checks the period, fills the
 * grid's query and the total, and records in shown_ what is now on screen. Printing and charting
 * take the rows from that same query and the texts from shown_, so they need a completed search
 * before them. The numbered queries are not owned by the form; they are closed when it opens and
 * again when it ends, through done() or the destructor.
 */
#include "slaughter/slaughter_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "db/dataset.h"
#include "db/errors.h"
#include "app/widgets.h"
#include "slaughter/slaughter_chart.h"

#ifdef VP_SLAUGHTER_PRINTING
#include "printing/report.h"
#endif
#ifdef VP_SLAUGHTER_EXPORT
#include "export/export.h"
#endif

namespace vp::slaughter {

namespace {
// The lists. Sums are fetched as whole numbers under the names the templates use ("SUM(db)"), so a
// large total is shown in full. Summaries are ordered by the day or month they sum.
const QString kDay = QStringLiteral(
    "Select bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas,sorszam,bervagas from vagas WHERE datum like :pdatum "
    "ORDER BY ID ASC");
// One row per day. The alias "SUM(db)" is also the column name chartFromList looks for, so
// renaming it would leave the chart empty.
const QString kMonthByDay = QStringLiteral(
    "Select datum,CAST(SUM(db) AS SIGNED) AS `SUM(db)` from vagas WHERE datum like :pdatum GROUP By datum "
    "ORDER BY datum ASC");
const QString kMonth = QStringLiteral(
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db from vagas WHERE datum like :pdatum ORDER BY ID ASC");
// The month is cut from characters 6 and 7 of the date text, "2024-03-07" giving 3. The rows carry
// no year, so the WHERE clause alone keeps other years out.
const QString kYearByMonth = QStringLiteral(
    "Select CAST(substr(datum, 6, 2) as signed) as honap, CAST(SUM(db) AS SIGNED) AS `SUM(db)` from vagas "
    "WHERE datum like :pdatum GROUP BY honap ORDER BY honap ASC");
const QString kYear = QStringLiteral(
    "Select datum,bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas from vagas WHERE datum like :pdatum "
    "ORDER BY datum ASC");
const QString kYearByDay = QStringLiteral(
    "Select datum,CAST(SUM(db) AS SIGNED) AS `SUM(db)` from vagas WHERE datum like :pdatum GROUP By datum "
    "ORDER BY datum ASC");
// The totals.
const QString kTotal = QStringLiteral("Select SUM(db) as napivagas from vagas WHERE datum like :pdatum");
// The field name differs from the one in kTotal; search() has to switch the SQL and the field name
// together.
const QString kYearTotal = QStringLiteral("Select SUM(db) as napivagass from vagas WHERE datum like :pdatum ");

// Offers the years from 2018 to `last`, both included. Other years can be typed in, and NoInsert
// keeps them from being added to the choices; as free text is possible, search() checks for four
// digits.
QComboBox* yearBox(QWidget* parent, const QString& name, int last) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  for (int y = 2018; y <= last; ++y) box->addItem(QString::number(y));
  box->setMinimumWidth(90);
  return box;
}

// A sum as the database gave it, as a whole number ("" when there were no rows).
QString wholeText(const QVariant& v) {
  // SUM over no rows yields one row holding NULL, so an empty period ends here and shows a blank
  // total, not 0.
  if (v.isNull() || !v.isValid()) return {};
  bool ok = false;
  const qlonglong n = v.toLongLong(&ok);
  if (ok) return QString::number(n);
  // Decimal text such as "1250.00" is refused by toLongLong; read as a double and rounded it gives
  // "1250".
  return QString::number(qRound64(v.toDouble()));
}

// A search that is not run: the period is not in its full form.
void refuse(const QString& text, QWidget* parent) { vp::msg::warning(text, parent); }
}  // namespace

// FormCreate fills the widgets and binds the grid, so buildUi has to come first.
Form18::Form18(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form18"));
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

// Covers a dialog destroyed without having gone through done(), for example together with its
// parent.
Form18::~Form18() {
  if (!closed_) FormClose();
}

// Creates the widgets and connects the buttons, leaving the starting values to FormCreate. The
// four period groups follow one pattern: the period in row 0, an option in row 1, and "Keres"
// beside "Nyomtat" in row 2.
void Form18::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel4 = makeBanner(this, QStringLiteral("Panel4"), QStringLiteral(" -= VágásListák =- "));
  root->addWidget(Panel4);

  auto* frame = new QGroupBox(QStringLiteral(" Listák: "), this);
  auto* fl = new QHBoxLayout(frame);
  fl->setSpacing(8);

  // One day.
  auto* day = new QGroupBox(QStringLiteral(" Napi vágás "), this);
  auto* dl = new QGridLayout(day);
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker1->setCalendarPopup(true);
  CheckBox1 = new QCheckBox(QStringLiteral("Orvosi ellenőrzésre"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  BitBtn4 = makeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  dl->addWidget(DateTimePicker1, 0, 0, 1, 2);
  dl->addWidget(CheckBox1, 1, 0, 1, 2);
  dl->addWidget(BitBtn1, 2, 0);
  dl->addWidget(BitBtn4, 2, 1);
  fl->addWidget(day);

  // One month.
  auto* month = new QGroupBox(QStringLiteral("Havi vágás "), this);
  auto* ml = new QGridLayout(month);
  MaskEdit1 = new QLineEdit(this);
  MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
  MaskEdit1->setPlaceholderText(QStringLiteral("ÉÉÉÉ-HH"));
  CheckBox2 = new QCheckBox(QStringLiteral("Napi összesítésben"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  BitBtn5 = makeButton(this, QStringLiteral("BitBtn5"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  ml->addWidget(MaskEdit1, 0, 0, 1, 2);
  ml->addWidget(CheckBox2, 1, 0, 1, 2);
  ml->addWidget(BitBtn2, 2, 0);
  ml->addWidget(BitBtn5, 2, 1);
  fl->addWidget(month);

  // One year.
  auto* year = new QGroupBox(QStringLiteral("Éves vágás "), this);
  auto* yl = new QGridLayout(year);
  ComboBox1 = yearBox(this, QStringLiteral("ComboBox1"), 2030);
  CheckBox3 = new QCheckBox(QStringLiteral("Havi összesítésben"), this);
  CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
  BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  BitBtn6 = makeButton(this, QStringLiteral("BitBtn6"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  yl->addWidget(ComboBox1, 0, 0, 1, 2);
  yl->addWidget(CheckBox3, 1, 0, 1, 2);
  yl->addWidget(BitBtn3, 2, 0);
  yl->addWidget(BitBtn6, 2, 1);
  fl->addWidget(year);

  // One year summed by day.
  auto* yearDays = new QGroupBox(QStringLiteral("Éves vágás napi összesítésben "), this);
  auto* yd = new QGridLayout(yearDays);
  ComboBox2 = yearBox(this, QStringLiteral("ComboBox2"), 2025);
  Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  yd->addWidget(ComboBox2, 0, 0, 1, 2);
  // This group has no check box; the reserved row height keeps its buttons level with those of its
  // neighbours.
  yd->setRowMinimumHeight(1, CheckBox3->sizeHint().height());
  yd->addWidget(Button1, 2, 0);
  yd->addWidget(Button2, 2, 1);
  fl->addWidget(yearDays);

  // The total and the buttons that work on the list shown.
  auto* side = new QVBoxLayout;
  auto* total = new QGroupBox(QStringLiteral(" Összesen:"), this);
  auto* tl = new QHBoxLayout(total);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont big = Label1->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  Label1->setFont(big);
  makeRed(Label1, true);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setMinimumWidth(120);
  tl->addWidget(Label1);
  side->addWidget(total);
  auto* buttons = new QHBoxLayout;
  SpeedButton1 = makeButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("XLS mentés"),
                            QStyle::SP_DialogSaveButton);
  BitBtn7 = makeButton(this, QStringLiteral("BitBtn7"), QStringLiteral("Grafikon"), QStyle::SP_FileDialogInfoView);
  BitBtn7->setToolTip(QStringLiteral("A havi lista naponként, az éves lista havonként, oszlopdiagramon"));
  buttons->addWidget(SpeedButton1);
  buttons->addWidget(BitBtn7);
  side->addLayout(buttons);
  fl->addLayout(side);
  fl->addStretch(1);
  root->addWidget(frame);

  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  root->addWidget(DBGrid1, 1);

  // The handlers can throw, for instance when a query fails or printing is not built in, and Qt
  // does not support exceptions passing through its event loop. A new button should therefore be
  // connected through vp::guarded in the same way.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn2Click(); }); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn3Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { Button1Click(); }); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn4Click(); }); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn5Click(); }); });
  connect(BitBtn6, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn6Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { Button2Click(); }); });
  connect(BitBtn7, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn7Click(); }); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { SpeedButton1Click(); }); });

  finishDialog(this, QStringLiteral("Listák"), QSize(1300, 720));
}

void Form18::FormCreate() {
  const QString year = QString::number(QDate::currentDate().year());
  // Set as text and not as an index, so the current year appears even when the box does not offer
  // it.
  ComboBox1->setEditText(year);
  ComboBox2->setEditText(year);
  DateTimePicker1->setDate(QDate::currentDate());
  CheckBox1->setChecked(false);
  CheckBox2->setChecked(false);
  Label1->setVisible(false);
  // The mask limits typing to digits but does not demand them: an untouched field reads as "-" and
  // a half-typed one as "2024-". search() therefore tests the full form itself.
  MaskEdit1->setInputMask(QStringLiteral("0000-00"));
  MaskEdit1->clear();
  // Rows left in these queries from earlier use would otherwise appear in the grid as soon as it
  // is bound.
  vp::ZQuery(10)->close();
  vp::ZQuery(11)->close();
  vp::DataSourceN(10)->setDataSet(vp::ZQuery(10));
  vp::bindGrid(DBGrid1, vp::DataSourceN(10));
  // Matches the empty shown_ below: without a list there is nothing to print or chart.
  for (QPushButton* b : {BitBtn4, BitBtn5, BitBtn6, Button2}) b->setVisible(false);
  BitBtn7->setEnabled(false);
  shown_ = {};
}

// Gives null for Group::None. The callers use the result unchecked, which holds because search()
// returns early for None and print() is called with the four real groups.
QPushButton* Form18::printButton(Group g) const {
  switch (g) {
    case Group::Day: return BitBtn4;
    case Group::Month: return BitBtn5;
    case Group::Year: return BitBtn6;
    case Group::YearByDay: return Button2;
    case Group::None: break;
  }
  return nullptr;
}

// Runs in a fixed order: check the period, withdraw the old list's buttons, run the two queries,
// then record the new list. A refused period returns before anything changes, so the previous list
// stays on screen and can still be printed.
void Form18::search(Group g) {
  // These test the form, not the calendar: "2024-13" passes and simply finds no rows, while
  // "2024-3" is refused.
  static const QRegularExpression fullMonth(QStringLiteral("^\\d{4}-\\d{2}$"));
  static const QRegularExpression fullYear(QStringLiteral("^\\d{4}$"));
  QString period;
  QString grid;
  QString totalSql = kTotal;
  QString totalField = QStringLiteral("napivagas");
  Shown s;
  s.group = g;
  switch (g) {
    case Group::Day:
      period = vp::sqlDate(DateTimePicker1->date());
      grid = kDay;
      // The check box chooses the printed template only; the rows and the total are the same
      // either way.
      s.templateFile = CheckBox1->isChecked() ? QStringLiteral("orvosinapivagas.lrf") : QStringLiteral("napivagas.lrf");
      break;
    case Group::Month:
      period = MaskEdit1->text().trimmed();
      if (!fullMonth.match(period).hasMatch()) {
        refuse(QStringLiteral("A hónapot teljes alakban kell megadni: ÉÉÉÉ-HH (például 2024-03)."), this);
        return;
      }
      grid = CheckBox2->isChecked() ? kMonthByDay : kMonth;
      s.templateFile =
          CheckBox2->isChecked() ? QStringLiteral("haviosszvagas.lrf") : QStringLiteral("havitetelesvagas.lrf");
      break;
    case Group::Year:
      period = ComboBox1->currentText().trimmed();
      if (!fullYear.match(period).hasMatch()) {
        refuse(QStringLiteral("Az évet négy számjeggyel kell megadni (például 2024)."), this);
        return;
      }
      grid = CheckBox3->isChecked() ? kYearByMonth : kYear;
      // The monthly summary reads its total from `napivagass`, through query 13. This condition
      // and the one choosing the total's dataset below must stay the same.
      if (CheckBox3->isChecked()) {
        totalSql = kYearTotal;
        totalField = QStringLiteral("napivagass");
      }
      s.templateFile = CheckBox3->isChecked() ? QStringLiteral("evesosszvagas.lrf") : QStringLiteral("evesteteles.lrf");
      break;
    case Group::YearByDay:
      period = ComboBox2->currentText().trimmed();
      if (!fullYear.match(period).hasMatch()) {
        refuse(QStringLiteral("Az évet négy számjeggyel kell megadni (például 2024)."), this);
        return;
      }
      grid = kYearByDay;
      s.templateFile = QStringLiteral("evesnaponta.lrf");
      break;
    case Group::None:
      return;
  }

  // The grid and the print buttons change together: only the list shown can be printed.
  for (QPushButton* b : {BitBtn4, BitBtn5, BitBtn6, Button2}) b->setVisible(false);
  // Cleared before the queries run: if one of them throws, no print button is left for a list that
  // is no longer in the grid.
  shown_ = {};
  BitBtn7->setEnabled(false);

  // The dates are matched as text by their beginning: "2024-03%" takes in every day of March 2024,
  // and "2024%" the whole year. The month and year checks above also keep a typed % or _ from
  // acting as a wildcard.
  const QString like = period + u'%';
  vp::Dataset* q = vp::ZQuery(10);
  q->setSql(grid);
  q->setParam(QStringLiteral("pdatum"), like);
  q->open();
  vp::Dataset* t = (g == Group::Year && CheckBox3->isChecked()) ? vp::ZQuery(13) : vp::ZQuery(11);
  t->setSql(totalSql);
  t->setParam(QStringLiteral("pdatum"), like);
  t->open();
  // The field is read by name, so totalField must be the alias used in totalSql.
  Label1->setText(wholeText(t->field(totalField)));
  Label1->setVisible(true);
  // Comes after open(), when the rows to be measured are there.
  vp::sizeColumns(DBGrid1);

  // What "Nyomtat" prints is fixed now, with the texts the fields hold at this search.
  const QString dayText = vp::shortDate(DateTimePicker1->date());
  // The texts are copied, so changing a date or year box after the search does not alter the
  // printed heading. They are taken from all the boxes, whichever group was searched.
  s.vars = {{QStringLiteral("osszesen"), Label1->text()},
            {QStringLiteral("datum"), dayText},
            {QStringLiteral("vdatum"), dayText},
            {QStringLiteral("honap"), MaskEdit1->text()},
            {QStringLiteral("ev"), ComboBox1->currentText()},
            {QStringLiteral("evnap"), ComboBox2->currentText()}};
  // The checked period itself, whichever box it came from; the chart reads it from here.
  s.vars.insert(QStringLiteral("idoszak"), period);
  // Reached once both queries have opened, so a filled shown_ means that the grid and the total
  // belong together.
  shown_ = s;
  printButton(g)->setVisible(true);
  // A day's list has `bdatum` but no `datum` column, so chartFromList would find no date to sum
  // by.
  BitBtn7->setEnabled(g != Group::Day);
}

void Form18::BitBtn1Click() { search(Group::Day); }
void Form18::BitBtn2Click() { search(Group::Month); }
void Form18::BitBtn3Click() { search(Group::Year); }
void Form18::Button1Click() { search(Group::YearByDay); }

// A name that search() did not store gives the empty text.
QString Form18::frReport1GetValue(const QString& name) const { return shown_.vars.value(name); }

void Form18::print(Group g) {
  if (shown_.group != g) return;  // the button is hidden then; nothing of this group is shown
#ifdef VP_SLAUGHTER_PRINTING
  // The rows come live from query 10, while the texts come from shown_. They agree because
  // search() replaces both, so anything else that reopens this query while the form is in use
  // would break the match.
  const bool ok = vp::print::runReport(shown_.templateFile, vp::ZQuery(10),
                                       [this](const QString& name) { return frReport1GetValue(name); },
                                       vp::print::Output::PreviewMaximized, this);
  // After a successful report the button goes away, and printing the same list again takes a new
  // search. On failure it stays for another try.
  if (ok) printButton(g)->setVisible(false);
#else
  throw Error(QStringLiteral("A nyomtatás ebben a változatban nem érhető el."), QStringLiteral("no vp_printing"));
#endif
}

void Form18::BitBtn4Click() { print(Group::Day); }
void Form18::BitBtn5Click() { print(Group::Month); }
void Form18::BitBtn6Click() { print(Group::Year); }
void Form18::Button2Click() { print(Group::YearByDay); }

void Form18::BitBtn7Click() {
  if (shown_.group == Group::None || shown_.group == Group::Day) return;
  const bool byDay = shown_.group == Group::Month;
  // The month's lists are charted by day, all three year lists by month. Daily sums are folded
  // together: rows of 40 for 2024-03-01 and 35 for 2024-03-02 make 75 in March. The list already
  // summed by month goes in through its `honap` column.
  const ChartData data = chartFromList(*vp::ZQuery(10), byDay ? ChartData::ByDay : ChartData::ByMonth,
                                       shown_.vars.value(QStringLiteral("idoszak")));
  SlaughterChart chart(data, this);
  // Modal, so no other search can start from this form while the chart is open.
  chart.exec();
}

void Form18::SpeedButton1Click() {
#ifdef VP_SLAUGHTER_EXPORT
  vp::xport::exportDataset(this, QStringLiteral("Form18"));
#else
  throw Error(QStringLiteral("A táblázatmentés ebben a változatban nem érhető el."), QStringLiteral("no vp_export"));
#endif
}

void Form18::FormClose() {
  vp::ZQuery(10)->close();
  vp::ZQuery(11)->close();
  // Set last: if closing a query throws, the flag stays false and the destructor tries again.
  closed_ = true;
}

// accept(), reject() and the window's close button all end here, so the queries are closed
// whichever way the user leaves. The flag keeps the destructor from closing them a second time,
// when another screen may already be using them.
void Form18::done(int r) {
  if (!closed_) vp::guarded(this, [this] { FormClose(); });
  QDialog::done(r);
}

}  // namespace vp::slaughter
