/*
 * Closes filled casing containers with a printed QR label, dispatches closed ones to a customer,
 * and shows the stock and a printable list by content. A click in either container grid copies the
 * row's key and serial into members, and the matching button then acts on those, not on the grid's
 * current row. closeContainer and dispatchContainer can refuse when the container's state has
 * changed meanwhile; the window then warns and reloads all its lists. Closing prepares the label
 * picture first, writes the closing next and puts the picture in place last.
 */
#include "closing.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/editable_grid.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/widgets.h"
#include "casing_parts.h"
#include "containers.h"
#include "db/dataset.h"
#include "printing/layouts.h"
#include "printing/printer.h"
#include "printing/report.h"

namespace vp::casings {

namespace {
// Each row's ID is fetched for closeContainer and hidden in the grid by reloadClosing.
const QString kClosing = QStringLiteral(
    "SELECT ID,sorszam,kdatum,tartalom,tarolo FROM belsorsz WHERE lezarva=:plezarva AND kidatum=:pkidatum ORDER BY ID DESC ");
// The ID has to stay in the select list: the grid keys its corrections by it, and dispatch takes
// it from there.
const QString kDispatch = QStringLiteral(
    "Select ID,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett, kidatum, db FROM belsorsz "
    "WHERE kidatum=:pkidatum AND lezarva <> :plezarva ORDER BY ID DESC ");
// Grouping lists each content once, however many containers hold it.
const QString kContents = QStringLiteral("SELECT tartalom FROM belsorsz WHERE lezarva<>:plezarva GROUP by tartalom");
const QString kCustomers = QStringLiteral("SELECT vneve FROM bvevo ORDER BY vneve ASC");

// The label of a closed container, from its stored row, as its closing printed it.
void reprintLabel(Dataset& list, int row, QWidget* parent) {
  auto f = [&](const char* name) { return list.text(row, QString::fromLatin1(name)); };
  LabelData d;
  d.serial = f("sorszam");
  d.kdatum = f("kdatum");
  d.tartalom = f("tartalom");
  d.tarolo = f("tarolo");
  d.lezarva = f("lezarva");
  d.fogyaszthato = f("fogyaszthato");
  d.quantity = f("db");
  // The fill days are not in the container's row; they are looked up by its serial.
  d.days = fillDays(Connection::zcon(), d.serial);
  const QString bmp = programFile(QStringLiteral("QRcode.bmp"));
  print::saveQrBitmap(qrText(d), bmp);
  // The label form is a single shared instance that keeps its fields between labels. All seven are
  // therefore set each time, or text from the previous container could be printed.
  print::Form45& label = print::Form45::instance();
  label.loadPicture(bmp);
  label.setField(QString::fromLatin1(print::Form45::Tartalom), d.tartalom);
  label.setField(QString::fromLatin1(print::Form45::Kezdes), d.kdatum);
  label.setField(QString::fromLatin1(print::Form45::Lezaras), d.lezarva);
  label.setField(QString::fromLatin1(print::Form45::Eltarthato), d.fogyaszthato);
  label.setField(QString::fromLatin1(print::Form45::Napok), d.days.join(QStringLiteral(", ")));
  label.setField(QString::fromLatin1(print::Form45::Sorszam), d.serial);
  label.setField(QString::fromLatin1(print::Form45::Mennyiseg), d.quantity);
  print::Printer::instance().setCopies(1);
  label.setPrintDialog(true);
  label.preview(parent);
}
// Sets no condition on kidatum, so containers already dispatched are listed along with those in
// stock.
const QString kContentsList = QStringLiteral(
    "SELECT ID,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,keszito,db FROM belsorsz "
    "WHERE lezarva<>:plezarva AND tartalom=:ptartalom ORDER BY ID DESC");
// One row for each pair of content and container type found in tartalom and tarolo. Three
// containers of one pair with db 10, 20 and 0.5 give keszlet 3 and osszesdb 30.5.
QString stockSql() {
  return QStringLiteral("Select tartalom, COUNT(tarolo) as keszlet, tarolo, %1 as osszesdb FROM belsorsz "
                        "WHERE kidatum=:pkidatum AND lezarva <> :plezarva GROUP BY tartalom,tarolo ORDER BY tartalom ASC ")
      .arg(sumText(QStringLiteral("db")));
}
}  // namespace

// The datasets and their sources come before buildUi, which binds the grids to them. ZQuery4 gets
// its SQL once here, so reloadClosing only has to set the parameters. As children of the dialog,
// all four are destroyed with it.
Form44::Form44(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form44"));
  ZQuery4 = new Dataset(this);
  ZQuery5 = new Dataset(this);
  DataSource4 = new DataSource(this);
  DataSource5 = new DataSource(this);
  DataSource4->setDataSet(ZQuery4);
  DataSource5->setDataSet(ZQuery5);
  ZQuery4->setSql(kClosing);
  buildUi();
  guarded(this, [this] { FormCreate(); });
}

void Form44::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel1 = makeBanner(this, QStringLiteral("Panel1"), QStringLiteral("Bélfeldolgozás -> lezárás és nyomtatás"));
  root->addWidget(Panel1);

  auto* top = new QHBoxLayout;
  // Closing.
  auto* close = new QGroupBox(QStringLiteral(" Tároló lezárása: "), this);
  auto* cl = new QVBoxLayout(close);
  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  bindGrid(DBGrid1, DataSource4);
  cl->addWidget(DBGrid1, 1);
  auto* cf = new QGridLayout;
  DateTimePicker1 = makeDatePicker(this, QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = makeDatePicker(this, QStringLiteral("DateTimePicker2"));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaximumWidth(120);
  cf->addWidget(fieldLabel(DateTimePicker1, QStringLiteral("Lezárás napja:"), this), 0, 0, Qt::AlignRight);
  cf->addWidget(DateTimePicker1, 0, 1);
  cf->addWidget(fieldLabel(DateTimePicker2, QStringLiteral("Fogyasztható:"), this), 1, 0, Qt::AlignRight);
  cf->addWidget(DateTimePicker2, 1, 1);
  cf->addWidget(fieldLabel(Edit1, QStringLiteral("Mennyiség:"), this), 2, 0, Qt::AlignRight);
  cf->addWidget(Edit1, 2, 1);
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Lezár és nyomtat"), QStyle::SP_DialogApplyButton);
  BitBtn2->setMinimumHeight(36);
  cf->addWidget(BitBtn2, 3, 0, 1, 2);
  auto* under = new QHBoxLayout;
  under->addLayout(cf);
  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* ql = new QVBoxLayout(Panel2);
  ql->setContentsMargins(0, 0, 0, 0);
  BarcodeQR1 = new QLabel(Panel2);
  BarcodeQR1->setObjectName(QStringLiteral("BarcodeQR1"));
  BarcodeQR1->setFixedSize(120, 120);
  BarcodeQR1->setAlignment(Qt::AlignCenter);
  BarcodeQR1->setScaledContents(true);
  ql->addWidget(BarcodeQR1, 0, Qt::AlignCenter);
  under->addStretch(1);
  under->addWidget(Panel2, 0, Qt::AlignTop);
  cl->addLayout(under);
  top->addWidget(close, 1);

  // Dispatch.
  auto* disp = new QGroupBox(QStringLiteral(" Kiszállítási adatok: "), this);
  auto* dl = new QVBoxLayout(disp);
  // Containers in stock, corrected in place and keyed by their hidden ID. The serial (the fills are
  // filed under it), the closing and the dispatch columns change only through closing, dispatch and
  // unlocking, which check the container's state; the quantity and the dates take what closing takes.
  DBGrid2 = new EditableGrid(this, QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(DataSource5);
  DBGrid2->setReadOnlyColumns({QStringLiteral("sorszam"), QStringLiteral("lezarva"), QStringLiteral("cimzett"),
                               QStringLiteral("kidatum")});
  // Has to follow setDataSource, because the hiding attaches itself only to a model the grid
  // already has.
  hideKeyColumn(DBGrid2);
  checkCells(DBGrid2, {QStringLiteral("db")}, normalisedNumber, QStringLiteral("számot kell megadni, például 120 vagy 12.5"));
  checkCells(DBGrid2, {QStringLiteral("kdatum"), QStringLiteral("fogyaszthato")}, normalisedDate,
             QStringLiteral("dátum kell ÉÉÉÉ-HH-NN alakban"));
  dl->addWidget(DBGrid2, 1);
  // A label the printer refused is printed again from the container's row (right click on the list).
  addRowAction(DBGrid2, QStringLiteral("ReprintLabel"), QStringLiteral("Címke újranyomtatása"),
               [this](int row) { reprintLabel(*ZQuery5, row, this); });
  auto* df = new QHBoxLayout;
  DateTimePicker3 = makeDatePicker(this, QStringLiteral("DateTimePicker3"));
  DBLookupComboBox2 = new QComboBox(this);
  DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
  DBLookupComboBox2->setMinimumWidth(180);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"), QStyle::SP_DialogSaveButton);
  df->addWidget(fieldLabel(DateTimePicker3, QStringLiteral("Kiadás dátuma:"), this));
  df->addWidget(DateTimePicker3);
  df->addSpacing(10);
  df->addWidget(fieldLabel(DBLookupComboBox2, QStringLiteral("Vevő:"), this));
  df->addWidget(DBLookupComboBox2, 1);
  df->addWidget(BitBtn1);
  dl->addLayout(df);
  top->addWidget(disp, 1);
  root->addLayout(top, 3);

  auto* bottom = new QHBoxLayout;
  auto* list = new QGroupBox(QStringLiteral("Lista nyomtatás"), this);
  auto* ll = new QGridLayout(list);
  DBLookupComboBox1 = new QComboBox(this);
  DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
  DBLookupComboBox1->setMinimumWidth(180);
  BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Nyomtatás"), QStyle::SP_FileDialogDetailedView);
  ll->addWidget(fieldLabel(DBLookupComboBox1, QStringLiteral("Tartalom:"), this), 0, 0);
  ll->addWidget(DBLookupComboBox1, 0, 1);
  ll->addWidget(BitBtn3, 1, 1);
  ll->setRowStretch(2, 1);
  bottom->addWidget(list, 0);
  auto* stock = new QGroupBox(QStringLiteral("Készlet"), this);
  auto* sl = new QVBoxLayout(stock);
  DBGrid3 = makeGrid(this, QStringLiteral("DBGrid3"));
  DBGrid3->horizontalHeader()->setStretchLastSection(true);
  // The stock grid uses pooled source 48, which gets its dataset in FormCreate and its SQL in
  // reloadStock.
  bindGrid(DBGrid3, DataSourceN(48));
  sl->addWidget(DBGrid3);
  bottom->addWidget(stock, 1);
  root->addLayout(bottom, 2);

  connect(DBGrid1, &QTableView::clicked, this, [this] { guarded(this, [this] { DBGrid1CellClick(); }); });
  connect(DBGrid2, &QTableView::clicked, this, [this] { guarded(this, [this] { DBGrid2CellClick(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn2Click(); }); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn3Click(); }); });
  finishWindow(this, QStringLiteral("Bélfeldolgozás   => lezárás és nyomtatás"), QSize(1320, 720), false);
  setMinimumSize(1000, 600);
}

// Prepares the table, the pooled sources and the customer list before reloadAll, which opens the
// other queries through them.
void Form44::FormCreate() {
  DBGrid2->setTable(QStringLiteral("belsorsz"));
  DBGrid2->setQuery(kDispatch);
  // Both action buttons wait for a click on a row with a serial; until then there is no container
  // to act on.
  BitBtn1->setEnabled(false);
  BitBtn2->setEnabled(false);
  Panel2->setVisible(false);
  DateTimePicker1->setDate(QDate::currentDate());
  // Worked out once from today's date. Choosing another closing day later doesn't move it; the
  // user sets it separately.
  DateTimePicker2->setDate(useByDefault(QDate::currentDate()));
  DateTimePicker3->setDate(QDate::currentDate());
  DataSourceN(48)->setDataSet(ZQuery(48));
  DataSourceN(26)->setDataSet(ZQuery(26));
  DataSourceN(36)->setDataSet(ZQuery(36));
  DBLookupComboBox1->setModel(DataSourceN(26));
  DBLookupComboBox2->setModel(DataSourceN(36));
  ZQuery(36)->setSql(kCustomers);
  ZQuery(36)->open();
  // No customer is preselected, so a dispatch can't go to whoever happens to be first in the list.
  DBLookupComboBox2->setCurrentIndex(-1);
  reloadAll();
}

void Form44::reloadClosing() {
  ZQuery4->setParam(QStringLiteral("plezarva"), QString());
  ZQuery4->setParam(QStringLiteral("pkidatum"), QString());
  openAndSize(ZQuery4, DBGrid1);
  // Hidden again after each load. The column is looked up by name, so it may move within the
  // select list but must not leave it.
  DBGrid1->setColumnHidden(ZQuery4->fieldIndex(QStringLiteral("ID")), true);
}

void Form44::reloadDispatch() {
  DBGrid2->setParam(QStringLiteral("pkidatum"), QStringLiteral(" "));
  DBGrid2->setParam(QStringLiteral("plezarva"), QStringLiteral(" "));
  DBGrid2->reloadAndSize();
}

void Form44::reloadStock() {
  Dataset* q = ZQuery(48);
  q->setSql(stockSql());
  q->setParam(QStringLiteral("pkidatum"), QStringLiteral(" "));
  q->setParam(QStringLiteral("plezarva"), QStringLiteral(" "));
  openAndSize(q, DBGrid3);
}

// Keeps the user's choice across the reload by its text, because its position can shift: a new
// content sorted in front moves entry 2 to 3. If the text is gone, the first entry is chosen, or
// none when the list is empty.
void Form44::reloadContents() {
  // Read before the query is reopened, as the reload can change the box's current entry.
  const QString chosen = DBLookupComboBox1->currentText();
  Dataset* q = ZQuery(26);
  q->setSql(kContents);
  q->setParam(QStringLiteral("plezarva"), QString());
  q->open();
  const int at = DBLookupComboBox1->findText(chosen);
  DBLookupComboBox1->setCurrentIndex(at >= 0 ? at : (q->isEmpty() ? -1 : 0));
}

void Form44::reloadAll() {
  reloadClosing();
  reloadDispatch();
  reloadStock();
  reloadContents();
}

// Copies the row into members, because the closing needs these values after the grid has been
// reloaded. A click that leaves no valid row keeps the earlier selection.
void Form44::DBGrid1CellClick() {
  const int row = DBGrid1->currentIndex().row();
  if (row < 0 || row >= ZQuery4->recordCount()) return;
  closeId_ = ZQuery4->value(row, QStringLiteral("ID")).toInt();
  serial_ = ZQuery4->text(row, QStringLiteral("sorszam"));
  kdatum_ = ZQuery4->text(row, QStringLiteral("kdatum"));
  tartalom_ = ZQuery4->text(row, QStringLiteral("tartalom"));
  tarolo_ = ZQuery4->text(row, QStringLiteral("tarolo"));
  // The serial identifies the container on the label and finds its fill days, so a row without one
  // can't be closed.
  BitBtn2->setEnabled(!serial_.trimmed().isEmpty());
}

// Checks the quantity, builds the code, writes the closing, then shows and previews the label. The
// early returns leave Edit1 as typed, so the user can correct it and press again.
void Form44::BitBtn2Click() {
  // 0 stands for no selection: nothing clicked yet, or the last container was refused.
  if (closeId_ == 0) return;
  Panel2->setVisible(true);
  const QString lezarva = sqlDate(DateTimePicker1->date());
  const QString fogyaszthato = sqlDate(DateTimePicker2->date());
  if (Edit1->text().trimmed().isEmpty()) {
    msg::info(QStringLiteral("Nincs megadva mennyiség a hordóhoz"), this);
    return;
  }
  // The normalised text is used throughout, so the stored quantity, the QR code and the label
  // agree. An empty result means the input was not a number.
  const QString quantity = normalisedNumber(Edit1->text());
  if (quantity.isEmpty()) {
    msg::warning(QStringLiteral("A mennyiség csak szám lehet (például 120 vagy 12.5); „%1” nem az.").arg(Edit1->text().trimmed()),
                 this);
    return;
  }
  Connection& con = Connection::zcon();
  // Everything the label needs is made before the closing is written: a code that cannot be built or
  // saved leaves the container open.
  LabelData d;
  d.serial = serial_;
  d.kdatum = kdatum_;
  d.tartalom = tartalom_;
  d.tarolo = tarolo_;
  d.lezarva = lezarva;
  d.fogyaszthato = fogyaszthato;
  d.quantity = quantity;
  d.days = fillDays(con, serial_);
  const QString text = qrText(d);
  const QString bmp = qrCodeBitmapPath();
  // The picture is written aside and moved into place only once the closing has committed: a refused or
  // failed closing leaves the previous QRcode.bmp (and the label's picture) as they were.
  const QImage code = print::qrImage(text);
  // Only builds the error; the places that call it throw it, which leaves the function before the
  // next step.
  const auto unwritable = [&bmp](const QString& why) {
    return FileError(QStringLiteral("A(z) „%1” fájl nem írható.").arg(QDir::toNativeSeparators(bmp)), why);
  };
  if (QFileInfo(bmp).isDir()) throw unwritable(QStringLiteral("a folder stands where the file goes"));
  QSaveFile aside(bmp);
  // Without this, QSaveFile could write straight into the existing picture when it can't create
  // its temporary file. Now open fails instead and the old picture stays whole.
  aside.setDirectWriteFallback(false);
  if (!aside.open(QIODevice::WriteOnly) || !code.save(&aside, "BMP")) throw unwritable(aside.errorString());

  // The last argument tells closeContainer whether this window closed the container itself, which
  // sets a repeated press apart from a closing on another machine.
  if (!closeContainer(con, closeId_, lezarva, fogyaszthato, quantity, closedHere_.contains(closeId_))) {
    // Discards the temporary file, so the picture of the previous label remains.
    aside.cancelWriting();
    msg::warning(QStringLiteral("A(z) %1 tárolót közben egy másik gépen lezárták vagy kiszállították, ezért most nem "
                                "zárható le. A listák frissültek.")
                     .arg(serial_),
                 this);
    // The selection is dropped because its copied values are out of date; the user has to click a
    // row in the fresh lists.
    closeId_ = 0;
    BitBtn2->setEnabled(false);
    reloadAll();
    return;
  }
  closedHere_.insert(closeId_);  // a file error below leaves it closed here: pressing again repeats it
  // Only this call replaces QRcode.bmp, and loadPicture below reads that file, so the order
  // matters.
  if (!aside.commit()) throw unwritable(aside.errorString());
  print::Form45& label = print::Form45::instance();
  label.loadPicture(bmp);
  qrText_ = text;
  // The container now has a closing date and leaves the list of open ones. closeId_ and the button
  // are kept, so another press works on the same container.
  reloadClosing();
  BarcodeQR1->setPixmap(QPixmap::fromImage(label.picture()));
  BarcodeQR1->setVisible(true);

  label.setField(QString::fromLatin1(print::Form45::Tartalom), tartalom_);
  label.setField(QString::fromLatin1(print::Form45::Kezdes), kdatum_);
  label.setField(QString::fromLatin1(print::Form45::Lezaras), lezarva);
  label.setField(QString::fromLatin1(print::Form45::Eltarthato), fogyaszthato);
  label.setField(QString::fromLatin1(print::Form45::Napok), QString());
  label.setField(QString::fromLatin1(print::Form45::Napok), d.days.join(QStringLiteral(", ")));
  label.setField(QString::fromLatin1(print::Form45::Sorszam), serial_);
  label.setField(QString::fromLatin1(print::Form45::Mennyiseg), quantity);
  // The printer object is shared as well, so the number of copies is set for every label.
  print::Printer::instance().setCopies(1);
  label.setPrintDialog(true);
  label.preview(this);

  // These lists are refreshed after the preview call; the closing list was already reloaded above.
  reloadDispatch();
  reloadStock();
  reloadContents();
  // Emptied after a completed closing, so the next container can't take over this quantity by
  // accident.
  Edit1->clear();
}

// A row without a valid ID is ignored and the earlier selection stays, since dispatch finds its
// container by ID alone.
void Form44::DBGrid2CellClick() {
  const int row = DBGrid2->currentRowIndex();
  if (row < 0 || DBGrid2->rowId(row) < 0) return;
  dispatchId_ = int(DBGrid2->rowId(row));
  dispatchSerial_ = DBGrid2->value(row, QStringLiteral("sorszam")).toString();
  BitBtn1->setEnabled(!dispatchSerial_.trimmed().isEmpty());
}

void Form44::BitBtn1Click() {
  if (dispatchId_ == 0) return;
  // The index is checked first, as no selection must count as no customer.
  const QString customer = DBLookupComboBox2->currentIndex() < 0 ? QString() : DBLookupComboBox2->currentText();
  if (customer.trimmed().isEmpty()) {
    msg::info(QStringLiteral("A kiszállításhoz ki kell választani a vevőt."), this);
    return;
  }
  // A correction typed into the list is written first, as it was read.
  if (DBGrid2->hasPendingEdit()) DBGrid2->post();
  // False means that the container could no longer be dispatched, so nothing is reported as done.
  if (!dispatchContainer(Connection::zcon(), dispatchId_, customer, sqlDate(DateTimePicker3->date()))) {
    msg::warning(QStringLiteral("A(z) %1 tároló közben kikerült a kiszállítható tárolók közül (másik gépen kiszállították "
                                "vagy feloldották). A listák frissültek.")
                     .arg(dispatchSerial_),
                 this);
    // The container may have been unlocked elsewhere and be open again, so the closing and content
    // lists can be out of date too.
    reloadAll();
  } else {
    // A dispatch changes neither the open containers nor the list of contents, which doesn't look
    // at kidatum, so two reloads are enough.
    reloadDispatch();
    reloadStock();
  }
  // The selection ends whether the dispatch succeeded or not; each one needs a fresh click on a
  // row.
  dispatchId_ = 0;
  BitBtn1->setEnabled(false);
}

// Prints the closed containers of the chosen content. The template gets no variables, as the
// callback answers every name with empty text.
void Form44::BitBtn3Click() {
  Dataset* q = ZQuery(27);
  q->setSql(kContentsList);
  q->setParam(QStringLiteral("plezarva"), QString());
  q->setParam(QStringLiteral("ptartalom"), DBLookupComboBox1->currentText().trimmed());
  q->open();
  print::runReport(QStringLiteral("beleslista.lrf"), q, [](const QString&) { return QString(); }, print::Output::Preview, this);
}

// Closes the pooled queries for the content list, its printout, the customers and the stock.
// ZQuery4 and ZQuery5 are the dialog's own and are not listed here.
void Form44::done(int r) {
  for (int n : {26, 27, 36, 48}) ZQuery(n)->close();
  QDialog::done(r);
}

}  // namespace vp::casings
