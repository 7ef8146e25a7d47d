/*
 * The trace dialog turns a search text, or a date span for the plant check, into a Trace and shows
 * it as a tree. Tracer::find yields candidates, the user picks one when the match is not clear,
 * and showTrace hands the finished Trace to TraceModel, which owns it from then on. The model
 * serves the nodes by pointer and makes waiting branches when they are opened. Printing and export
 * read that same trace, first making the waiting branches and then flattening the tree to rows. A
 * double-click passes the current node to openOwner.
 */
#include "trace/trace_screen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/filedialogs.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "db/dataset.h"
#include "db/errors.h"
#include "trace/trace_open.h"

#ifdef VP_TRACE_PRINTING
#include "printing/report.h"
#endif
#ifdef VP_TRACE_EXPORT
#include "export/export.h"
#endif

namespace vp::trace {

namespace {

// One header per column; the limit of 3 in index, columnCount and headerData must change together
// with this list.
const QStringList kHeaders = {QStringLiteral("Kapcsolat"), QStringLiteral("Db"), QStringLiteral("Részletek")};

QDateEdit* picker(QWidget* parent, const QString& name, const QDate& d) {
  auto* p = new QDateEdit(d, parent);
  p->setObjectName(name);
  p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  p->setCalendarPopup(true);
  return p;
}

// The same format as the pickers show, so messages and fields write a date alike.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

#ifdef VP_TRACE_EXPORT
// The trace as the rows of a workbook: level, item, count, details.
class TreeTable : public xport::Table {
 public:
  explicit TreeTable(std::vector<FlatRow> rows) : rows_(std::move(rows)) {}
  int columnCount() const override { return 4; }
  int rowCount() const override { return int(rows_.size()); }
  QString columnName(int c) const override {
    static const QStringList names = {QStringLiteral("Szint"), QStringLiteral("Kapcsolat"), QStringLiteral("Db"),
                                      QStringLiteral("Részletek")};
    return names[c];
  }
  QVariant value(int r, int c) const override {
    const FlatRow& f = rows_[size_t(r)];
    switch (c) {
      case 0: return f.level;
      // Two spaces per level stand in for the tree's indentation: an item at level 2 starts with
      // four spaces.
      case 1: return QString(QString(f.level * 2, u' ') + f.text);
      case 2: {
        bool ok = false;
        // A count that is a whole number goes out as a number, so the sheet can calculate with it:
        // "12" becomes 12. An empty count, or one with other characters in it, stays text.
        const qlonglong n = f.count.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(f.count);
      }
      default: return f.detail;
    }
  }

 private:
  std::vector<FlatRow> rows_;
};
#endif

}  // namespace

// ---------------------------------------------------------------------------------------------------------

void TraceModel::setTrace(std::unique_ptr<Trace> t) {
  // Replacing the trace frees the old nodes that existing indexes point to, so the change is
  // wrapped in a model reset, which makes views drop those indexes.
  beginResetModel();
  trace_ = std::move(t);
  endResetModel();
}

// Makes every waiting branch at once. Rows may appear at any depth, so the model is reset instead
// of announcing each insertion; the reset also collapses the view, which is why both callers run
// expandSteps afterwards.
void TraceModel::makeAll() {
  if (!trace_ || !trace_->root) return;
  beginResetModel();
  trace_->root->expandAll();
  endResetModel();
}

bool TraceModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return trace_ && trace_->root;
  // Children hang on column 0, as Qt's tree views expect.
  if (parent.column() > 0) return false;
  const Node* n = node(parent);
  // A waiting branch counts as having children, so the view draws its expander before anything is
  // made.
  return !n->children.empty() || bool(n->later);
}

bool TraceModel::canFetchMore(const QModelIndex& parent) const {
  const Node* n = node(parent);
  // An invalid index has no node and nothing to fetch: the root is there from the start.
  return n && n->later;
}

void TraceModel::fetchMore(const QModelIndex& parent) {
  auto* n = const_cast<Node*>(node(parent));
  if (!n || !n->later) return;
  // The children are made in a temporary node first, because beginInsertRows needs their number
  // before the real node changes.
  Node made;
  // Taken off the node before it runs, so the branch is made once and canFetchMore is false from
  // here on.
  auto f = std::move(n->later);
  n->later = nullptr;
  // The function receives the empty temporary node, not n, so it has to work from what it
  // captured.
  f(made);
  // No children means no insertion: beginInsertRows needs a last row that is not before the first.
  if (made.children.empty()) return;
  // The new rows follow those already there: with 2 children present and 3 made, rows 2 to 4 are
  // announced.
  beginInsertRows(parent, int(n->children.size()), int(n->children.size() + made.children.size()) - 1);
  for (auto& c : made.children) {
    // The children still name the temporary node as their parent; parent and index must be set
    // anew, because parent() builds its model indexes from them.
    c->parent = n;
    c->index = int(n->children.size());
    // Moving the unique_ptr leaves the node at its address, so pointers held in model indexes stay
    // good when the vector grows.
    n->children.push_back(std::move(c));
  }
  endInsertRows();
}

const Node* TraceModel::node(const QModelIndex& index) const {
  // The pointer was stored by createIndex in index() or parent(); an invalid index stands for the
  // level above the root and gives nullptr.
  return index.isValid() ? static_cast<const Node*>(index.internalPointer()) : nullptr;
}

QModelIndex TraceModel::index(int row, int column, const QModelIndex& parent) const {
  if (!trace_ || !trace_->root || row < 0 || column < 0 || column >= 3) return {};
  // The trace's root is shown as a row of its own, the single one at the top level.
  if (!parent.isValid()) return row == 0 ? createIndex(0, column, trace_->root.get()) : QModelIndex();
  const Node* p = node(parent);
  // Counts the children made so far, so a waiting branch has no valid rows until fetchMore has
  // run.
  if (row >= int(p->children.size())) return {};
  return createIndex(row, column, p->children[size_t(row)].get());
}

QModelIndex TraceModel::parent(const QModelIndex& child) const {
  const Node* n = node(child);
  if (!n || !n->parent) return {};
  // The parent index is given in column 0 whichever column the child is in, to match where
  // hasChildren and rowCount place the children.
  return createIndex(n->parent->row(), 0, n->parent);
}

// For a waiting branch this is 0 while hasChildren is true; the view closes that gap by calling
// fetchMore.
int TraceModel::rowCount(const QModelIndex& parent) const {
  if (!trace_ || !trace_->root) return 0;
  if (!parent.isValid()) return 1;
  if (parent.column() > 0) return 0;
  return int(node(parent)->children.size());
}

int TraceModel::columnCount(const QModelIndex&) const { return 3; }

QVariant TraceModel::data(const QModelIndex& index, int role) const {
  const Node* n = node(index);
  if (!n) return {};
  // The tooltip repeats the cell's text, so a text cut off by the column width can still be read.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    switch (index.column()) {
      case 0: return n->text;
      case 1: return n->count;
      default: return n->detail;
    }
  }
  if (role == Qt::ForegroundRole && n->flagged) return QColor(Qt::red);
  // Bold marks the found item itself (the node without a parent), the step headings and the
  // flagged rows.
  if (role == Qt::FontRole && (n->flagged || !n->parent || n->type == NodeType::Group)) {
    QFont f;
    f.setBold(true);
    return f;
  }
  if (role == Qt::TextAlignmentRole && index.column() == 1) return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TraceModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3) return kHeaders[section];
  return {};
}

// ---------------------------------------------------------------------------------------------------------

ChoiceDialog::ChoiceDialog(const QString& question, const std::vector<Candidate>& candidates, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("Form70Choice"));
  setWindowTitle(QStringLiteral("Mit keres?"));
  auto* root = new QVBoxLayout(this);
  auto* q = new QLabel(question, this);
  q->setObjectName(QStringLiteral("Label1"));
  q->setWordWrap(true);
  root->addWidget(q);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  // Added in the order of the candidates and not sorted, so the list's row is the index into that
  // vector.
  for (const Candidate& c : candidates) ListBox1->addItem(c.label);
  // The first candidate is preselected, so accepting at once picks it.
  ListBox1->setCurrentRow(0);
  root->addWidget(ListBox1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QPushButton* ok = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Kiválaszt"), QStyle::SP_DialogOkButton);
  QPushButton* cancel = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Mégse"), QStyle::SP_DialogCancelButton);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Activating an item, for instance by double-clicking it, accepts the dialog like the button
  // does.
  connect(ListBox1, &QListWidget::itemActivated, this, &QDialog::accept);
  resize(640, 320);
}

int ChoiceDialog::chosen() const { return ListBox1->currentRow(); }

// ---------------------------------------------------------------------------------------------------------

Form70::Form70(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form70"));
  // The model must exist before buildUi, which gives it to the tree view; FormCreate comes last
  // because it sets labels and buttons that buildUi makes.
  model_ = new TraceModel(this);
  report_ = new Dataset(this);
  buildUi();
  guarded(this, [this] { FormCreate(); });
}

Form70::~Form70() = default;

void Form70::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel1 = makeBanner(this, QStringLiteral("Panel1"), QStringLiteral(" -= Nyomonkövetés és visszahívás =- "));
  root->addWidget(Panel1);

  auto* search = new QGroupBox(QStringLiteral("Keresés"), this);
  auto* grid = new QGridLayout(search);
  grid->setHorizontalSpacing(8);
  const LabeledEdit what = makeLabeledEdit(this, QStringLiteral("Edit1"),
                                           QStringLiteral("Szállítási sorszám, tároló sorszáma, beszállító vagy vevő:"));
  Edit1 = what.edit;
  Edit1->setMinimumWidth(260);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // The order must match the kinds array in BitBtn1Click, which is read by this index: entry 2,
  // "Tároló", stands for Kind::Container.
  ComboBox1->addItems({QStringLiteral("Bármi"), QStringLiteral("Beszállítás"), QStringLiteral("Tároló"),
                       QStringLiteral("Beszállító"), QStringLiteral("Vevő")});
  auto* kindLabel = fieldLabel(ComboBox1, QStringLiteral("Keresés módja:"), this);
  const QDate today = QDate::currentDate();
  // The span starts out as the year up to today.
  DateTimePicker1 = picker(this, QStringLiteral("DateTimePicker1"), today.addYears(-1));
  DateTimePicker2 = picker(this, QStringLiteral("DateTimePicker2"), today);
  auto* fromLabel = fieldLabel(DateTimePicker1, QStringLiteral("Dátumtól:"), this);
  auto* toLabel = fieldLabel(DateTimePicker2, QStringLiteral("Dátumig:"), this);
  auto* spanHint = new QLabel(QStringLiteral("(beszállítónál és vevőnél)"), this);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Üzemi ellenőrzés"), QStyle::SP_MessageBoxWarning);
  BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  BitBtn4 = makeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("XLS mentés"), QStyle::SP_DialogSaveButton);
  grid->addWidget(what.label, 0, 0);
  grid->addWidget(Edit1, 0, 1, 1, 3);
  grid->addWidget(kindLabel, 0, 4);
  grid->addWidget(ComboBox1, 0, 5);
  grid->addWidget(BitBtn1, 0, 6);
  grid->addWidget(fromLabel, 1, 0, Qt::AlignRight);
  grid->addWidget(DateTimePicker1, 1, 1);
  grid->addWidget(toLabel, 1, 2, Qt::AlignRight);
  grid->addWidget(DateTimePicker2, 1, 3);
  grid->addWidget(spanHint, 1, 4, 1, 2);
  grid->addWidget(BitBtn2, 1, 6);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  root->addWidget(search);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  root->addWidget(Label1);

  TreeView1 = new QTreeView(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setModel(model_);
  // The view may take one row's height for all, which keeps long trees quick to lay out.
  TreeView1->setUniformRowHeights(true);
  TreeView1->setAlternatingRowColors(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  TreeView1->header()->setStretchLastSection(true);
  TreeView1->header()->setDefaultSectionSize(120);
  QFont hf = TreeView1->header()->font();
  hf.setBold(true);
  TreeView1->header()->setFont(hf);
  root->addWidget(TreeView1, 1);

  auto* bottom = new QHBoxLayout;
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setWordWrap(true);
  makeRed(Label2);
  bottom->addWidget(Label2, 1);
  bottom->addWidget(BitBtn3);
  bottom->addWidget(BitBtn4);
  root->addLayout(bottom);

  // Enter in the search field runs the same handler as the search button, as the text set in
  // FormCreate promises.
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn2Click(); }); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn3Click(); }); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn4Click(); }); });
  connect(TreeView1, &QTreeView::doubleClicked, this, [this] { guarded(this, [this] { TreeView1DblClick(); }); });

  finishDialog(this, QStringLiteral("Nyomonkövetés és visszahívás"), QSize(1280, 760));
}

void Form70::FormCreate() {
  Label1->setText(QStringLiteral("Írjon be egy szállítási sorszámot, tároló-sorszámot, beszállítót vagy vevőt, majd Enter."));
  Label2->clear();
  // There is nothing to print or save yet; showTrace enables both buttons with the first trace.
  BitBtn3->setEnabled(false);
  BitBtn4->setEnabled(false);
}

// Returns the index into candidates, or -1 when the user cancels.
int Form70::choose(const QString& question, const std::vector<Candidate>& candidates) {
  ChoiceDialog d(question, candidates, this);
  return d.exec() == QDialog::Accepted ? d.chosen() : -1;
}

void Form70::BitBtn1Click() {
  const QString text = Edit1->text().trimmed();
  if (text.isEmpty()) {
    msg::warning(QStringLiteral("Írja be, mit keres: szállítási sorszám, tároló, beszállító vagy vevő."), this);
    return;
  }
  static const Kind kinds[] = {Kind::None, Kind::Delivery, Kind::Container, Kind::Supplier, Kind::Customer};
  // currentIndex is -1 when nothing is selected in the box; that case falls back to entry 0, any
  // kind.
  const Kind forced = kinds[std::max(0, ComboBox1->currentIndex())];
  Tracer tracer(Connection::zcon());
  const std::vector<Candidate> found = tracer.find(text, forced);
  Label2->clear();
  if (found.empty()) {
    const QString where = forced == Kind::None ? QString() : QStringLiteral(" (%1)").arg(kindName(forced));
    Label1->setText(QStringLiteral("Nincs találat: „%1”%2.").arg(text, where));
    msg::info(QStringLiteral("Nincs találat erre: „%1”%2.\nVálasszon keresési módot, vagy írjon be mást.").arg(text, where),
              this);
    return;
  }
  bool exact = false;
  // find offers records that merely start with the text when nothing matches exactly, without
  // marking them, so the keys are compared again here. A delivery may be typed without its prefix:
  // "123" is exact for the key "INTRA.EU.123".
  for (const Candidate& c : found) exact = exact || c.key.compare(text, Qt::CaseInsensitive) == 0 ||
                                           c.key.compare(QStringLiteral("INTRA.EU.") + text, Qt::CaseInsensitive) == 0;
  int pick = 0;
  // One exact match is traced at once. A single candidate that merely starts with the text is
  // still put to the user, so a partial text does not silently open another record.
  if (found.size() > 1 || !exact) {
    QStringList kinds2;
    // The distinct kinds decide the wording: several kinds are listed by name, while one kind
    // shared by several records is named once.
    for (const Candidate& c : found)
      if (!kinds2.contains(kindName(c.kind))) kinds2 << kindName(c.kind);
    QString question;
    if (!exact)
      question = QStringLiteral("Pontos egyezés nincs erre: „%1”. Ezek kezdődnek így — válassza ki, melyiket kövesse nyomon:").arg(text);
    else if (kinds2.size() > 1)
      question = QStringLiteral("A keresés több félét is talált (%1) erre: „%2”. Válassza ki, melyiket kövesse nyomon:")
                     .arg(kinds2.join(QStringLiteral(", ")), text);
    else
      question = QStringLiteral("Több %1 is viseli ezt: „%2”. Válassza ki, melyiket kövesse nyomon:").arg(kinds2.first(), text);
    Label1->setText(question);
    pick = choose(question, found);
    // Cancelling leaves the tree shown before in place.
    if (pick < 0) return;
  }
  const Candidate& c = found[size_t(pick)];
  auto t = std::make_unique<Trace>(tracer.trace(c, DateTimePicker1->date(), DateTimePicker2->date()));
  QString what = QStringLiteral("Talált: %1 — %2").arg(kindName(c.kind), c.label);
  if (c.kind == Kind::Supplier || c.kind == Kind::Customer)
    what += QStringLiteral(" (%1 – %2)").arg(dateText(DateTimePicker1->date()), dateText(DateTimePicker2->date()));
  showTrace(std::move(t), what);
}

void Form70::BitBtn2Click() {
  Tracer tracer(Connection::zcon());
  auto t = std::make_unique<Trace>(tracer.plantCheckTrace(DateTimePicker1->date(), DateTimePicker2->date()));
  // The balances are counted before the trace is moved into showTrace; t is empty after that.
  const QString what = QStringLiteral("Üzemi ellenőrzés %1 – %2: %3 beszállítás fejegyensúlya nem stimmel.")
                           .arg(dateText(DateTimePicker1->date()), dateText(DateTimePicker2->date()))
                           .arg(t->balances.size());
  Label2->clear();
  showTrace(std::move(t), what);
}

// Takes over the trace and passes it to the model. Expanding and selecting come after setTrace,
// because its reset discards the view's expansion and current item.
void Form70::showTrace(std::unique_ptr<Trace> t, const QString& found) {
  model_->setTrace(std::move(t));
  Label1->setText(found);
  expandSteps();
  TreeView1->setCurrentIndex(model_->index(0, 0));
  TreeView1->setColumnWidth(0, 330);
  TreeView1->setColumnWidth(1, 70);
  BitBtn3->setEnabled(true);
  BitBtn4->setEnabled(true);
}

// The found item and its steps are open; a step with a long list stays closed until the user opens it.
void Form70::expandSteps() {
  const QModelIndex top = model_->index(0, 0);
  TreeView1->expand(top);
  for (int r = 0; r < model_->rowCount(top); ++r) {
    const QModelIndex step = model_->index(r, 0, top);
    // A step of 60 rows opens, one of 61 stays closed. A waiting step stays closed too, because
    // expanding it would make its children right away; after makeAll nothing waits and the length
    // alone decides.
    if (model_->rowCount(step) <= 60 && !model_->canFetchMore(step)) TreeView1->expand(step);
  }
}

void Form70::TreeView1DblClick() {
  const Node* n = model_->node(TreeView1->currentIndex());
  if (!n) return;
  // Tested before the call because openOwner throws for such a node; here a line in the label is
  // enough.
  if (ownerOf(*n).form.isEmpty()) {
    Label2->setText(QStringLiteral("Ehhez a sorhoz nem tartozik megnyitható képernyő."));
    return;
  }
  // Returns when the opened screen is closed. An empty note clears whatever message the label held
  // before.
  Label2->setText(openOwner(*n, this));
}

void Form70::fillReportRows(Dataset* ds) const {
  // The rows go to the server as one bound JSON value and come back as an ordinary result, so the report
  // engine reads them like any query.
  QJsonArray rows;
  // The method is const, but making the branches changes the model, hence the casts. The reset in
  // makeAll closes the tree, so the steps are opened again.
  if (const Trace* t = model_->trace(); t && t->root) {
    // Every branch goes on paper: the waiting ones are made first (the tree is shown again as it opened).
    const_cast<Form70*>(this)->model_->makeAll();
    const_cast<Form70*>(this)->expandSteps();
  }
  if (const Trace* t = model_->trace(); t && t->root)
    for (const FlatRow& f : flatten(*t->root))
      rows.append(QJsonArray{f.level, QString(QString(f.level * 3, u' ') + f.text), f.count, f.detail});
  // FOR ORDINALITY numbers the array elements as they stand, and ordering by that number brings
  // the rows back in tree order, which SQL would not otherwise promise. An empty array gives no
  // rows.
  ds->setSql(QStringLiteral(
      "SELECT szint, tetel, db, reszletek FROM JSON_TABLE(:psorok, '$[*]' COLUMNS ("
      "sor FOR ORDINALITY, szint INT PATH '$[0]', "
      "tetel VARCHAR(1000) CHARACTER SET utf8mb4 PATH '$[1]', "
      "db VARCHAR(100) CHARACTER SET utf8mb4 PATH '$[2]', "
      "reszletek VARCHAR(4000) CHARACTER SET utf8mb4 PATH '$[3]')) AS fa ORDER BY sor"));
  ds->setParam(QStringLiteral("psorok"), QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
  ds->open();
}

// Supplies the report's variables by name; an unknown name, or no trace at all, gives an empty
// string.
QString Form70::frReport1GetValue(const QString& name) const {
  const Trace* t = model_->trace();
  if (!t) return {};
  if (name == u"cim") return t->title;
  if (name == u"idopont") return t->at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (name == u"keresett") return Label1->text();
  // The span belongs to supplier and customer traces; without a valid start date the period is
  // left blank.
  if (name == u"idoszak")
    return t->from.isValid() ? QStringLiteral("%1 – %2").arg(dateText(t->from), dateText(t->to)) : QString();
  if (name == u"elteres") {
    int bad = 0;
    // Counts the balances that do not hold: with three balances and one over-issued, the result is
    // "1".
    for (const Balance& b : t->balances) bad += b.holds() ? 0 : 1;
    return QString::number(bad);
  }
  return {};
}

void Form70::BitBtn3Click() {
  if (!model_->trace()) return;
  // The dataset is filled before the report starts, because the report reads its rows from it.
  fillReportRows(report_);
#ifdef VP_TRACE_PRINTING
  print::runReport(QStringLiteral("nyomonkovetes.lrf"), report_, [this](const QString& n) { return frReport1GetValue(n); },
                   print::Output::PreviewMaximized, this);
#else
  throw Error(QStringLiteral("A nyomtatás ebben a változatban nem érhető el."), QStringLiteral("no vp_printing"));
#endif
}

void Form70::BitBtn4Click() {
  const Trace* t = model_->trace();
  if (!t || !t->root) return;
  // makeAll changes the nodes but keeps the Trace object, so t remains valid for the export below.
  model_->makeAll();
  expandSteps();
#ifdef VP_TRACE_EXPORT
  const QString path = files::saveFileName(this, QStringLiteral("XLS mentés"), QStringLiteral("nyomonkovetes.xlsx"),
                                           QStringLiteral("Excel munkafüzet (*.xlsx)"));
  // An empty path means no file was chosen, and nothing is written.
  if (path.isEmpty()) return;
  // The extension is added when missing, whatever its case: "lista" becomes "lista.xlsx", while
  // "LISTA.XLSX" stays as typed.
  const QString file = path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".xlsx");
  xport::writeXlsx(file, TreeTable(flatten(*t->root)));
  msg::info(QStringLiteral("XLS mentése sikerült! \r") + file, this);
#else
  throw Error(QStringLiteral("Az exportálás ebben a változatban nem érhető el."), QStringLiteral("no vp_export"));
#endif
}

}  // namespace vp::trace
