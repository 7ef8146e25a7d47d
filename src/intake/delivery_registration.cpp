/*
 * Records an arriving lot, prints its tag and, for a foreign lot, can show a TRACES notice. A
 * supplier comes from the code search or from a click in one of two registers; these paths fill
 * the same fields through takeSupplier and then set the lot's marks. The caption beside the serial
 * box is part of the state: it decides whether the serial is stored with the foreign prefix.
 * BitBtn1Click inserts the row first, then prints, then empties the fields and reloads the list.
 * The lists live in shared queries 2, 3 and 4, which FormClose releases.
 */
#include "intake/delivery_registration.h"

#include "app/typed_input.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/picklists.h"
#include "app/windows.h"
#include "db/dataset.h"
#include "db/errors.h"
#include "intake/delivery_sheet.h"
#include "intake/handoffs.h"
#include "app/widgets.h"

namespace vp {

using vp::fieldLabel;
using vp::lineEdit;
using vp::makeRed;

namespace {

// Shown as a caption, stored in front of foreign serials and used to recognise them again in
// storedTag. Changing the text would leave rows already stored with the old prefix unrecognised.
const QString kForeignCaption = QStringLiteral("INTRA.EU.");
const QString kSerialCaption = QStringLiteral("Sorszám:");
const QString kWhiteMixed = QStringLiteral("fehér hús, vegyes ivar");
const QString kWhite = QStringLiteral("fehér hús");

// Enter in the code search box.
class EnterFilter : public QObject {
 public:
  // The parent owns the filter, so it needs no deletion of its own.
  EnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      // Key_Return is the main key, Key_Enter the one on the number pad.
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        onEnter_();
        // Swallows the key, so it does not travel on to the dialog, where Enter can press a
        // default button.
        return true;
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> onEnter_;
};

// Suppliers abroad carry a country code in the county column. The match is exact: "SK" counts as
// foreign, "sk" does not.
bool isForeignCounty(const QString& county) {
  static const QStringList foreign = {QStringLiteral("SK"), QStringLiteral("CZ"), QStringLiteral("DE"),
                                      QStringLiteral("PL"), QStringLiteral("HR")};
  return foreign.contains(county);
}

QDateEdit* datePicker(const QString& name, QWidget* parent) {
  auto* d = new QDateEdit(QDate::currentDate(), parent);
  d->setObjectName(name);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  d->setCalendarPopup(true);
  return d;
}

QComboBox* combo(const QString& name, bool editable, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(editable);
  // A text typed into the box is used as it stands but is not added to the list of choices.
  if (editable) c->setInsertPolicy(QComboBox::NoInsert);
  return c;
}

QTableView* grid(const QString& name, QWidget* parent) {
  auto* g = new QTableView(parent);
  g->setObjectName(name);
  g->setAlternatingRowColors(true);
  g->horizontalHeader()->setHighlightSections(false);
  g->verticalHeader()->setVisible(false);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

}  // namespace

// Builds the notice as one string per line, with a single blank standing for an empty line. The
// serial is put together from caption and number, so "INTRA.EU." and "123" give "INTRAKÓD:
// INTRA.EU.123".
QStringList tracesBody(const QString& arrivalDate, const QString& county, const QString& count,
                       const QString& serialCaption, const QString& serial) {
  return {QStringLiteral("Beérkezett külföldi"),
          QStringLiteral(" "),
          QStringLiteral("Beérkezés dátuma: ") + arrivalDate,
          QStringLiteral(" "),
          QStringLiteral("Feladás helye: ") + county + QStringLiteral(" SAJÁT"),
          QStringLiteral(" "),
          QStringLiteral("Mennyiség: ") + count + QStringLiteral(" db"),
          QStringLiteral(" "),
          QStringLiteral("INTRAKÓD: ") + serialCaption + serial,
          QStringLiteral(" "),
          QStringLiteral(" "),
          QStringLiteral("Küldte: Mirtavo Kft. Vezérlőpult alkalmazás")};
}

Form10::Form10(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form10"));
  setWindowTitle(QStringLiteral("Bárca rögzítés"));
  setModal(true);
  // The server reads this year's deliveries while the screen is built.
  prepareDeliveries();
  // FormCreate sets the same statement and parameter again through prepareDeliveries before it
  // opens the list, so the early request and the later one ask for the same thing.
  ZQuery(4)->sendAhead();
  buildUi();
  openSized(this, QSize(1224, 913), true);
  // Runs after buildUi because it fills the widgets and grids made there.
  guarded(this, [&] { FormCreate(); });
}

Form10::~Form10() { FormClose(); }

// Creates the widgets and wires them, without loading rows. The entry grid has four columns, two
// pairs of caption and field, and row counts the line being filled.
void Form10::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->setSpacing(6);
  Panel5 = vp::bannerPanel(QStringLiteral("Panel5"), QStringLiteral(" -= Bárca rögzítés =- "), this);
  root->addWidget(Panel5);

  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  root->addLayout(top, 1);

  // Left: the entry fields.
  GroupBox1 = new QGroupBox(QStringLiteral(" Adatok "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setFixedWidth(676);
  top->addWidget(GroupBox1);
  auto* g = new QGridLayout(GroupBox1);
  g->setContentsMargins(10, 8, 10, 8);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(5);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  int row = 0;
  // Puts the caption into column col and the field beside it. A span of 3 from column 0 stretches
  // the field over columns 1 to 3. The first pair on a line passes row, the last one row++, which
  // moves on to the next line.
  auto addPair = [&](QWidget* field, const QString& caption, int r, int col, int span = 1) {
    g->addWidget(fieldLabel(field, caption, GroupBox1), r, col, Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(field, r, col + 1, 1, span);
  };

  // Search row.
  RadioGroup1 = new vp::RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Keresés:"),
                                       {QStringLiteral("Bér"), QStringLiteral("Saját")}, Qt::Horizontal, GroupBox1);
  RadioGroup1->setItemIndex(0);
  Edit1 = lineEdit(QStringLiteral("Edit1"), GroupBox1);
  {
    QFont f = Edit1->font();
    f.setPointSize(16);
    f.setBold(true);
    Edit1->setFont(f);
    Edit1->setPlaceholderText(QStringLiteral("kód + Enter"));
    Edit1->setMinimumHeight(36);
  }
  // The filter is set on the search box alone, so Enter in other fields starts no search.
  Edit1->installEventFilter(new EnterFilter(this, [this] { guarded(this, [&] { Edit1KeyDown(); }); }));
  g->addWidget(RadioGroup1, row, 0, 1, 2);
  g->addWidget(Edit1, row, 2, 1, 2, Qt::AlignVCenter);
  ++row;

  // Code and the kind of the lot.
  LabeledEdit1 = lineEdit(QStringLiteral("LabeledEdit1"), GroupBox1);
  LabeledEdit1->setReadOnly(true);
  {
    QFont f = LabeledEdit1->font();
    f.setPointSize(18);
    f.setBold(true);
    LabeledEdit1->setFont(f);
    LabeledEdit1->setMinimumHeight(38);
    LabeledEdit1->setStyleSheet(QStringLiteral("QLineEdit { color: #c00000; background: #fff8f0; }"));
  }
  CheckBox1 = new QCheckBox(QStringLiteral("Bérvágás"), GroupBox1);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox6 = new QCheckBox(QStringLiteral("Háztáji"), GroupBox1);
  CheckBox6->setObjectName(QStringLiteral("CheckBox6"));
  CheckBox2 = new QCheckBox(QStringLiteral("Külföldi"), GroupBox1);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  for (QCheckBox* c : {CheckBox1, CheckBox6, CheckBox2}) makeRed(c, true);
  addPair(LabeledEdit1, QStringLiteral("Kód:"), row, 0);
  {
    auto* h = new QHBoxLayout;
    h->setSpacing(18);
    h->addWidget(CheckBox1);
    h->addWidget(CheckBox6);
    h->addWidget(CheckBox2);
    h->addStretch(1);
    g->addLayout(h, row, 2, 1, 2);
  }
  ++row;

  LabeledEdit2 = lineEdit(QStringLiteral("LabeledEdit2"), GroupBox1);
  addPair(LabeledEdit2, QStringLiteral("Beszállító:"), row++, 0, 3);
  LabeledEdit3 = lineEdit(QStringLiteral("LabeledEdit3"), GroupBox1);
  LabeledEdit3->setEnabled(false);
  LabeledEdit10 = lineEdit(QStringLiteral("LabeledEdit10"), GroupBox1);
  LabeledEdit10->setEnabled(false);
  LabeledEdit10->setReadOnly(true);
  for (QLineEdit* e : {LabeledEdit3, LabeledEdit10}) {  // filled from the register: readable, not editable
    QPalette pal = e->palette();
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x30, 0x30, 0x30));
    e->setPalette(pal);
  }
  addPair(LabeledEdit3, QStringLiteral("Helység:"), row, 0);
  addPair(LabeledEdit10, QStringLiteral("Megye:"), row++, 2);

  LabeledEdit4 = lineEdit(QStringLiteral("LabeledEdit4"), GroupBox1);
  vp::forceUpperCase(LabeledEdit4);
  {
    QFont f = LabeledEdit4->font();
    f.setBold(true);
    LabeledEdit4->setFont(f);
  }
  LabeledEdit5 = lineEdit(QStringLiteral("LabeledEdit5"), GroupBox1);
  addPair(LabeledEdit4, kSerialCaption, row, 0);
  {
    QLabel* l = vp::labelOf(LabeledEdit4);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    // Reserves the width of the foreign caption, measured in the bold font just set, so the fields
    // do not shift when the caption changes.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(kForeignCaption) + 6);
  }
  addPair(LabeledEdit5, QStringLiteral("Állatorvosi igazolás:"), row++, 2);

  DateTimePicker1 = datePicker(QStringLiteral("DateTimePicker1"), GroupBox1);
  SpinEdit1 = new QSpinBox(GroupBox1);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1->setRange(0, 23);
  SpinEdit1->setValue(7);
  addPair(DateTimePicker1, QStringLiteral("Beérkezés dátuma:"), row, 0);
  addPair(SpinEdit1, QStringLiteral("Óra:"), row++, 2);

  ComboBox1 = combo(QStringLiteral("ComboBox1"), true, GroupBox1);
  addPair(ComboBox1, QStringLiteral("Integrátor / Beszállító:"), row++, 0, 3);

  ComboBox2 = combo(QStringLiteral("ComboBox2"), true, GroupBox1);
  ComboBox3 = combo(QStringLiteral("ComboBox3"), true, GroupBox1);
  vp::forceUpperCase(ComboBox2->lineEdit());
  vp::forceUpperCase(ComboBox3->lineEdit());
  {
    g->addWidget(fieldLabel(ComboBox2, QStringLiteral("Rendszám:"), GroupBox1), row, 0, Qt::AlignRight);
    auto* h = new QHBoxLayout;
    h->setSpacing(8);
    h->addWidget(ComboBox2, 1);
    auto* slash = new QLabel(QStringLiteral("/"), GroupBox1);
    h->addWidget(slash);
    // The slash on the screen is the plain label above. This second one stays hidden and only ties
    // a caption to ComboBox3.
    fieldLabel(ComboBox3, QStringLiteral("/"), GroupBox1)->hide();
    h->addWidget(ComboBox3, 1);
    g->addLayout(h, row++, 1, 1, 3);
  }

  LabeledEdit6 = lineEdit(QStringLiteral("LabeledEdit6"), GroupBox1);
  LabeledEdit9 = lineEdit(QStringLiteral("LabeledEdit9"), GroupBox1);
  addPair(LabeledEdit6, QStringLiteral("Mennyiség:"), row, 0);
  addPair(LabeledEdit9, QStringLiteral("Súly:"), row++, 2);

  LabeledEdit8 = lineEdit(QStringLiteral("LabeledEdit8"), GroupBox1);
  {
    g->addWidget(fieldLabel(LabeledEdit8, QStringLiteral("Szállások száma:"), GroupBox1), row, 0, Qt::AlignRight);
    auto* h = new QHBoxLayout;
    h->setSpacing(3);
    h->addWidget(LabeledEdit8, 1);
    for (int i = 0; i < 8; ++i) {
      auto* b = new QToolButton(GroupBox1);
      b->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
      b->setText(QString::number(i + 1));
      b->setFixedSize(30, 26);
      // i is captured by value, so button 1 sends 1 and button 8 sends 8.
      connect(b, &QToolButton::clicked, this, [this, i] { guarded(this, [&] { SpeedButtonClick(i + 1); }); });
      SpeedButton[i] = b;
      h->addWidget(b);
    }
    BitBtn2 = new QPushButton(QStringLiteral("X"), GroupBox1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setFixedSize(34, 26);
    BitBtn2->setAutoDefault(false);  // Enter in a field never empties the stall list
    makeRed(BitBtn2, true);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn2Click(); }); });
    h->addWidget(BitBtn2);
    g->addLayout(h, row++, 1, 1, 3);
  }

  LabeledEdit7 = lineEdit(QStringLiteral("LabeledEdit7"), GroupBox1);
  CheckBox3 = new QCheckBox(QStringLiteral("fehér hús"), GroupBox1);
  CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
  CheckBox4 = new QCheckBox(QStringLiteral("fehér hús, vegyes ivar"), GroupBox1);
  CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
  addPair(LabeledEdit7, QStringLiteral("Jelleg:"), row, 0);
  {
    auto* h = new QHBoxLayout;
    h->setSpacing(12);
    h->addWidget(CheckBox3);
    h->addWidget(CheckBox4);
    h->addStretch(1);
    g->addLayout(h, row++, 2, 1, 2);
  }
  // Bound to clicked, which setChecked does not emit. The two boxes can therefore clear each
  // other, and resetAfterRecording can clear both, without running the handlers.
  connect(CheckBox3, &QCheckBox::clicked, this, [this] { guarded(this, [&] { CheckBox3Click(); }); });
  connect(CheckBox4, &QCheckBox::clicked, this, [this] { guarded(this, [&] { CheckBox4Click(); }); });

  CheckBox8 = new QCheckBox(QStringLiteral("Fertőzött terület - igazolással"), GroupBox1);
  CheckBox8->setObjectName(QStringLiteral("CheckBox8"));
  makeRed(CheckBox8, true);
  g->addWidget(CheckBox8, row++, 1, 1, 3);

  auto* line = new QFrame(GroupBox1);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  g->addWidget(line, row++, 0, 1, 4);

  LabeledEdit11 = lineEdit(QStringLiteral("LabeledEdit11"), GroupBox1);
  LabeledEdit11->setReadOnly(true);
  // A fixed value that record stores in tkod. The field is read-only and resetAfterRecording
  // leaves it alone, since nothing would fill it in again.
  LabeledEdit11->setText(QStringLiteral("4731902"));
  ComboBox4 = combo(QStringLiteral("ComboBox4"), false, GroupBox1);
  ComboBox4->addItems({QStringLiteral("BEJELENTES"), QStringLiteral("MODOSITAS"), QStringLiteral("TORLES")});
  ComboBox4->setCurrentIndex(0);
  addPair(LabeledEdit11, QStringLiteral("Tenyészetkód:"), row, 0);
  addPair(ComboBox4, QStringLiteral("Bizonylattípus:"), row++, 2);

  ComboBox5 = combo(QStringLiteral("ComboBox5"), true, GroupBox1);
  ComboBox5->addItems(
      {QStringLiteral("HU"), QStringLiteral("SK"), QStringLiteral("HR"), QStringLiteral("RO"), QStringLiteral("PL")});
  ComboBox5->setCurrentIndex(0);
  LabeledEdit12 = lineEdit(QStringLiteral("LabeledEdit12"), GroupBox1);
  addPair(ComboBox5, QStringLiteral("Országkód:"), row, 0);
  addPair(LabeledEdit12, QStringLiteral("Tenyészetkód:"), row++, 2);

  DateTimePicker2 = datePicker(QStringLiteral("DateTimePicker2"), GroupBox1);
  LabeledEdit13 = lineEdit(QStringLiteral("LabeledEdit13"), GroupBox1);
  // The starting value for the nemjel column; resetAfterRecording puts it back instead of leaving
  // the field empty.
  LabeledEdit13->setText(QStringLiteral("0"));
  addPair(DateTimePicker2, QStringLiteral("Feladás dátuma:"), row, 0);
  addPair(LabeledEdit13, QStringLiteral("Nem jelentett egyedek:"), row++, 2);

  LabeledEdit14 = lineEdit(QStringLiteral("LabeledEdit14"), GroupBox1);
  addPair(LabeledEdit14, QStringLiteral("Import szállítólevél száma:"), row++, 0, 3);

  ComboBox6 = combo(QStringLiteral("ComboBox6"), false, GroupBox1);
  ComboBox6->addItems({QStringLiteral("0."), QStringLiteral("I."), QStringLiteral("II.")});
  ComboBox6->setCurrentIndex(0);
  ComboBox7 = combo(QStringLiteral("ComboBox7"), true, GroupBox1);
  ComboBox7->addItems({QStringLiteral("Dorvik Truck"), QStringLiteral("RKV Trade"), QStringLiteral("FerboT"),
                       QStringLiteral("Termelői")});
  ComboBox7->setCurrentIndex(1);
  addPair(ComboBox6, QStringLiteral("Sertések egészségügyi státusza:"), row, 0);
  addPair(ComboBox7, QStringLiteral("Szállító megnevezése:"), row++, 2);

  // Recording.
  CheckBox7 = new QCheckBox(QStringLiteral("Traces email"), GroupBox1);
  CheckBox7->setObjectName(QStringLiteral("CheckBox7"));
  makeRed(CheckBox7, true);
  // Stays hidden until applyOwnCounty meets a foreign supplier and shows it ticked.
  CheckBox7->hide();
  BitBtn1 = new QPushButton(vp::standardIcon(QStyle::SP_DialogSaveButton, this), QStringLiteral("Rögzít"), GroupBox1);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setAutoDefault(false);
  {
    QFont f = BitBtn1->font();
    f.setPointSize(13);
    f.setBold(true);
    BitBtn1->setFont(f);
    BitBtn1->setMinimumSize(170, 40);
    BitBtn1->setIconSize(QSize(22, 22));
  }
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn1Click(); }); });
  {
    auto* h = new QHBoxLayout;
    h->addWidget(CheckBox7);
    h->addStretch(1);
    h->addWidget(BitBtn1);
    // An 8-pixel row as a gap; ++row then places the button line beneath it, and the last row
    // takes up the spare height.
    g->setRowMinimumHeight(row, 8);
    g->addLayout(h, ++row, 0, 1, 4);
  }
  g->setRowStretch(++row, 1);

  // Right: this year's deliveries above the two supplier registers. The entry fields take the whole
  // height on the left, so the three lists share what the screen leaves and give up height first: the
  // registers the clerk picks a supplier from stay on the screen even on a low office screen.
  auto* right = new QVBoxLayout;
  right->setSpacing(6);
  top->addLayout(right, 1);
  GroupBox2 = new QGroupBox(QStringLiteral(" Eddigi beszállítások "), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  auto* r = new QVBoxLayout(GroupBox2);
  r->setContentsMargins(6, 6, 6, 6);
  DBGrid1 = grid(QStringLiteral("DBGrid1"), GroupBox2);
  r->addWidget(DBGrid1);
  // The stretch factors 4, 3 and 3 share the height between the deliveries and the two registers.
  right->addWidget(GroupBox2, 4);

  GroupBox3 = new QGroupBox(QStringLiteral(" Bérvágatók "), this);
  GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
  GroupBox4 = new QGroupBox(QStringLiteral(" Saját vágásra "), this);
  GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
  DBGrid3 = grid(QStringLiteral("DBGrid3"), GroupBox3);
  DBGrid2 = grid(QStringLiteral("DBGrid2"), GroupBox4);
  for (auto [box, gr] : {std::pair{GroupBox3, DBGrid3}, std::pair{GroupBox4, DBGrid2}}) {
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(6, 6, 6, 6);
    l->addWidget(gr);
    // With a default row height of 30 this is 30 * 3 + 30 = 120 pixels.
    gr->setMinimumHeight(gr->verticalHeader()->defaultSectionSize() * 3 + 30);  // a heading and three rows
    right->addWidget(box, 3);
  }

  // The numbers of sources and queries differ here. DBGrid1 shows the deliveries of query 4
  // through source 2, DBGrid3 the contract register of query 3 through source 4, and DBGrid2 the
  // own register of query 2 through source 3.
  bindGrid(DBGrid1, DataSourceN(2));
  bindGrid(DBGrid3, DataSourceN(4));
  bindGrid(DBGrid2, DataSourceN(3));
  // The row of the view is used directly as the row of the dataset, so the grids must show rows in
  // the dataset's order; a sorting layer in between would pick the wrong supplier.
  connect(DBGrid3, &QTableView::clicked, this,
          [this](const QModelIndex& i) { guarded(this, [&] { DBGrid3CellClick(i.row()); }); });
  connect(DBGrid2, &QTableView::clicked, this,
          [this](const QModelIndex& i) { guarded(this, [&] { DBGrid2CellClick(i.row()); }); });
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { guarded(this, [&] { DBGrid1DblClick(); }); });
  // A tag the printer refused is printed again from the delivery's row (right click on the list).
  addRowAction(DBGrid1, QStringLiteral("ReprintTag"), QStringLiteral("Bárca újranyomtatása"),
               [](int at) { intake::printDeliveryTag(storedTag(*ZQuery(4), at)); });
  // Bound to toggled, unlike the two meat boxes, so the caption also follows when code changes the
  // mark.
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { guarded(this, [&] { CheckBox2Change(); }); });

  // Tab follows the fields as they are read, top to bottom; the code search puts the cursor into the
  // serial box by itself.
}

// Loads the deliveries and both registers before the pick lists. A pick list that reports false
// ends the method, so the lists after it are not loaded and the cursor is not set.
void Form10::FormCreate() {
  DateTimePicker1->setDate(QDate::currentDate());
  DateTimePicker2->setDate(QDate::currentDate());
  openDeliveries();
  openRegisters();
  Edit1->clear();
  if (!loadPickList(QStringLiteral("integrator.txt"), ComboBox1, true)) return;
  // The plates start empty: the lists offer their entries, none is taken for the clerk.
  if (!loadPickList(QStringLiteral("b_rendszam.txt"), ComboBox2, false)) return;
  if (!loadPickList(QStringLiteral("b_pot.txt"), ComboBox3, false)) return;
  Edit1->setFocus();
}

// Only sets the statement, so that the constructor can send it ahead and openDeliveries can run
// it. Dates are stored beginning with the year, so the pattern "2024%" finds the deliveries of
// 2024. The year is taken anew on each call, so a reload after New Year lists the new year.
void Form10::prepareDeliveries() {
  Dataset* q = ZQuery(4);
  q->setSql(QStringLiteral("Select * from beszallitasok Where datum like :pdatum ORDER BY datum DESC, ora DESC "));
  q->setParam(QStringLiteral("pdatum"), QString(QString::number(QDate::currentDate().year()) + QStringLiteral("%")));
}

// Called at the start and again after each recording, which brings the new row into the list.
void Form10::openDeliveries() {
  prepareDeliveries();
  Dataset* q = ZQuery(4);
  DataSourceN(2)->setDataSet(q);
  openAndSize(q, DBGrid1);
}

// Loads the own suppliers into query 2 and the contract ones into query 3. The click handlers of
// the two grids read their rows from these same queries.
void Form10::openRegisters() {
  Dataset* own = ZQuery(2);
  own->setSql(QStringLiteral("Select * from sajatvagas ORDER BY kod ASC"));
  own->open();
  DataSourceN(3)->setDataSet(own);
  Dataset* contract = ZQuery(3);
  contract->setSql(QStringLiteral("Select * from bervagas ORDER BY kod ASC"));
  contract->open();
  DataSourceN(4)->setDataSet(contract);
  for (QTableView* gr : {DBGrid2, DBGrid3}) {
    sizeColumns(gr);
    // Hides the first column of the table, since the statement selects the columns in table order.
    gr->setColumnHidden(0, true);  // the row key
  }
}

QString Form10::serialCaption() const { return vp::captionOf(LabeledEdit4); }

// Adds the prefix when the foreign caption is showing: "123" becomes "INTRA.EU.123", otherwise it
// stays "123". storedTag takes the prefix off again, so the two have to change together.
QString Form10::storedSerial() const {
  const QString typed = LabeledEdit4->text().trimmed();
  return serialCaption() == kForeignCaption ? kForeignCaption + typed : typed;
}

void Form10::setSerialCaption(const QString& caption) { vp::labelOf(LabeledEdit4)->setText(caption); }

// Also runs when code ticks or clears CheckBox2, but only if its state really changes; code that
// needs a certain caption therefore sets it explicitly as well.
void Form10::CheckBox2Change() { setSerialCaption(CheckBox2->isChecked() ? kForeignCaption : kSerialCaption); }

// Fills the four supplier fields together, so that code, name, locality and county come from the
// same register row.
void Form10::takeSupplier(const QString& kod, const QString& beszallito, const QString& helyseg,
                          const QString& megye) {
  LabeledEdit1->setText(kod);
  LabeledEdit2->setText(beszallito);
  LabeledEdit3->setText(helyseg);
  LabeledEdit10->setText(megye);
}

// A contract-slaughter code below 101 is a farm, from 101 a household keeper.
void Form10::applyContractCode(const QString& codeText) {
  bool ok = false;
  const int code = codeText.trimmed().toInt(&ok);
  // Throws before either field is touched, so a code such as "12a" leaves the description and the
  // household mark as they were.
  if (!ok) {
    throw InputError(
        QStringLiteral("A bérvágó kódja („%1”) nem egész szám, ezért nem dönthető el, hogy gazdaság vagy háztáji "
                       "tartó: a Jelleg és a Háztáji jelölés beállítása elmaradt.")
            .arg(codeText),
        QStringLiteral("\"%1\" is an invalid integer").arg(codeText));
  }
  // 100 is still a farm and gets the mixed description; 101 is the first household code and gets
  // the plain one with CheckBox6 ticked.
  if (code < 101) {
    LabeledEdit7->setText(kWhiteMixed);
    CheckBox6->setChecked(false);
  } else {
    LabeledEdit7->setText(kWhite);
    CheckBox6->setChecked(true);
  }
}

// Turns the county of an own supplier into the foreign mark, the serial caption and the TRACES
// box, which have to agree. "SK" ticks CheckBox2, shows "INTRA.EU." and offers the notice ticked;
// a home county undoes all three.
void Form10::applyOwnCounty(const QString& county) {
  if (isForeignCounty(county)) {
    CheckBox2->setChecked(true);
    // Needed beside setChecked: if CheckBox2 was ticked already, no toggled signal comes and the
    // caption would stay as it was.
    setSerialCaption(kForeignCaption);
    CheckBox7->show();
    CheckBox7->setChecked(true);
  } else {
    CheckBox2->setChecked(false);
    setSerialCaption(kSerialCaption);
    CheckBox7->setChecked(false);
    CheckBox7->hide();
  }
}

// Looks the typed code up in the contract or the own register, takes over the supplier and sets
// the marks that go with that register. Without a match the supplier fields stay as they were and
// the cursor goes to the serial box.
void Form10::Edit1KeyDown() {
  // Anything but "Saját" counts as contract, including a group with nothing chosen.
  const bool contract = RadioGroup1->itemIndex() != 1;
  // A dataset of its own, so the search does not disturb the register queries behind the two
  // grids.
  Dataset search(this);
  search.setSql(contract ? QStringLiteral("Select kod,beszallito,helyseg,megye from bervagas Where kod like :pkod ")
                         : QStringLiteral("Select kod,beszallito,helyseg,megye from sajatvagas Where kod like :pkod "));
  // The text goes in as a LIKE pattern without added wildcards, so a plain "12" finds code 12 but
  // not 120.
  search.setParam(QStringLiteral("pkod"), Edit1->text());
  search.open();
  if (search.isEmpty()) {
    msg::info(QStringLiteral("Nincs Eredmény!"), this);
    LabeledEdit4->setFocus();
    return;
  }
  // Takes the first row found; the statement sets no order.
  takeSupplier(search.text(0, QStringLiteral("kod")), search.text(0, QStringLiteral("beszallito")),
               search.text(0, QStringLiteral("helyseg")), search.text(0, QStringLiteral("megye")));
  if (contract) {
    applyContractCode(Edit1->text());
    setSerialCaption(kSerialCaption);
    CheckBox2->setChecked(false);
    CheckBox1->setChecked(true);
  } else {
    CheckBox1->setChecked(false);
    CheckBox6->setChecked(false);
    // Comes after CheckBox1 and CheckBox6 are cleared and sets CheckBox2 by the county, because an
    // own supplier may be a foreign one.
    applyOwnCounty(search.text(0, QStringLiteral("megye")));
    LabeledEdit7->setText(kWhiteMixed);
  }
  LabeledEdit4->setFocus();
}

// Does for a click in the contract register what the code search does, and also clears the search
// box and puts the TRACES box away. A row outside the loaded records is ignored.
void Form10::DBGrid3CellClick(int row) {
  Dataset* q = ZQuery(3);
  if (row < 0 || row >= q->recordCount()) return;
  Edit1->clear();
  CheckBox2->setChecked(false);
  CheckBox1->setChecked(true);
  CheckBox7->setChecked(false);
  CheckBox7->hide();
  LabeledEdit7->setText(kWhite);
  setSerialCaption(QStringLiteral("Sorszám: "));
  const QString kod = q->text(row, QStringLiteral("kod"));
  takeSupplier(kod, q->text(row, QStringLiteral("beszallito")), q->text(row, QStringLiteral("helyseg")),
               q->text(row, QStringLiteral("megye")));
  // Comes after takeSupplier, so the supplier is on the screen even if a code that is not a number
  // throws here. For code 42 it replaces the description set above with the mixed one.
  applyContractCode(kod);
  LabeledEdit4->setFocus();
}

// The counterpart for own suppliers. The marks are cleared first and the county is applied last,
// so that a foreign county can tick CheckBox2 again.
void Form10::DBGrid2CellClick(int row) {
  Dataset* q = ZQuery(2);
  if (row < 0 || row >= q->recordCount()) return;
  Edit1->clear();
  CheckBox1->setChecked(false);
  CheckBox2->setChecked(false);
  CheckBox6->setChecked(false);
  LabeledEdit7->setText(kWhiteMixed);
  const QString megye = q->text(row, QStringLiteral("megye"));
  takeSupplier(q->text(row, QStringLiteral("kod")), q->text(row, QStringLiteral("beszallito")),
               q->text(row, QStringLiteral("helyseg")), megye);
  applyOwnCounty(megye);
  LabeledEdit4->setFocus();
}

// Ticking copies the box's caption into the description and clears the other box. Unticking leaves
// the description, which may have been edited by hand.
void Form10::CheckBox3Click() {
  if (!CheckBox3->isChecked()) return;
  LabeledEdit7->setText(CheckBox3->text());
  CheckBox4->setChecked(false);
}

void Form10::CheckBox4Click() {
  if (!CheckBox4->isChecked()) return;
  LabeledEdit7->setText(CheckBox4->text());
  CheckBox3->setChecked(false);
}

// Adds a blank and the digit: buttons 3 and 5 turn an empty field into " 3 5". record trims the
// leading blank, and the same stall may be added twice.
void Form10::SpeedButtonClick(int digit) {
  LabeledEdit8->setText(LabeledEdit8->text() + QStringLiteral(" ") + QString::number(digit));
}

void Form10::BitBtn2Click() { LabeledEdit8->clear(); }

// Takes the tag from the fields on the screen, so it has to run before resetAfterRecording empties
// them.
DeliveryTag Form10::tag() const {
  DeliveryTag t;
  t.contract = CheckBox1->isChecked();
  t.serialCaption = serialCaption();
  // Follows the caption, as storedSerial does, so tag and stored row agree on what is foreign. The
  // serial below goes without prefix, because the caption travels in its own field.
  t.foreign = t.serialCaption == kForeignCaption;
  t.description = LabeledEdit7->text();
  t.code = LabeledEdit1->text();
  t.name = LabeledEdit2->text();
  t.locality = LabeledEdit3->text();
  t.integrator = ComboBox1->currentText();
  t.serial = LabeledEdit4->text();
  t.certificate = LabeledEdit5->text();
  t.arrival = shortDate(DateTimePicker1->date()) + QStringLiteral(" nap");
  t.hour = QString::number(SpinEdit1->value()) + QStringLiteral(" óra");
  t.count = LabeledEdit6->text();
  t.stalls = LabeledEdit8->text();
  t.plates = ComboBox2->currentText() + QStringLiteral(" / ") + ComboBox3->currentText();
  return t;
}

// Rebuilds a tag from a stored delivery for printing it again. The caller must pass a row that
// exists in the dataset.
DeliveryTag storedTag(const Dataset& q, int row) {
  auto f = [&](const char* name) { return q.text(row, QString::fromLatin1(name)); };
  DeliveryTag t;
  t.contract = f("bervagas") == QLatin1String("Bérvágás");
  const QString serial = f("sorsz_intra");
  t.foreign = serial.startsWith(kForeignCaption);
  t.serialCaption = t.foreign ? kForeignCaption : kSerialCaption;
  // The prefix is nine characters long, so "INTRA.EU.123" gives "123"; a serial without it is
  // taken whole.
  t.serial = t.foreign ? serial.mid(kForeignCaption.size()) : serial;
  // Not stored with the lot: the description follows the household mark as the code search sets it,
  // the certificate number stays empty.
  t.description = f("ht") == QLatin1String("I") ? QStringLiteral("fehér hús") : QStringLiteral("fehér hús, vegyes ivar");
  t.code = f("kod");
  t.name = f("tenyeszet");
  t.locality = f("cim");
  t.integrator = f("integrator");
  // record stores the date as the database form, which has to be parsed before it can be shown in
  // the short form used on the first tag.
  t.arrival = shortDate(QDate::fromString(f("datum"), QStringLiteral("yyyy-MM-dd"))) + QStringLiteral(" nap");
  t.hour = f("ora") + QStringLiteral(" óra");
  t.count = f("db");
  t.stalls = f("szallas");
  t.plates = f("rendszam") + QStringLiteral(" / ") + f("pot");
  return t;
}

// Checks the head count and the weight, then inserts the delivery. Both checks come before the
// statement is touched, so a refused entry writes nothing.
void Form10::record() {
  const QString serial = storedSerial();
  const QString count = LabeledEdit6->text().trimmed();
  // The head count column holds whole numbers: say so before the database refuses it.
  bool countOk = false;
  const int head = count.toInt(&countOk);
  // "12" passes; "0", "-3", "12,5" and an empty field are refused.
  if (!countOk || head <= 0) {  // a lot holds at least one head
    throw InputError(QStringLiteral("A mennyiség („%1”) nem pozitív egész szám. A beszállítás nem lett rögzítve, "
                                    "bárca nem készült.")
                         .arg(count),
                     QStringLiteral("db: \"%1\" is an invalid integer").arg(count));
  }
  numberField(LabeledEdit9);  // the weight is summed later: "12,5" is stored as 12.5, "kilenc" refused
  // Query 1 also feeds the delivery browser, whose statement is replaced here; the browser sets
  // its own again on each load.
  Dataset* q = ZQuery(1);
  q->setSql(QStringLiteral(
      "INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, sorsz_intra, "
      "szallas, integrator, levagott, orszag, ht, kg, megye, fert, tkod, bizt, okod, kitkod, kidatum, impszall, "
      "nemjel, intrakabo, asp, szallito, szallszla, szallosszeg) VALUES (:pdatum, :pora, :ptenyeszet, :pcim, "
      ":prendszam, :ppot, :pdb, :pbervagas, :pkod, :psorsz_intra, :pszallas, :pintegrator, :plevagott, :porszag, "
      ":pht, :pkg, :pmegye, :pfert, :ptkod, :pbizt, :pokod, :pkitkod, :pkidatum, :pimpszall, :pnemjel, "
      ":pintrakabo, :pasp, :pszallito, :pszallszla, :pszallosszeg)"));
  // Binds a value by its placeholder name. A further column needs a place in the column list, a
  // placeholder and a call here. The serial goes into both sorsz_intra and intrakabo, the two
  // columns the authority notification splits again, and fert receives the "I" that the certified
  // list filters by.
  auto set = [q](const char* name, const QString& v) { q->setParam(QString::fromLatin1(name), v); };
  set("pdatum", sqlDate(DateTimePicker1->date()));
  set("pora", QString::number(SpinEdit1->value()));
  set("ptenyeszet", LabeledEdit2->text().trimmed());
  set("pcim", LabeledEdit3->text().trimmed());
  set("prendszam", ComboBox2->currentText());
  set("ppot", ComboBox3->currentText());
  set("pdb", count);
  set("pbervagas", CheckBox1->isChecked() ? QStringLiteral("Bérvágás") : QString());
  set("pkod", LabeledEdit1->text().trimmed());
  set("psorsz_intra", serial);
  set("pszallas", LabeledEdit8->text().trimmed());
  set("pintegrator", ComboBox1->currentText().trimmed());
  set("plevagott", QStringLiteral("N"));
  set("porszag", CheckBox2->isChecked() ? QStringLiteral("K") : QStringLiteral("B"));
  set("pht", CheckBox6->isChecked() ? QStringLiteral("I") : QStringLiteral("N"));
  set("pkg", LabeledEdit9->text().trimmed());
  set("pmegye", LabeledEdit10->text().trimmed());
  set("pfert", CheckBox8->isChecked() ? QStringLiteral("I") : QStringLiteral("N"));
  set("ptkod", LabeledEdit11->text().trimmed());
  set("pbizt", ComboBox4->currentText().trimmed());
  set("pokod", ComboBox5->currentText().trimmed());
  set("pkitkod", LabeledEdit12->text().trimmed());
  set("pkidatum", sqlDate(DateTimePicker2->date()));
  set("pimpszall", LabeledEdit14->text().trimmed());
  set("pnemjel", LabeledEdit13->text().trimmed());
  set("pintrakabo", serial);
  set("pasp", ComboBox6->currentText().trimmed());
  set("pszallito", ComboBox7->currentText().trimmed());
  set("pszallszla", QString());
  set("pszallosszeg", QString());
  q->execSql();
}

// The order matters: the row is stored before anything is printed, and tag and notice read the
// fields before they are emptied. A tag that did not print can be had again from the list, since
// its row is already there.
void Form10::BitBtn1Click() {
  record();  // a refused insert stops here: no tag, no TRACES text
  intake::printDeliveryTag(tag());
  if (CheckBox7->isChecked()) {
    // The county field holds the supplier's country code here, because applyOwnCounty ticks the
    // TRACES box for those codes.
    intake::showTracesNotice(tracesBody(sqlDate(DateTimePicker1->date()), LabeledEdit10->text(),
                                        LabeledEdit6->text(), serialCaption(), LabeledEdit4->text()),
                             this);
  }
  resetAfterRecording();
  openDeliveries();
  Edit1->setFocus();
}

// Empties what belongs to one lot. Dates, hour, integrator, plates and the other list boxes stay,
// so the next lot from the same lorry needs less typing.
void Form10::resetAfterRecording() {
  for (QLineEdit* e : {Edit1, LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit10, LabeledEdit4, LabeledEdit5,
                       LabeledEdit6, LabeledEdit9, LabeledEdit8, LabeledEdit7, LabeledEdit12, LabeledEdit14})
    e->clear();
  LabeledEdit13->setText(QStringLiteral("0"));
  // Clearing a ticked CheckBox2 also brings the domestic caption back through CheckBox2Change.
  for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox6, CheckBox8, CheckBox3, CheckBox4}) c->setChecked(false);
  CheckBox7->setChecked(false);
  CheckBox7->hide();
}

// Opens the sheet of the chosen delivery in the shared Form27 window.
void Form10::DBGrid1DblClick() {
  Dataset* q = ZQuery(4);
  const QModelIndex cur = DBGrid1->currentIndex();
  // Falls back on the dataset's own position when the grid has no current cell; the check below
  // then covers an empty list.
  const int row = cur.isValid() ? cur.row() : q->recNo();
  if (row < 0 || row >= q->recordCount()) return;
  Form27& sheet = Form27::instance();
  sheet.fill(*q, row);
  // This screen is modal: the sheet takes input over it, and outlives it.
  showOverModal(&sheet, this);
}

// Reached from closeEvent, done and the destructor, and does its work once. Without the flag a
// later call could close a shared query that another screen has opened since.
void Form10::FormClose() {
  if (closed_) return;
  closed_ = true;
  ZQuery(2)->close();
  ZQuery(3)->close();
  ZQuery(4)->close();
  if (Edit1) Edit1->clear();
}

// Closing by the title bar arrives here, and QDialog may then go on to done; the flag in FormClose
// absorbs the second call.
void Form10::closeEvent(QCloseEvent* e) {
  FormClose();
  QDialog::closeEvent(e);
}

// Esc ends a dialog through done without a close event, so the queries have to be released here
// too.
void Form10::done(int r) {
  FormClose();
  QDialog::done(r);
}

}  // namespace vp
