/*
 * Lists the slaughter rows of a typed period or a span of days for one kind of lot, with the sum
 * of their head. buildUi makes the widgets and wires the buttons; run turns the chosen kind and
 * the dates into two queries with the same FROM and WHERE, one behind the grid and one for the
 * total. The kinds table links box and SQL: the box is filled from it and the box index reads it
 * back. Activating or closing the dialog clears the typed period and the total, but the rows of
 * the last search stay in ZQuery1, and the export takes them from there.
 */
#include "slaughter/slaughter_statistics.h"

#include <QShowEvent>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "app/activation.h"
#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "db/dataset.h"
#include "db/errors.h"
#include "app/widgets.h"

#ifdef VP_SLAUGHTER_EXPORT
#include "export/export.h"
#endif

namespace vp::slaughter {

namespace {
// The kinds of lot, in the order of the box, with the condition on the delivery `b` and its parameters.
struct Kind {
  const char* caption;
  // Goes into the SQL text as it stands, so it must stay a constant of this table; the values it
  // compares with are bound as parameters.
  const char* condition;
  const char* param1;
  const char* value1;
  // Null when the condition has a single placeholder; run tests this before binding the second
  // value.
  const char* param2;
  const char* value2;
};
// The position in this array is the index in ComboBox1, so a new kind needs just a row here. In
// SQL a NULL bervagas satisfies neither `<>` nor `=`, so such a delivery belongs to neither the
// first nor the second kind.
const Kind kKinds[] = {
    {"Csak SAJÁT vágás", "b.bervagas <> :pbervagas", "pbervagas", "Bérvágás", nullptr, nullptr},
    {"Csak BÉR vágás", "b.bervagas = :pbervagas", "pbervagas", "Bérvágás", nullptr, nullptr},
    {"Csak KÜLFÖLDI vágás", "b.orszag = :porszag", "porszag", "K", nullptr, nullptr},
    {"Csak BELFÖLDI vágás", "b.orszag = :porszag", "porszag", "B", nullptr, nullptr},
    {"Csak HÁZTÁJI vágás", "b.ht = :pht", "pht", "I", nullptr, nullptr},
    {"Csak NAGYBÉR vágás", "b.ht = :pht AND b.bervagas = :pbervagas", "pht", "N", "pbervagas", "Bérvágás"},
};

// A slaughter row counts once when its delivery is of the kind, however many deliveries share its serial.
QString where(const Kind& k, bool span) {
  // EXISTS instead of a join keeps the sum right: a row of 30 head whose serial has two deliveries
  // would come out of a join twice and add 60. The placeholders left in the text depend on `span`,
  // and run has to bind the same set.
  return QStringLiteral(" FROM vagas v WHERE %1 AND EXISTS (SELECT 1 FROM beszallitasok b "
                        "WHERE b.sorsz_intra = v.sorsz_intra AND %2)")
      .arg(span ? QStringLiteral("v.datum BETWEEN :pkezd AND :pveg") : QStringLiteral("v.datum LIKE :pdatum"),
           QString::fromUtf8(k.condition));
}

// The format is for display; run hands the date itself to vp::sqlDate.
QDateEdit* makePicker(QWidget* parent, const QString& name) {
  auto* p = new QDateEdit(parent);
  p->setObjectName(name);
  p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  p->setCalendarPopup(true);
  return p;
}
}  // namespace

Form37::Form37(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form37"));
  // The datasets and the source are children of the dialog and go with it. They have to exist
  // before buildUi, which binds the grid to DataSource1.
  ZQuery1 = new vp::Dataset(this);
  ZQuery1->setObjectName(QStringLiteral("ZQuery1"));
  ZQuery2 = new vp::Dataset(this);
  ZQuery2->setObjectName(QStringLiteral("ZQuery2"));
  DataSource1 = new vp::DataSource(this);
  DataSource1->setDataSet(ZQuery1);
  buildUi();
  // Has to follow buildUi, because it writes to the pickers, the box and the total label.
  vp::guarded(this, [this] { FormCreate(); });
  // The screen does not block the main window: coming back to it empties the period and hides the total,
  // but the program's own message boxes and file dialogs closing over it do not.
  vp::onUserActivation(this, [this] { FormActivate(); });
}

Form37::~Form37() = default;

void Form37::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel3 = makeBanner(this, QStringLiteral("Panel3"), QStringLiteral(" -= Vágási statisztikák =- "));
  root->addWidget(Panel3);

  auto* top = new QHBoxLayout;
  top->setSpacing(10);
  auto* period = new QGroupBox(QStringLiteral("Időszak"), this);
  auto* pl = new QGridLayout(period);
  const LabeledEdit le = makeLabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Időszak:"), false);
  LabeledEdit1 = le.edit;
  LabeledEdit1->setMinimumWidth(130);
  // Lets eventFilter see Enter in this field and start the period search.
  LabeledEdit1->installEventFilter(this);
  auto* hint = new QLabel(QStringLiteral("* YYYY vagy YYYY-MM vagy YYYY-MM-DD"), this);
  hint->setObjectName(QStringLiteral("Label1"));
  makeRed(hint, false);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // Added in array order, which run relies on when it uses the current index to look up the kind.
  for (const Kind& k : kKinds) ComboBox1->addItem(QString::fromUtf8(k.caption));
  ComboBox1->setMinimumWidth(190);
  Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  pl->addWidget(le.label, 0, 0);
  pl->addWidget(LabeledEdit1, 0, 1);
  pl->addWidget(hint, 0, 2);
  pl->addWidget(ComboBox1, 1, 1, 1, 2);
  pl->addWidget(Button1, 1, 3);
  pl->setColumnStretch(2, 1);
  top->addWidget(period, 3);

  auto* span = new QGroupBox(QStringLiteral("Tól - ig"), this);
  auto* sl = new QGridLayout(span);
  DateTimePicker1 = makePicker(this, QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = makePicker(this, QStringLiteral("DateTimePicker2"));
  Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  sl->addWidget(new QLabel(QStringLiteral("Tól: "), this), 0, 0);
  sl->addWidget(DateTimePicker1, 0, 1);
  sl->addWidget(new QLabel(QStringLiteral("-ig: "), this), 0, 2);
  sl->addWidget(DateTimePicker2, 0, 3);
  sl->addWidget(Button2, 1, 3);
  top->addWidget(span, 2);

  auto* totals = new QVBoxLayout;
  auto* total = new QGroupBox(QStringLiteral("Összesen: "), this);
  auto* tl = new QHBoxLayout(total);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  QFont big = Label2->font();
  // Scales the font the label already has, so a 10 point font becomes 16.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  Label2->setFont(big);
  makeRed(Label2, true);
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setMinimumWidth(120);
  tl->addWidget(Label2);
  totals->addWidget(total);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("XLS mentés"), QStyle::SP_DialogSaveButton);
  totals->addWidget(BitBtn1);
  top->addLayout(totals, 1);
  root->addLayout(top);

  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  root->addWidget(DBGrid1, 1);
  // Bound once: a search changes the SQL of ZQuery1 and opens it again, while the source and the
  // grid stay the same.
  vp::bindGrid(DBGrid1, DataSource1);

  connect(Button1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { Button2Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });

  finishDialog(this, QStringLiteral("Vágási statisztikák"), QSize(1100, 680));
}

// Both pickers start at today. BETWEEN includes both limits, so a span search with untouched
// pickers asks for today.
void Form37::FormCreate() {
  DateTimePicker1->setDate(QDate::currentDate());
  DateTimePicker2->setDate(QDate::currentDate());
  ComboBox1->setCurrentIndex(0);
  resetTotal();
}

// Leaves the grid and the box alone; what it clears is the typed period and the total. The label
// is hidden until run has a sum to show.
void Form37::resetTotal() {
  LabeledEdit1->clear();
  Label2->setText(QStringLiteral("0"));
  Label2->setVisible(false);
}

void Form37::FormActivate() {
  resetTotal();
  LabeledEdit1->setFocus();
}

// `span` chooses the source of the dates: the two pickers when true, the typed period when false.
// The box applies to both searches.
void Form37::run(bool span) {
  const int item = ComboBox1->currentIndex();
  // The index is -1 when nothing is chosen in the box; the earlier result then stays on the
  // screen.
  if (item < 0 || item >= int(std::size(kKinds))) return;
  const Kind& k = kKinds[item];
  const QString w = where(k, span);
  // Both datasets get the same condition and the same parameters, so the total belongs to the rows
  // listed. The cast turns the decimal that SUM gives into a whole number.
  for (vp::Dataset* q : {ZQuery1, ZQuery2}) {
    q->setSql(q == ZQuery1 ? QString(QStringLiteral("SELECT v.datum, v.db, v.tenyeszet, v.cim, v.sorsz_intra, v.kod") +
                                     w + QStringLiteral(" ORDER BY v.datum DESC"))
                           : QString(QStringLiteral("SELECT CAST(SUM(v.db) AS SIGNED) as osszesdb") + w));
    if (span) {
      q->setParam(QStringLiteral("pkezd"), vp::sqlDate(DateTimePicker1->date()));
      q->setParam(QStringLiteral("pveg"), vp::sqlDate(DateTimePicker2->date()));
    } else {
      // The text is a prefix: "2024-03" becomes "2024-03%" and takes the whole month, "2024" the
      // whole year. An empty field gives "%", which matches any date that is not NULL.
      q->setParam(QStringLiteral("pdatum"), QString(LabeledEdit1->text() + u'%'));
    }
    q->setParam(QString::fromUtf8(k.param1), QString::fromUtf8(k.value1));
    if (k.param2) q->setParam(QString::fromUtf8(k.param2), QString::fromUtf8(k.value2));
    q->open();
  }
  vp::sizeColumns(DBGrid1);
  // Read after the loop, when ZQuery2 is open with the new sum.
  Label2->setText(ZQuery2->fieldText(QStringLiteral("osszesdb")));
  Label2->setVisible(true);
}

// Puts the focus back in the field so that the next period can be typed at once.
void Form37::Button1Click() {
  run(false);
  LabeledEdit1->setFocus();
}

void Form37::Button2Click() { run(true); }

// Exports ZQuery1 as the last search left it, whatever the fields show by now. Built without the
// export, it throws, and the error leaves through the vp::guarded call around the click.
void Form37::BitBtn1Click() {
#ifdef VP_SLAUGHTER_EXPORT
  vp::xport::exportDataset(this, QStringLiteral("Form37"), ZQuery1);
#else
  throw Error(QStringLiteral("A táblázatmentés ebben a változatban nem érhető el."), QStringLiteral("no vp_export"));
#endif
}

void Form37::FormClose() { resetTotal(); }

// Returning true consumes the key. Passed on, Enter would also reach QDialog, which answers it by
// pressing its default button.
bool Form37::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LabeledEdit1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      vp::guarded(this, [this] { Button1Click(); });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Accepting, rejecting and closing the dialog all end here, so the period and the total are
// cleared whichever way it goes.
void Form37::done(int r) {
  vp::guarded(this, [this] { FormClose(); });
  QDialog::done(r);
}

}  // namespace vp::slaughter
