/*
 * Builds a read-only window for one delivery and refills it each time a delivery is handed over.
 * The constructor lays out the labels and registers them in values_ by column name, and fill()
 * then finds them by the same names. After the labels, fill() sets the notice and runs a query for
 * the slaughter issues, using the serial text it has just put on the sheet. Showing the window is
 * left to the caller.
 */
#include "intake/delivery_sheet.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "app/grids.h"
#include "db/dataset.h"

namespace vp {

// The window is created on the first call, so a QApplication must already exist by then. It has no
// parent and nothing here deletes it, so references handed out stay valid and the same widgets are
// refilled for the next delivery.
Form27& Form27::instance() {
  static Form27* sheet = new Form27;
  return *sheet;
}

Form27::Form27(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Form27"));
  setWindowTitle(QStringLiteral("Részletes beszállítás adatlap"));
  resize(660, 580);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(12, 12, 12, 12);
  root->setSpacing(8);

  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("Panel2"));
  card->setFrameShape(QFrame::StyledPanel);
  card->setStyleSheet(QStringLiteral("QFrame#Panel2 { background: #fbfcfe; border: 1px solid #b8c6d6; border-radius: 3px; }"));
  auto* g = new QGridLayout(card);
  g->setContentsMargins(14, 10, 14, 10);
  g->setHorizontalSpacing(10);
  g->setVerticalSpacing(6);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);

  QFont valueFont = font();
  valueFont.setBold(true);
  valueFont.setPointSize(valueFont.pointSize() + 1);
  // Creates a value label and registers it in values_ under its column name. fill() dereferences
  // these entries without a check, so a column it writes must have been created here with exactly
  // the same spelling.
  auto value = [&](const QString& column) {
    auto* l = new QLabel(card);
    l->setObjectName(QStringLiteral("Label_") + column);
    l->setFont(valueFont);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    values_.insert(column, l);
    return l;
  };
  auto caption = [&](const QString& text) {
    auto* l = new QLabel(text, card);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  // Puts a value and its unit side by side in one grid cell. Adding v to the inner layout moves it
  // from card to the wrapper widget, while values_ still points to the same label.
  auto unit = [&](QLabel* v, const QString& text) {
    auto* w = new QWidget(card);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(v);
    h->addWidget(new QLabel(text, w));
    h->addStretch(1);
    return w;
  };

  // The grid has four columns: caption, value, caption, value. A long value spans the last three.
  // The row counter moves on with the row++ in the last cell of a line, so a new field has to go
  // in before that increment or bring its own.
  int row = 0;
  g->addWidget(caption(QStringLiteral("ID:")), row, 0);
  g->addWidget(value(QStringLiteral("id")), row, 1);
  g->addWidget(caption(QStringLiteral("Dátum:")), row, 2);
  {
    auto* w = new QWidget(card);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(value(QStringLiteral("datum")));
    h->addWidget(value(QStringLiteral("ora")));
    h->addWidget(new QLabel(QStringLiteral("óra"), w));
    h->addStretch(1);
    // Date and hour share one cell, yet they stay two separate entries in values_.
    g->addWidget(w, row, 3);
  }
  ++row;
  g->addWidget(caption(QStringLiteral("Tenyésztő:")), row, 0);
  g->addWidget(value(QStringLiteral("tenyeszet")), row++, 1, 1, 3);
  g->addWidget(caption(QStringLiteral("Cím:")), row, 0);
  g->addWidget(value(QStringLiteral("cim")), row++, 1, 1, 3);
  g->addWidget(caption(QStringLiteral("Kód:")), row, 0);
  g->addWidget(value(QStringLiteral("kod")), row, 1);
  g->addWidget(caption(QStringLiteral("Megye:")), row, 2);
  g->addWidget(value(QStringLiteral("megye")), row++, 3);
  g->addWidget(caption(QStringLiteral("Mennyiség:")), row, 0);
  g->addWidget(unit(value(QStringLiteral("db")), QStringLiteral("db.")), row, 1);
  g->addWidget(caption(QString()), row, 2);
  g->addWidget(unit(value(QStringLiteral("kg")), QStringLiteral("kg.")), row++, 3);
  g->addWidget(caption(QStringLiteral("Sorszám / INTRA:")), row, 0);
  g->addWidget(value(QStringLiteral("sorsz_intra")), row++, 1, 1, 3);
  g->addWidget(caption(QStringLiteral("Rendszám:")), row, 0);
  g->addWidget(value(QStringLiteral("rendszam")), row++, 1, 1, 3);
  g->addWidget(caption(QStringLiteral("Ország:")), row, 0);
  g->addWidget(value(QStringLiteral("orszag")), row, 1);
  g->addWidget(caption(QStringLiteral("Bérvágás:")), row, 2);
  g->addWidget(value(QStringLiteral("bervagas")), row++, 3);
  g->addWidget(caption(QStringLiteral("Háztáji:")), row, 0);
  g->addWidget(value(QStringLiteral("ht")), row, 1);
  g->addWidget(caption(QStringLiteral("Mind levágott:")), row, 2);
  g->addWidget(value(QStringLiteral("levagott")), row++, 3);
  g->addWidget(caption(QStringLiteral("Integrátor:")), row, 0);
  g->addWidget(value(QStringLiteral("integrator")), row++, 1, 1, 3);
  g->addWidget(caption(QStringLiteral("Szállás:")), row, 0);
  g->addWidget(value(QStringLiteral("szallas")), row++, 1, 1, 3);
  root->addWidget(card);

  Panel1 = new QLabel(QStringLiteral("Fertőzött területről származik, igazolás érkezett hozzá!"), this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setMinimumHeight(34);
  Panel1->setStyleSheet(QStringLiteral(
      "QLabel#Panel1 { background: #d62828; color: white; font-weight: bold; border-radius: 3px; padding: 6px; }"));
  // Stays hidden until fill() meets a delivery whose fert mark is "I".
  Panel1->hide();
  root->addWidget(Panel1);

  auto* issues = new QLabel(QStringLiteral("Eddig levágottak: "), this);
  QFont f = issues->font();
  f.setBold(true);
  issues->setFont(f);
  root->addWidget(issues);

  ZQuery1 = new Dataset(this);
  DataSource1 = new DataSource(this);
  // The chain is dataset, data source, grid. It is wired once here, and fill() later changes just
  // the SQL and the parameter of the same dataset.
  DataSource1->setDataSet(ZQuery1);
  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setAlternatingRowColors(true);
  DBGrid1->verticalHeader()->setVisible(false);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  bindGrid(DBGrid1, DataSource1);
  root->addWidget(DBGrid1, 1);

  // Centres the window by its client size, so this has to come after resize().
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

// Turns the dataset row into a map with lower-case keys, because the other overload looks columns
// up in lower case. A column delivered as "Datum" is thus found as "datum". If two names differ in
// case alone, the later one wins.
void Form27::fill(const Dataset& deliveries, int row) {
  QHash<QString, QString> rec;
  for (const QString& name : deliveries.fieldNames()) rec.insert(name.toLower(), deliveries.text(row, name));
  fill(rec);
}

// Overwrites the whole sheet. A column missing from the map reads as empty text, which clears what
// the previous delivery left in that label.
void Form27::fill(const QHash<QString, QString>& d) {
  for (const char* c : {"id", "datum", "ora", "tenyeszet", "cim", "kod", "db", "sorsz_intra", "kg", "megye",
                        "integrator", "szallas"}) {
    // The plain columns are copied unchanged. sorsz_intra must be among them, since the query at
    // the end reads its label.
    const QString col = QString::fromLatin1(c);
    values_[col]->setText(d.value(col));
  }
  // The plates as stored, joined by "/" (the printed tag keeps its own " / ").
  values_[QStringLiteral("rendszam")]->setText(d.value(QStringLiteral("rendszam")) + QStringLiteral("/") +
                                              d.value(QStringLiteral("pot")));
  // The marks as words; an unknown mark is shown as stored rather than leaving the previous delivery's word.
  auto mark = [&](const QString& col, const QString& yes, const QString& yesText, const QString& no,
                  const QString& noText) {
    // Compares the stored mark with the two known ones and picks the wording. For orszag, "K"
    // gives "Külföld", "B" gives "Belföld", and "X" would appear as "X". The label is returned so
    // that the caller can style it further.
    const QString v = d.value(col);
    QLabel* l = values_[col];
    l->setText(v == yes ? yesText : v == no ? noText : v);
    return l;
  };
  mark(QStringLiteral("orszag"), QStringLiteral("K"), QStringLiteral("Külföld"), QStringLiteral("B"),
       QStringLiteral("Belföld"));
  mark(QStringLiteral("bervagas"), QStringLiteral("Bérvágás"), QStringLiteral("Igen"), QStringLiteral(""),
       QStringLiteral("Nem"));
  mark(QStringLiteral("ht"), QStringLiteral("I"), QStringLiteral("Igen"), QStringLiteral("N"), QStringLiteral("Nem"));
  // This label is kept because its colour depends on the mark as well.
  QLabel* done = mark(QStringLiteral("levagott"), QStringLiteral("Y"), QStringLiteral("Igen"), QStringLiteral("N"),
                      QStringLiteral("Nem"));
  const QString lv = d.value(QStringLiteral("levagott"));
  // Green for "Y", red for "N". For other marks the empty style sheet removes the colour of the
  // delivery shown before.
  done->setStyleSheet(lv == QStringLiteral("Y")   ? QStringLiteral("color: #1a7f37;")
                      : lv == QStringLiteral("N") ? QStringLiteral("color: #c00000;")
                                                  : QString());
  // Set in both directions, so the notice also disappears when the next delivery has no "I" mark.
  Panel1->setVisible(d.value(QStringLiteral("fert")) == QStringLiteral("I"));

  // Lists the issues booked under this delivery's serial, newest date first. The pattern gets no
  // added "%", so a plain serial has to match in full.
  ZQuery1->setSql(QStringLiteral("Select datum, db, sorszam, szallas from vagas Where sorsz_intra like :psorsz ORDER "
                                 "BY datum DESC "));
  // The parameter comes from the label, so the loop above must have run first; otherwise the
  // issues of the previous delivery would be listed.
  ZQuery1->setParam(QStringLiteral("psorsz"), values_[QStringLiteral("sorsz_intra")]->text());
  openAndSize(ZQuery1, DBGrid1);
}

}  // namespace vp
