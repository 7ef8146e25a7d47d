/*
 * Lists records of an audit trail, either for a span of days with filters or for one row of one
 * table, and shows the selected record field by field, before and after. The sign of rowId_ picks
 * the mode: negative for the span, zero or above for the row. Both modes run through BitBtn1Click,
 * which takes its SQL from listStatement and opens ZQuery1 for the bound grid. A change of the
 * current row then calls DBGrid1RowChanged, which replays the row's earlier records to rebuild its
 * state. Export, print and the jump to a row's own screen read the same open dataset, so they
 * follow a search.
 */
#include "audit/change_log.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <functional>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/activation.h"
#include "app/editable_grid.h"
#include "app/filedialogs.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/ribbon.h"
#include "app/screens.h"
#include "app/widgets.h"
#include "db/audit.h"
#include "db/dataset.h"
#include "export/export.h"
#include "printing/report.h"

namespace vp::audit {

namespace {

// At most this many changes are listed at once (the newest); the filters narrow the rest.
constexpr int kListLimit = 2000;

// The entry that stands for "no filter". comboValue compares against this exact text, and the
// filter boxes get it as their first item, so index 0 means unfiltered too.
const QString kAll = QStringLiteral("(mind)");

// A record's JSON object as "column: value; column: value" for the list and the print (the server writes
// `{"a": "x", "b": null}`, a prune `{"a":"x"}`; escaped quotes and backslashes are kept aside meanwhile).
QString readable(const QString& column) {
  // Cuts the opening brace with the first quote, and the closing brace: {"a": "x", "b": null}
  // becomes a": "x", "b": null before the replacements start.
  QString e = QStringLiteral("SUBSTRING(v.%1, 3, CHAR_LENGTH(v.%1) - 3)").arg(column);
  // The order matters. Doubled backslashes are set aside before escaped quotes, or a value ending
  // in a backslash would make its closing quote look escaped. Separators go next, while their
  // quotes still tell them from commas and colons inside values. Stray quotes are dropped after
  // that, and the two placeholders are turned back last. The example above becomes a: x", "b":
  // null, then a: x; b": null, and finally a: x; b: NULL.
  const QList<std::pair<QString, QString>> steps = {
      {QStringLiteral("'\\\\\\\\'"), QStringLiteral("CHAR(2)")},  // a backslash in the JSON
      {QStringLiteral("'\\\\\"'"), QStringLiteral("CHAR(1)")},  // a quote in the JSON
      {QStringLiteral("'\": \"'"), QStringLiteral("': '")},
      {QStringLiteral("'\":\"'"), QStringLiteral("': '")},
      {QStringLiteral("'\", \"'"), QStringLiteral("'; '")},
      {QStringLiteral("'\",\"'"), QStringLiteral("'; '")},
      {QStringLiteral("'\": null'"), QStringLiteral("': NULL'")},
      {QStringLiteral("'\":null'"), QStringLiteral("': NULL'")},
      {QStringLiteral("', \"'"), QStringLiteral("'; '")},
      {QStringLiteral("',\"'"), QStringLiteral("'; '")},
      {QStringLiteral("'\"'"), QStringLiteral("''")},
      {QStringLiteral("CHAR(1)"), QStringLiteral("'\"'")},
      {QStringLiteral("CHAR(2)"), QStringLiteral("'\\\\'")},
  };
  // Each step wraps the expression built so far, so the first pair ends up innermost and the
  // server applies it first.
  for (const auto& [from, to] : steps) e = QStringLiteral("REPLACE(%1, %2, %3)").arg(e, from, to);
  return e;
}

// A kind of change: the code stored in the muvelet column and the words shown for it.
struct Kind {
  QString code;
  QString text;
};
// Built once, on first use. The filter box and the CASE of listStatement both read this list, so a
// kind has the same words in the filter and in the grid.
const QList<Kind>& kinds() {
  static const QList<Kind> k = {{QStringLiteral("I"), kindText(QStringLiteral("I"))},
                                {QStringLiteral("U"), kindText(QStringLiteral("U"))},
                                {QStringLiteral("D"), kindText(QStringLiteral("D"))},
                                {QStringLiteral("A"), kindText(QStringLiteral("A"))},
                                {QStringLiteral("T"), kindText(QStringLiteral("T"))}};
  return k;
}

// A text as it stands inside a record (JSON escapes), escaped again for LIKE.
QString likePattern(const QString& typed) {
  // Two layers of escaping, JSON first and LIKE second. A typed a"b is stored as a\"b, so the
  // pattern has to hold a\\"b; a typed 50% becomes 50\% and matches a real percent sign. In both
  // layers the backslash is replaced first, otherwise the backslashes added for the other
  // characters would be doubled again.
  QString t = typed;
  t.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
  t.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
  return u'%' + t + u'%';
}

// The filter text of a box, empty when it does not filter. The caller leaves out the condition for
// an empty value, so clearing an editable box has the same effect as choosing the first entry.
QString comboValue(const QComboBox* c) {
  const QString t = c->currentText().trimmed();
  return t == kAll ? QString() : t;
}

}  // namespace

// Maps a table to the form BitBtn2Click opens for it. Several tables may share a form; an unlisted
// table gives an empty string, which the caller takes as having no screen.
QString Form71::owningScreen(const QString& table) {
  static const QHash<QString, QString> owner = {
      {QStringLiteral("beszallitasok"), QStringLiteral("Form2")},  {QStringLiteral("vagas"), QStringLiteral("Form17")},
      {QStringLiteral("bervagas"), QStringLiteral("Form20")},      {QStringLiteral("sajatvagas"), QStringLiteral("Form20")},
      {QStringLiteral("temp_kiir"), QStringLiteral("Form24")},     {QStringLiteral("temp_hetvege"), QStringLiteral("Form30")},
      {QStringLiteral("kobzas"), QStringLiteral("Form60")},        {QStringLiteral("atev"), QStringLiteral("Form5")},
      {QStringLiteral("tszemelyeknev"), QStringLiteral("Form25")}, {QStringLiteral("tszemelyek"), QStringLiteral("Form25")},
      {QStringLiteral("tceg"), QStringLiteral("Form31")},          {QStringLiteral("trendszam"), QStringLiteral("Form31")},
      {QStringLiteral("tisztaovezeti"), QStringLiteral("Form31")}, {QStringLiteral("szennyesbelfold"), QStringLiteral("Form26")},
      {QStringLiteral("szennyeskulfold"), QStringLiteral("Form28")}, {QStringLiteral("kabito"), QStringLiteral("Form56")},
      {QStringLiteral("belsor"), QStringLiteral("Form42")},        {QStringLiteral("belsorsz"), QStringLiteral("Form44")},
      {QStringLiteral("beltetel"), QStringLiteral("Form43")},      {QStringLiteral("bdolgozo"), QStringLiteral("Form42")},
      {QStringLiteral("bvevo"), QStringLiteral("Form44")},         {QStringLiteral("csomagolo"), QStringLiteral("Form57")},
      {QStringLiteral("karbantartas"), QStringLiteral("Form49")},  {QStringLiteral("chatuser"), QStringLiteral("Form34")},
      {QStringLiteral("chatdb"), QStringLiteral("Form34")},
  };
  return owner.value(table);
}

namespace {
// A pick list filled when it is opened: its look-up reads every record of the span, which a search does
// not need (a name can always be typed).
class ChoiceCombo : public QComboBox {
 public:
  // The callback runs on every opening, so it has to decide itself whether there is anything to
  // read; fillChoices does so by comparing the span.
  ChoiceCombo(QWidget* parent, std::function<void()> beforeOpen) : QComboBox(parent), beforeOpen_(std::move(beforeOpen)) {}
  void showPopup() override {
    // Filling comes before the base call, so that the popup opens with the new items in it.
    if (beforeOpen_) beforeOpen_();
    QComboBox::showPopup();
  }

 private:
  // May be empty; showPopup then behaves like that of a plain combo box.
  std::function<void()> beforeOpen_;
};
}  // namespace

// The dataset and its source must exist before buildUi, which binds the grid to them, and the
// widgets must exist before the first search, which reads the filters. The dialog thus starts with
// the list of the default span.
Form71::Form71(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form71"));
  ZQuery1 = new Dataset(this);
  ZQuery1->setObjectName(QStringLiteral("ZQuery1"));
  DataSource1 = new DataSource(this);
  DataSource1->setDataSet(ZQuery1);
  buildUi();
  guarded(this, [this] { BitBtn1Click(); });
}

// Creates the widgets, lays them out and connects them. Object names are set throughout, and
// showRow finds the filter group by its name.
void Form71::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);

  auto* filters = new QGroupBox(QStringLiteral(" Szűrés "), this);
  filters->setObjectName(QStringLiteral("GroupBox1"));
  auto* g = new QGridLayout(filters);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(6);
  // The default span runs from seven days ago to today, both days included.
  DateTimePicker1 = new QDateEdit(QDate::currentDate().addDays(-7), this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = new QDateEdit(QDate::currentDate(), this);
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setMinimumWidth(120);
  }
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItem(kAll);
  QStringList tables = auditedTables();
  tables.sort();
  ComboBox1->addItems(tables);
  // Both pick lists share this callback, since fillChoices fills the two together: opening either
  // one makes the other current as well.
  const auto fillWhenOpened = [this] { guarded(this, [this] { fillChoices(); }); };
  ComboBox2 = new ChoiceCombo(this, fillWhenOpened);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox3 = new ChoiceCombo(this, fillWhenOpened);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  for (QComboBox* c : {ComboBox2, ComboBox3}) {
    c->addItem(kAll);
    c->setEditable(true);
    // Enter in the box must not add the typed text to the list, which is meant to hold values
    // found in the log.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(170);
  }
  ComboBox4 = new QComboBox(this);
  ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
  ComboBox4->addItem(kAll);
  // The code travels as item data, so listStatement filters by the code and not by the displayed
  // words.
  for (const Kind& k : kinds()) ComboBox4->addItem(k.text, k.code);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setPlaceholderText(QStringLiteral("az előtte vagy utána értékekben"));
  Edit1->setMinimumWidth(200);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Szűrés"), QStyle::SP_BrowserReload);

  int col = 0;
  // col is captured by reference: the calls below use whatever value it has at that moment, which
  // is how one helper serves four pairs of columns.
  auto add = [&](const QString& caption, QWidget* w, int row) {
    g->addWidget(new QLabel(caption, this), row, col, Qt::AlignRight);
    g->addWidget(w, row, col + 1);
  };
  add(QStringLiteral("Naptól:"), DateTimePicker1, 0);
  add(QStringLiteral("Napig:"), DateTimePicker2, 1);
  col = 2;
  add(QStringLiteral("Tábla:"), ComboBox1, 0);
  add(QStringLiteral("Változás:"), ComboBox4, 1);
  col = 4;
  add(QStringLiteral("Felhasználó:"), ComboBox2, 0);
  add(QStringLiteral("Munkaállomás:"), ComboBox3, 1);
  col = 6;
  add(QStringLiteral("Szöveg:"), Edit1, 0);
  g->addWidget(BitBtn1, 1, 7, Qt::AlignRight);
  g->setColumnStretch(7, 1);
  root->addWidget(filters);

  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  QFont bf = Label2->font();
  bf.setBold(true);
  bf.setPointSizeF(bf.pointSizeF() * 1.2);
  Label2->setFont(bf);
  // Stays hidden in the span mode; showRow fills it and shows it in place of the filters.
  Label2->hide();
  root->addWidget(Label2);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName(QStringLiteral("Splitter1"));
  DBGrid1 = makeGrid(split, QStringLiteral("DBGrid1"));
  bindGrid(DBGrid1, DataSource1);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  split->addWidget(DBGrid1);

  StringGrid1 = new QTableWidget(0, 3, split);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Mező"), QStringLiteral("Előtte"), QStringLiteral("Utána")});
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->verticalHeader()->hide();
  StringGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  StringGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  StringGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  QFont hf = StringGrid1->horizontalHeader()->font();
  hf.setBold(true);
  StringGrid1->horizontalHeader()->setFont(hf);
  StringGrid1->setWordWrap(true);
  split->addWidget(StringGrid1);
  // Extra height is shared three to two between the list and the field table.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  root->addWidget(split, 1);

  auto* bottom = new QHBoxLayout;
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  bottom->addWidget(Label1, 1);
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Sor képernyője"), QStyle::SP_DirOpenIcon);
  BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("XLSX mentés"), QStyle::SP_DialogSaveButton);
  BitBtn4 = makeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  for (QPushButton* b : {BitBtn2, BitBtn3, BitBtn4}) bottom->addWidget(b);
  root->addLayout(bottom);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn2Click(); }); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn3Click(); }); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn4Click(); }); });
  // The buttons from makeButton are never default buttons, so Enter in the text field needs its
  // own connection to start a search.
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  // Must come after bindGrid: a view gets a new selection model whenever a model is set on it, and
  // a connection to the earlier one would no longer fire.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { guarded(this, [this] { DBGrid1RowChanged(); }); });
  finishDialog(this, QStringLiteral("Változásnapló"), QSize(1300, 740));
}

// Called when either pick list opens. choicesSpan_ remembers the span last looked up, so opening
// the lists again for the same days costs no query.
void Form71::fillChoices() {
  // The users and workstations of the span, what is typed kept; looked up again for another span or
  // after a search.
  const QPair<QDate, QDate> days(DateTimePicker1->date(), DateTimePicker2->date());
  if (days == choicesSpan_) return;
  choicesSpan_ = days;
  Connection& con = ZQuery1->connection();
  const QString trail = trailTable(con);
  const Params span{{QStringLiteral("pkezd"), DateTimePicker1->date().toString(Qt::ISODate)},
                    {QStringLiteral("pveg"), DateTimePicker2->date().toString(Qt::ISODate)}};
  // Refills one box from the first column of a query. Signals are blocked meanwhile, as clearing
  // and refilling would otherwise announce text changes the user did not make.
  auto fill = [&](QComboBox* c, const QString& sql) {
    const QString typed = c->currentText();
    QSignalBlocker block(c);
    c->clear();
    c->addItem(kAll);
    // The arg call replaces every %1 in the statement, so the union below gets the trail table in
    // both halves.
    QSqlQuery q = con.run(sql.arg(trail), span);
    while (q.next())
      if (!q.value(0).toString().isEmpty()) c->addItem(q.value(0).toString());
    // clear() also wiped the edit text, so it is put back here, even if the new list does not
    // contain it.
    c->setCurrentText(typed.isEmpty() ? kAll : typed);
  };
  // The closing day counts in full: with the 7th as the last day, a record at 23:59:59 on the 7th
  // is included and one at 00:00 on the 8th is not. listStatement uses the same bounds.
  const QString where = QStringLiteral("ido >= :pkezd AND ido < DATE_ADD(:pveg, INTERVAL 1 DAY)");
  fill(ComboBox2, QStringLiteral("SELECT DISTINCT felhasznalo FROM %1 WHERE ") + where + QStringLiteral(" ORDER BY 1 LIMIT 300"));
  // A workstation can stand in gep or in allomas. UNION merges both columns and drops duplicates,
  // and the filter in listStatement likewise compares both.
  fill(ComboBox3, QStringLiteral("SELECT g FROM (SELECT gep AS g FROM %1 WHERE ") + where +
                      QStringLiteral(" UNION SELECT allomas FROM %1 WHERE ") + where + QStringLiteral(") x ORDER BY 1 LIMIT 300"));
}

// Builds the list's SQL and puts the matching values into params. What the user types or picks
// goes in as a parameter; the text of the statement itself is made from fixed pieces, the kinds
// and the trail table.
QString Form71::listStatement(Params* params) const {
  QStringList where;
  // For one row the whole history is wanted, so the span and the other filters are not looked at.
  if (rowId_ >= 0) {
    where << QStringLiteral("v.tabla = :ptabla AND v.sor = :psor");
    params->set(QStringLiteral("ptabla"), rowTable_);
    params->set(QStringLiteral("psor"), rowId_);
  } else {
    where << QStringLiteral("v.ido >= :pkezd AND v.ido < DATE_ADD(:pveg, INTERVAL 1 DAY)");
    params->set(QStringLiteral("pkezd"), DateTimePicker1->date().toString(Qt::ISODate));
    params->set(QStringLiteral("pveg"), DateTimePicker2->date().toString(Qt::ISODate));
    if (const QString t = comboValue(ComboBox1); !t.isEmpty()) {
      where << QStringLiteral("v.tabla = :ptabla");
      params->set(QStringLiteral("ptabla"), t);
    }
    if (const QString u = comboValue(ComboBox2); !u.isEmpty()) {
      where << QStringLiteral("v.felhasznalo = :pfelhasznalo");
      params->set(QStringLiteral("pfelhasznalo"), u);
    }
    if (const QString w = comboValue(ComboBox3); !w.isEmpty()) {
      where << QStringLiteral("(v.gep = :pgep OR v.allomas = :pgep)");
      params->set(QStringLiteral("pgep"), w);
    }
    // Index 0 is the unfiltered entry; the others carry their code as item data.
    if (ComboBox4->currentIndex() > 0) {
      where << QStringLiteral("v.muvelet = :pmuvelet");
      params->set(QStringLiteral("pmuvelet"), ComboBox4->currentData().toString());
    }
    if (const QString text = Edit1->text().trimmed(); !text.isEmpty()) {
      where << QStringLiteral("(v.elotte LIKE :pszoveg OR v.utana LIKE :pszoveg)");
      params->set(QStringLiteral("pszoveg"), likePattern(text));
    }
  }
  // Turns the stored code into words inside the query, so that the grid, the export and the print
  // get readable text. A code missing from kinds() is shown as it is.
  QString kind = QStringLiteral("CASE v.muvelet");
  for (const Kind& k : kinds()) kind += QStringLiteral(" WHEN '%1' THEN '%2'").arg(k.code, k.text);
  kind += QStringLiteral(" ELSE v.muvelet END");
  // The aliases are more than headings: the handlers below fetch fields by names such as Sorszám,
  // Tábla and Sor, so renaming one here means renaming it there. The column names come from utana,
  // or from elotte when utana is null, with ["a", "b"] reduced to a, b. Sorting by id downwards
  // makes the limit keep the newest records. One row beyond kListLimit is requested so that the
  // caller can tell a full list from a cut one.
  return QStringLiteral(
             "SELECT v.id AS `Sorszám`, LEFT(CAST(v.ido AS CHAR), 19) AS `Időpont`, v.felhasznalo AS `Felhasználó`, "
             "v.forras AS `Forrás`, v.gep AS `Gép`, v.allomas AS `Állomás`, v.tabla AS `Tábla`, v.sor AS `Sor`, "
             "%1 AS `Változás`, "
             "REPLACE(REPLACE(REPLACE(JSON_KEYS(COALESCE(v.utana, v.elotte)), '[', ''), ']', ''), '\"', '') "
             "AS `Mezők`, %2 AS `Előtte`, %3 AS `Utána` "
             "FROM %4 v WHERE %5 ORDER BY v.id DESC LIMIT %6")
      .arg(kind, readable(QStringLiteral("elotte")), readable(QStringLiteral("utana")), trailTable(ZQuery1->connection()),
           where.join(QStringLiteral(" AND ")))
      .arg(kListLimit + 1);
}

// Runs the search for either mode. The constructor, the filter button, Enter in the text field and
// showRow all come through here.
void Form71::BitBtn1Click() {
  // The order of the days matters in the span mode alone; a row's history ignores the pickers.
  if (rowId_ < 0 && DateTimePicker1->date() > DateTimePicker2->date()) {
    msg::warning(QStringLiteral("A kezdő nap nem lehet a záró nap után."), this);
    return;
  }
  // The pick lists are looked up afresh when next opened: the search shows the log as it is now.
  choicesSpan_ = {};
  // listStatement adds a parameter just for the conditions it writes, so statement and values must
  // come from the same call and be handed over together.
  Params params;
  ZQuery1->close();
  ZQuery1->setSql(listStatement(&params));
  for (const auto& p : params.items()) ZQuery1->setParam(p.first, p.second);
  openAndSize(ZQuery1, DBGrid1);
  // The value columns take what is left of the width.
  for (auto [wide, most] : {std::pair{QStringLiteral("Mezők"), 220}, std::pair{QStringLiteral("Előtte"), 360},
                             std::pair{QStringLiteral("Utána"), 360}}) {
    // Caps a column that openAndSize made wider than its limit, and leaves narrower ones alone. A
    // negative index means that the field is absent.
    const int c = ZQuery1->fieldIndex(wide);
    if (c >= 0 && DBGrid1->columnWidth(c) > most) DBGrid1->setColumnWidth(c, most);
  }
  // With the limit at 2000, a count of 2001 shows that more changes match, and the label then asks
  // for a narrower filter. At exactly 2000 the plain count appears.
  const int n = ZQuery1->recordCount();
  Label1->setText(n > kListLimit ? QStringLiteral("A legújabb %1 változás látszik; szűkítse a szűrést a többihez.").arg(kListLimit)
                                 : QStringLiteral("%1 változás").arg(n));
  if (n > 0) DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, 0));
  // Called directly as well, because an empty result makes no row current: the fields of the
  // previous search would otherwise stay in the lower table.
  DBGrid1RowChanged();
}

// The columns of a table in their defined order, read from the schema once per table and kept in
// columns_ while the dialog lives. A table the schema does not know gives an empty list, which is
// kept too.
QStringList Form71::columnOrder(const QString& table) {
  if (!columns_.contains(table)) {
    QStringList cols;
    QSqlQuery q = ZQuery1->connection().run(
        QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = DATABASE() AND "
                       "table_name = :pt ORDER BY ordinal_position"),
        {{QStringLiteral("pt"), table}});
    while (q.next()) cols << q.value(0).toString();
    columns_.insert(table, cols);
  }
  return columns_.value(table);
}

// Fills the lower table for the current record. A record of an update may name just some of the
// columns, so the full row is rebuilt from the records before it.
void Form71::DBGrid1RowChanged() {
  // Emptied before the checks, so that returning early leaves no fields of another record on view.
  StringGrid1->setRowCount(0);
  const QModelIndex at = DBGrid1->currentIndex();
  if (!at.isValid() || at.row() >= ZQuery1->recordCount()) return;
  const int r = at.row();
  const qint64 id = ZQuery1->value(r, QStringLiteral("Sorszám")).toLongLong();
  const QString table = ZQuery1->text(r, QStringLiteral("Tábla"));
  const QString row = ZQuery1->text(r, QStringLiteral("Sor"));
  Connection& con = ZQuery1->connection();
  const QString trail = trailTable(con);
  // The row's state before this change: its records up to here, folded; then this change on top of it.
  Values before, after;
  // A record without a row id has no history to replay and is read alone. Otherwise the row's
  // records up to this one come in ascending id order, which the folding below relies on.
  QSqlQuery q = row.isEmpty()
                    ? con.run(QStringLiteral("SELECT id, muvelet, elotte, utana FROM %1 WHERE id = :pid").arg(trail),
                              {{QStringLiteral("pid"), id}})
                    : con.run(QStringLiteral("SELECT id, muvelet, elotte, utana FROM %1 WHERE tabla = :pt AND sor = :ps AND "
                                             "id <= :pid ORDER BY id")
                                  .arg(trail),
                              {{QStringLiteral("pt"), table}, {QStringLiteral("ps"), row}, {QStringLiteral("pid"), id}});
  QStringList changed;
  Values state;
  while (q.next()) {
    const QString kind = q.value(1).toString();
    const Values b = parseValues(q.value(2).toString());
    const Values a = parseValues(q.value(3).toString());
    if (q.value(0).toLongLong() != id) {
      if (kind == u"D") state.clear();
      if (kind == u"I" || kind == u"A") state = a;
      if (kind == u"U")
        for (auto it = a.begin(); it != a.end(); ++it) state.insert(it.key(), it.value());
      continue;
    }
    // The record's own earlier values win over the folded state and fill in columns the replay did
    // not supply. For other kinds "before" stays empty.
    if (kind == u"U" || kind == u"D") {
      before = state;
      for (auto it = b.begin(); it != b.end(); ++it) before.insert(it.key(), it.value());
    }
    // An update starts from the full row and overlays its new values. Continuing the example, a U
    // from ar 7 to ar 9 shows nev x on both sides, ar 7 before and ar 9 after, with ar alone
    // marked as changed.
    if (kind == u"U") after = before;
    for (auto it = a.begin(); it != a.end(); ++it) after.insert(it.key(), it.value());
    // A deletion is described by its old values, so its changed columns are taken from those.
    changed = kind == u"D" ? b.keys() : a.keys();
    break;
  }
  // The table's own column order; what the record names beyond it after.
  QStringList order;
  // Columns that neither side knows are left out, so a record with gaps does not produce blank
  // lines.
  for (const QString& c : columnOrder(table))
    if (before.contains(c) || after.contains(c)) order << c;
  for (const QString& k : before.keys() + after.keys())
    if (!order.contains(k)) order << k;
  const QColor mark(255, 226, 140);
  StringGrid1->setRowCount(int(order.size()));
  // Keeps two cases apart: a column missing from that side gives an empty cell, a column that held
  // null gives the word NULL.
  auto text = [](const Values& v, const QString& k) -> QString {
    if (!v.contains(k)) return {};
    return v.value(k).isNull() ? QStringLiteral("NULL") : v.value(k).toString();
  };
  for (int i = 0; i < order.size(); ++i) {
    const QString& k = order[i];
    const bool isChanged = changed.contains(k);
    const QStringList cells{k, text(before, k), text(after, k)};
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (isChanged) {
        item->setBackground(mark);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        // The same mark as the colour and the bold type, in a form code can read back from the
        // item.
        item->setData(Qt::UserRole, true);
      }
      StringGrid1->setItem(i, c, item);
    }
  }
  // Done last, since the height of a wrapped text depends on the finished contents.
  StringGrid1->resizeRowsToContents();
}

// Opens the screen that lists the selected record's table and makes the record's row current
// there.
void Form71::BitBtn2Click() {
  const QModelIndex at = DBGrid1->currentIndex();
  if (!at.isValid() || at.row() >= ZQuery1->recordCount()) return;
  const QString table = ZQuery1->text(at.row(), QStringLiteral("Tábla"));
  const qint64 row = ZQuery1->value(at.row(), QStringLiteral("Sor")).toLongLong();
  const QString form = owningScreen(table);
  const RibbonCommand* command = nullptr;
  // The ribbon command supplies the way the screen is opened, its caption and its banner. Should
  // several commands name the form, the last one counts.
  for (const RibbonCommand& c : ribbonCommands())
    if (c.form == form) command = &c;
  if (form.isEmpty() || !command || !hasScreen(form)) {
    msg::info(QStringLiteral("A(z) „%1” tábla sorait egyik képernyő sem mutatja.").arg(table), this);
    return;
  }
  // A reused screen is one long-lived instance and must survive closing; just a freshly created
  // one gets the delete-on-close attribute below.
  const bool reused = command->pattern == ScreenPattern::ReusedModal || command->pattern == ScreenPattern::ReusedModeless;
  QWidget* w = reused ? longLived(form) : createScreen(form);
  if (!w) return;
  // A null text means that the command sets no caption and the screen keeps its own; an empty but
  // non-null text would still be applied. The banner panel is tested the same way.
  if (!command->windowCaption.isNull()) w->setWindowTitle(command->windowCaption);
  if (!command->bannerPanel.isNull()) setBanner(w, command->bannerPanel, command->bannerText);
  if (!reused) w->setAttribute(Qt::WA_DeleteOnClose);
  // Once the screen has read its list, its row is the current one (where the screen lists it).
  QPointer<QWidget> screen(w);
  // Queued before showModal, because the timer fires once the event loop gets to it. With w as its
  // context, the call is dropped if the screen is destroyed first. The search stops at the first
  // grid that shows this table and finds the id.
  QTimer::singleShot(0, w, [screen, table, row] {
    if (!screen) return;
    for (EditableGrid* g : screen->findChildren<EditableGrid*>())
      if (g->table() == table && g->selectId(row)) return;
  });
  showModal(w);
}

// Saves the rows of the last search as they stand in the dataset, without querying again.
// Cancelling the file dialog returns an empty path and ends the action.
void Form71::BitBtn3Click() {
  if (!ZQuery1->isActive()) return;
  QString path = files::saveFileName(this, QStringLiteral("XLSX mentés"), QStringLiteral("valtozasnaplo.xlsx"),
                                     QStringLiteral("Excel munkafüzet (*.xlsx)"));
  if (path.isEmpty()) return;
  // A name typed without an extension gets one, so naplo becomes naplo.xlsx; a name that has a
  // suffix is kept as typed.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".xlsx");
  xport::writeXlsx(path, *ZQuery1);
  msg::info(QStringLiteral("XLSX mentése sikerült! \r%1").arg(path), this);
}

// Prints the open dataset under a heading that describes the selection: table and id for a row's
// history, otherwise the span followed by the filters in use, such as "tábla: vagas".
void Form71::BitBtn4Click() {
  if (!ZQuery1->isActive()) return;
  QStringList selection;
  if (rowId_ >= 0) {
    selection << QStringLiteral("%1, ID %2").arg(rowTable_).arg(rowId_);
  } else {
    selection << QStringLiteral("%1 – %2").arg(DateTimePicker1->date().toString(Qt::ISODate),
                                               DateTimePicker2->date().toString(Qt::ISODate));
    for (auto [caption, value] : {std::pair{QStringLiteral("tábla"), comboValue(ComboBox1)},
                                  std::pair{QStringLiteral("felhasználó"), comboValue(ComboBox2)},
                                  std::pair{QStringLiteral("munkaállomás"), comboValue(ComboBox3)},
                                  std::pair{QStringLiteral("változás"), ComboBox4->currentIndex() > 0 ? ComboBox4->currentText() : QString()},
                                  std::pair{QStringLiteral("szöveg"), Edit1->text().trimmed()}})
      if (!value.isEmpty()) selection << caption + QStringLiteral(": ") + value;
  }
  const QString idoszak = selection.join(QStringLiteral(", "));
  print::runReport(
      QStringLiteral("valtozasnaplo.lrf"), ZQuery1,
      [idoszak](const QString& name) { return name == u"idoszak" ? idoszak : QString(); },
      print::Output::PreviewMaximized, this);
}

// Switches the dialog to the history of one row. The id must be zero or above, as a negative one
// would select the span mode.
void Form71::showRow(const QString& table, qint64 id) {
  // Both fields are set before the search at the end, since listStatement reads them to choose its
  // condition.
  rowTable_ = table;
  rowId_ = id;
  findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->hide();
  Label2->setText(QStringLiteral("Előzmények: %1, ID %2").arg(table).arg(id));
  Label2->show();
  setWindowTitle(QStringLiteral("Előzmények – %1, ID %2").arg(table).arg(id));
  BitBtn1Click();
}

// The dialog belongs to itself once shown: it is deleted on closing, so the pointer is not to be
// used after showModal. The row is loaded beforehand, so the window opens with its history in
// place.
void Form71::openRowHistory(QWidget* from, const QString& table, qint64 id) {
  auto* f = new Form71(dialogParent(from));
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->showRow(table, id);
  showModal(f);
}

}  // namespace vp::audit
