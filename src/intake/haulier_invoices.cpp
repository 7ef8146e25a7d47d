/*
 * Lets the user attach an invoice number and amount to the deliveries of one haulier, and list,
 * total, print and export a period. The left side loads the list through query 39; a click copies
 * a row into the boxes and remembers its id and old invoice, and saving updates that row through
 * query 3. The right side searches through query 44 with dates remembered from the last "Keres".
 * These numbered queries are shared with other screens, so they are closed on opening and on
 * leaving, and printing first checks that query 44 still holds this window's search.
 */
#include "intake/haulier_invoices.h"

#include "app/typed_input.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "db/dataset.h"
#include "intake/handoffs.h"
#include "intake/list_parts.h"
#include "app/widgets.h"

namespace vp {

namespace {
// Bound as the szallito value in each statement that selects by haulier, so it must match the
// stored text.
const QString kHaulier = QStringLiteral("Dorvik Truck");
// Kept as one constant because BitBtn4Click compares the SQL now held by query 44 with this text
// to see whether the list is still its own. BETWEEN includes both end dates.
const QString kSearch = QStringLiteral(
    "SELECT id, datum, tenyeszet, cim, db, szallito, szallszla, szallosszeg FROM beszallitasok WHERE szallito = "
    ":pszallito AND datum BETWEEN :pkezd AND :pveg ORDER BY datum DESC");
}  // namespace

Form61::Form61(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form61"));
  setWindowTitle(QStringLiteral("Dorviktruck szállítások - számlák és összegek"));
  setModal(true);
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->setSpacing(10);

  GroupBox1 = new QGroupBox(QStringLiteral("Számlák - Összegek"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* left = new QVBoxLayout(GroupBox1);
  DBGrid1 = intake::listGrid(QStringLiteral("DBGrid1"), GroupBox1);
  // The grid is tied to the data source here; FormCreate attaches the dataset to that source at
  // the end of the constructor.
  bindGrid(DBGrid1, DataSourceN(39));
  left->addWidget(DBGrid1, 1);
  auto* form = new QGridLayout;
  form->setHorizontalSpacing(8);
  form->setVerticalSpacing(6);
  LabeledEdit1 = intake::captionedEdit(form, 0, 0, QStringLiteral("LabeledEdit1"), QStringLiteral("Dátum:"), true, GroupBox1);
  LabeledEdit2 = intake::captionedEdit(form, 0, 2, QStringLiteral("LabeledEdit2"), QStringLiteral("Telep:"), true, GroupBox1);
  LabeledEdit3 =
      intake::captionedEdit(form, 1, 0, QStringLiteral("LabeledEdit3"), QStringLiteral("Helység:"), true, GroupBox1);
  LabeledEdit6 =
      intake::captionedEdit(form, 1, 2, QStringLiteral("LabeledEdit6"), QStringLiteral("Szállító:"), true, GroupBox1);
  LabeledEdit7 =
      intake::captionedEdit(form, 2, 0, QStringLiteral("LabeledEdit7"), QStringLiteral("Mennyiség:"), true, GroupBox1);
  LabeledEdit4 =
      intake::captionedEdit(form, 3, 0, QStringLiteral("LabeledEdit4"), QStringLiteral("Számlaszám:"), false, GroupBox1);
  LabeledEdit5 = intake::captionedEdit(form, 3, 2, QStringLiteral("LabeledEdit5"), QStringLiteral("Összeg 'e' Ft-ban:"),
                                       false, GroupBox1);
  // These are the two boxes whose contents BitBtn1Click saves, so they stand out from the
  // descriptive ones.
  for (QLineEdit* e : {LabeledEdit4, LabeledEdit5}) {
    QFont f = e->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    e->setFont(f);
    e->setStyleSheet(QStringLiteral("QLineEdit { color: #000080; }"));
  }
  form->setColumnStretch(1, 1);
  form->setColumnStretch(3, 1);
  left->addLayout(form);
  BitBtn1 = intake::boldButton(QStringLiteral("BitBtn1"), QStringLiteral("Mentés"), QStyle::SP_DialogSaveButton, GroupBox1);
  left->addWidget(BitBtn1, 0, Qt::AlignRight);
  root->addWidget(GroupBox1, 1);

  GroupBox2 = new QGroupBox(QStringLiteral("Listák"), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  auto* right = new QVBoxLayout(GroupBox2);
  auto* range = new QHBoxLayout;
  DateTimePicker1 = intake::datePicker(QStringLiteral("DateTimePicker1"), QDate::currentDate(), GroupBox2);
  DateTimePicker2 = intake::datePicker(QStringLiteral("DateTimePicker2"), QDate::currentDate(), GroupBox2);
  range->addWidget(DateTimePicker1);
  range->addWidget(intake::plainLabel(QStringLiteral("Label1"), QStringLiteral("-tól:"), GroupBox2));
  range->addSpacing(8);
  range->addWidget(DateTimePicker2);
  range->addWidget(intake::plainLabel(QStringLiteral("Label2"), QStringLiteral("-ig:"), GroupBox2));
  range->addSpacing(8);
  BitBtn2 = intake::boldButton(QStringLiteral("BitBtn2"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView, GroupBox2);
  range->addWidget(BitBtn2);
  range->addStretch(1);
  right->addLayout(range);
  DBGrid2 = intake::listGrid(QStringLiteral("DBGrid2"), GroupBox2);
  bindGrid(DBGrid2, DataSourceN(44));
  right->addWidget(DBGrid2, 1);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  BitBtn3 = intake::boldButton(QStringLiteral("BitBtn3"), QStringLiteral("XLS ment"), QStyle::SP_DialogSaveButton, GroupBox2);
  BitBtn4 = intake::boldButton(QStringLiteral("BitBtn4"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView, GroupBox2);
  actions->addWidget(BitBtn3);
  actions->addWidget(BitBtn4);
  right->addLayout(actions);
  root->addWidget(GroupBox2, 1);

  // Just the row number is passed on; the clicked column makes no difference.
  connect(DBGrid1, &QTableView::clicked, this,
          [this](const QModelIndex& i) { guarded(this, [&] { DBGrid1CellClick(i.row()); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn2Click(); }); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn3Click(); }); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn4Click(); }); });

  setMinimumSize(1180, 620);
  resize(1340, 680);
  if (QScreen* s = screen()) {
    const QRect avail = s->availableGeometry();
    // Shrinks the window to the screen, leaving 40 pixels of height free. With 1280 x 700
    // available, 1340 x 680 becomes 1280 x 660. The minimum size set above still holds on smaller
    // screens, and the move must come afterwards because it uses the final size.
    resize(std::min(width(), avail.width()), std::min(height(), avail.height() - 40));
    move(avail.center() - rect().center());
  }
  // Runs last, since it fills the pickers and DBGrid1, which have to exist by then.
  guarded(this, [&] { FormCreate(); });
}

// Covers a window destroyed without going through done(); after done() the call has no effect.
Form61::~Form61() { FormClose(); }

// Closes what earlier users left in the three queries, points both sources back at their own
// datasets, sets the period to today and loads the left list. The right list stays empty until
// "Keres".
void Form61::FormCreate() {
  for (int n : {3, 39, 44}) ZQuery(n)->close();
  DataSourceN(39)->setDataSet(ZQuery(39));
  DataSourceN(44)->setDataSet(ZQuery(44));
  DateTimePicker1->setDate(QDate::currentDate());
  DateTimePicker2->setDate(QDate::currentDate());
  loadInvoices();
}

// Loads every delivery of the haulier, newest first, with no date limit. It runs again after a
// save, which also replaces the rows the grid showed before.
void Form61::loadInvoices() {
  Dataset* q = ZQuery(39);
  q->setSql(QStringLiteral("SELECT id, datum, tenyeszet, cim, db, szallito, szallszla, szallosszeg FROM beszallitasok "
                           "WHERE szallito = :pszallito ORDER BY datum DESC"));
  q->setParam(QStringLiteral("pszallito"), kHaulier);
  DataSourceN(39)->setDataSet(q);
  openAndSize(q, DBGrid1);
}

void Form61::DBGrid1CellClick(int row) {
  Dataset* q = ZQuery(39);
  // A row outside the loaded records is ignored, so the boxes and the remembered row stay as they
  // were.
  if (row < 0 || row >= q->recordCount()) return;
  // Moves the dataset to the clicked row; the field reads below depend on it.
  q->setRecNo(row);
  LabeledEdit1->setText(q->fieldText(QStringLiteral("datum")));
  LabeledEdit2->setText(q->fieldText(QStringLiteral("tenyeszet")));
  LabeledEdit3->setText(q->fieldText(QStringLiteral("cim")));
  LabeledEdit4->setText(q->fieldText(QStringLiteral("szallszla")));
  LabeledEdit5->setText(q->fieldText(QStringLiteral("szallosszeg")));
  LabeledEdit6->setText(q->fieldText(QStringLiteral("szallito")));
  LabeledEdit7->setText(q->fieldText(QStringLiteral("db")));
  id_ = q->field(QStringLiteral("id")).toInt();
  // The old values are kept apart from the edit boxes, since the user types over those.
  // BitBtn1Click needs them to recognise a row that has changed in the meantime.
  readInvoice_ = q->fieldText(QStringLiteral("szallszla"));
  readAmount_ = q->fieldText(QStringLiteral("szallosszeg"));
}

// Returns to the state with no chosen row. With id_ at -1 the next save is refused until the user
// clicks a row again.
void Form61::forgetRow() {
  id_ = -1;
  readInvoice_.clear();
  readAmount_.clear();
  for (QLineEdit* e : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5, LabeledEdit6}) e->clear();
}

// Saves with an optimistic check: the UPDATE matches the row just while it still holds the invoice
// and amount read at the click. If nothing was changed, the row is read again to find out why, and
// the user is warned where the save did not take place.
void Form61::BitBtn1Click() {
  if (id_ < 0) {
    msg::warning(QStringLiteral("Nincs kiválasztott szállítás: előbb kattintson a listában arra a sorra, "
                                "amelyhez a számlát rögzíti."),
                 this);
    return;
  }
  // Surrounding spaces are dropped, so the number is stored as it will later be compared.
  const QString invoice = LabeledEdit4->text().trimmed();
  // An amount is summed for the period: "12,5" is stored as 12.5, text that is no number is refused.
  const QString amount = numberField(LabeledEdit5, false, {}, true);
  Dataset* u = ZQuery(3);
  // Keyed by the row and its invoice as it was read: an invoice saved meanwhile on another
  // workstation is not overwritten without a word.
  u->setSql(QStringLiteral("UPDATE beszallitasok SET szallszla = :pszallszla, szallosszeg = :pszallosszeg WHERE id = "
                           ":pid AND szallszla = :pregiszla AND szallosszeg = :pregiosszeg"));
  u->setParam(QStringLiteral("pszallszla"), invoice);
  u->setParam(QStringLiteral("pszallosszeg"), amount);
  u->setParam(QStringLiteral("pid"), id_);
  u->setParam(QStringLiteral("pregiszla"), readInvoice_);
  u->setParam(QStringLiteral("pregiosszeg"), readAmount_);
  const int changed = u->execSql();
  u->close();
  // Zero changed rows has three possible causes: the delivery is gone, someone else changed its
  // invoice, or it already holds exactly these values. The query below tells them apart.
  if (changed == 0) {
    QSqlQuery now = u->connection().run(
        QStringLiteral("SELECT szallszla, szallosszeg FROM beszallitasok WHERE id = :pid"), {{QStringLiteral("pid"), id_}});
    // No row with this id means the delivery was deleted, so the choice is dropped and the list
    // reloaded without it.
    if (!now.next()) {
      msg::warning(QStringLiteral("A kiválasztott szállítás már nincs meg (időközben törölték); semmi sem került mentésre."),
                   this);
      forgetRow();
      loadInvoices();
      return;
    }
    const QString nowInvoice = now.value(0).toString(), nowAmount = now.value(1).toString();
    // If the stored values equal the ones being saved, there is no conflict and the code goes on
    // as after a normal save. Otherwise the user sees the stored values and has to choose the row
    // again.
    if (nowInvoice != invoice || nowAmount != amount) {
      msg::warning(QStringLiteral("Ennek a szállításnak a számláját időközben egy másik munkaállomáson módosították "
                                  "(számlaszám: „%1”, összeg: „%2”). A mentés elmaradt; a lista frissült, "
                                  "válassza ki újra a sort.")
                       .arg(nowInvoice, nowAmount),
                   this);
      forgetRow();
      loadInvoices();
      return;
    }
  }
  // The remembered old values no longer describe the row after a save, so it is forgotten and a
  // further change starts with a new click.
  loadInvoices();
  forgetRow();
}

// Uses the remembered from_ and to_, not the pickers, so it can repeat the last search exactly
// even if the pickers have been moved since.
void Form61::search() {
  Dataset* q = ZQuery(44);
  q->setSql(kSearch);
  q->setParam(QStringLiteral("pszallito"), kHaulier);
  q->setParam(QStringLiteral("pkezd"), from_);
  q->setParam(QStringLiteral("pveg"), to_);
  DataSourceN(44)->setDataSet(q);
  openAndSize(q, DBGrid2);
}

// Takes over the pickers' dates first, because both the list and the sum are built from from_ and
// to_.
void Form61::BitBtn2Click() {
  from_ = sqlDate(DateTimePicker1->date());
  to_ = sqlDate(DateTimePicker2->date());
  search();
  // The total comes from its own query over the same haulier and period. It is kept as text in
  // sum_ for the report.
  sum_ = intake::totalText(ZQuery(44)->connection().scalar(
      QStringLiteral("SELECT SUM(szallosszeg) AS sumosszeg FROM beszallitasok WHERE szallito = :pszallito AND datum "
                     "BETWEEN :pkezd AND :pveg"),
      {{QStringLiteral("pszallito"), kHaulier}, {QStringLiteral("pkezd"), from_}, {QStringLiteral("pveg"), to_}}));
  // Set last: if the search or the sum throws on the first attempt, printing stays refused.
  searched_ = true;
}

// No dataset is passed, so the export works from the screen name "Form61".
void Form61::BitBtn3Click() { intake::exportList(this, QStringLiteral("Form61")); }

// Answers the report's "osszesen" in any letter case with the total of the last search; other
// names get empty text.
QString Form61::frReport1GetValue(const QString& name) const {
  if (name.compare(QStringLiteral("osszesen"), Qt::CaseInsensitive) == 0) return sum_;
  return {};
}

void Form61::BitBtn4Click() {
  if (!searched_) {
    msg::info(QStringLiteral("Előbb válassza ki az időszakot, és nyomja meg a „Keres” gombot."), this);
    return;
  }
  // The list printed is this window's own search, whatever another screen did with the shared query.
  Dataset* q = ZQuery(44);
  // Searches again if query 44 is closed or holds other SQL or other dates. Because the remembered
  // period is used, list and sum_ belong together: after a search for May, moving the pickers to
  // June still prints May until "Keres" is pressed.
  if (!q->isActive() || q->sql() != kSearch || q->param(QStringLiteral("pkezd")).toString() != from_ ||
      q->param(QStringLiteral("pveg")).toString() != to_)
    search();
  // Starts the report from the first record, wherever the shared query was left standing.
  q->first();
  intake::previewReport(this, QStringLiteral("dorviktruck.lrf"), q, [this](const QString& n) { return frReport1GetValue(n); });
}

// Reached from both done() and the destructor. The flag keeps the second call from closing shared
// queries that another screen may have opened in between.
void Form61::FormClose() {
  if (closed_) return;
  closed_ = true;
  for (int n : {3, 39, 44}) ZQuery(n)->close();
}

// QDialog ends here on accept, reject and the title bar's close button, so the queries are
// released before the dialog reports its result.
void Form61::done(int r) {
  FormClose();
  QDialog::done(r);
}

}  // namespace vp
