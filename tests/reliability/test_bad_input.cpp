// Bad input over the screens that record what the user types: one table of inputs (non-numbers, blanks,
// 10,000-character texts, SQL metacharacters and comments, LIKE wildcards, emoji and combining accents,
// dates in the wrong form) typed into each recording field of each screen, then its recording button
// pressed. Every input must end in one of two ways: a clear Hungarian message and the database exactly as
// it was (no partial write), or the value stored as typed (as the field promises: verbatim, trimmed,
// upper-cased, or as a number) and read back equal. A crash, a generic database error shown to the user, a
// message beside a changed database, a silently mangled value or a silent nothing all count as mishandled.
// Prints "RELIABILITY bad-input inputs=N mishandled=M".
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/screens.h"
#include "app/settings.h"
#include "app/widgets.h"
#include "app/subsystems.h"
#include "db/connection.h"
#include "hygiene/clean_zone_gate.h"
#include "hygiene/personnel_entrance.h"
#include "intake/delivery_registration.h"
#include "intake/intake_fixtures.h"
#include "printing/printkit.h"
#include "slaughter/fixtures.h"
#include "support/testsupport.h"

using namespace vp;

namespace {

// Count: a head count, a whole number of at least one.
enum class Kind { Text, Number, Count, Measure, Date };
// How a field promises to keep what was typed.
enum class Stored { Verbatim, Trimmed, Upper, Number, Never };

// One recording field and the promise it is checked against. The kind picks the list of inputs in
// inputsFor, and stored picks the comparison in tryInput. With Upper, for example, a typed "hu-1 "
// has to come back as "HU-1".
struct Field {
  QString name;     // objectName of the QLineEdit or editable QComboBox
  Kind kind;
  QString table;    // where the value lands
  QString column;
  Stored stored;
  QString readBack = {};  // statement that reads the value back (default: the table's newest row)
};

// The rows in cases() fill this aggregate by position, so a member inserted in the middle shifts
// the values after it. The two flags stand last with defaults, which lets an ordinary recording
// screen stop after its fields.
struct ScreenCase {
  QString title;
  std::function<QWidget*()> open;          // the screen (owned by the case when `owned`)
  // Decides who destroys the screen: tryInput and everyScreen delete an owned one, while a screen
  // obtained through longLived is just hidden when its row ends.
  bool owned = true;
  // Runs before each input, ahead of the bad value, so that a refusal can be put down to the field
  // under test and not to an empty neighbour.
  std::function<void(QWidget*)> prepare;   // types the valid values of every other field
  QString button;                          // the recording button
  // Emptying these makes the newest row the one this input wrote. It happens before the first
  // checksum is taken, so it does not count as a change.
  QStringList scratch;                     // tables emptied before each input
  QList<Field> fields;
  bool fresh = false;                      // a new screen for every input (dialogs that close)
  bool search = false;                     // the button only searches: nothing may be written
};

struct Input {
  QString label;
  QString text;
};

// The piece is 23 characters long, so 435 copies give 10,005 and the cut brings that to exactly
// 10,000. The cut falls after "tükörfúr", so the text does not end in a space and trimming leaves
// it whole. Its accented letters also make it longer in UTF-8 bytes than in characters.
QString longText() {
  QString s;
  const QString piece = QStringLiteral("Árvíztűrő tükörfúrógép ");
  while (s.size() < 10000) s += piece;
  return s.left(10000);
}

// The combining accents and the zero-width space are written as escapes, so that an editor cannot
// silently compose or drop them. The zero-width space sits between two letters, where trimming
// cannot reach it. The last two inputs are empty once trimmed, and tryInput lets a screen ignore
// those without a message.
QList<Input> textInputs() {
  return {
      {QStringLiteral("10,000 characters"), longText()},
      {QStringLiteral("SQL injection"), QStringLiteral("'; DROP TABLE x; --")},
      {QStringLiteral("comment opener"), QStringLiteral("/*")},
      {QStringLiteral("comment and quotes"), QStringLiteral("a /* b */ -- c # d \" ` '")},
      {QStringLiteral("backslash"), QStringLiteral("\\")},
      {QStringLiteral("backslash quote"), QStringLiteral("x\\'; SELECT 1; \\")},
      {QStringLiteral("percent"), QStringLiteral("%")},
      {QStringLiteral("underscore"), QStringLiteral("_")},
      {QStringLiteral("wildcards"), QStringLiteral("100% _a_")},
      {QStringLiteral("emoji"), QStringLiteral("🐖 Malac 🥩")},
      {QStringLiteral("combining accents"), QStringLiteral("Sze\u0301p o\u0308ko\u030b")},
      {QStringLiteral("zero-width space"), QStringLiteral("a\u200bb")},
      {QStringLiteral("blank"), QString()},
      {QStringLiteral("spaces"), QStringLiteral("   ")},
  };
}

QList<Input> numberInputs() {
  return {
      {QStringLiteral("letters"), QStringLiteral("abc")},
      {QStringLiteral("decimal comma"), QStringLiteral("12,5x")},
      {QStringLiteral("exponent overflow"), QStringLiteral("1e999")},
      {QStringLiteral("too many digits"), QString(10000, u'9')},
      {QStringLiteral("fullwidth digits"), QStringLiteral("１２")},
      {QStringLiteral("arabic-indic digits"), QStringLiteral("١٢")},
      {QStringLiteral("SQL injection"), QStringLiteral("1; DROP TABLE x; --")},
      {QStringLiteral("comment"), QStringLiteral("1/*")},
      {QStringLiteral("percent"), QStringLiteral("%")},
      {QStringLiteral("emoji"), QStringLiteral("🐖")},
      {QStringLiteral("blank"), QString()},
      {QStringLiteral("spaces"), QStringLiteral("   ")},
  };
}

// The table uses these for search fields, so what is checked is that no raw database text is shown
// and that nothing is written. "2026-13-45" has the right shape and an impossible month and day,
// while "____-__-__" has the right length and consists of LIKE wildcards.
QList<Input> dateInputs() {
  return {
      {QStringLiteral("dotted Hungarian"), QStringLiteral("2026.12.01.")},
      {QStringLiteral("American"), QStringLiteral("12/01/2026")},
      {QStringLiteral("month 13"), QStringLiteral("2026-13-45")},
      {QStringLiteral("words"), QStringLiteral("tegnap")},
      {QStringLiteral("SQL injection"), QStringLiteral("2026' OR '1'='1")},
      {QStringLiteral("percent"), QStringLiteral("%")},
      {QStringLiteral("underscore"), QStringLiteral("____-__-__")},
      {QStringLiteral("blank"), QString()},
      {QStringLiteral("10,000 characters"), longText()},
  };
}

// Turns the kind of a field into its inputs: 14 for Text, 12 for Number, 14 for Count, 26 for
// Measure and 9 for Date. A new kind needs its own branch here, otherwise its fields get an empty
// list and are not tried at all.
QList<Input> inputsFor(Kind k) {
  switch (k) {
    case Kind::Text:
      return textInputs();
    case Kind::Number:
      return numberInputs();
    // Zero and -5 are proper numbers that would pass a plain number comparison, so they are added
    // just for head counts, where they must be refused.
    case Kind::Count:
      return numberInputs() + QList<Input>{{QStringLiteral("zero"), QStringLiteral("0")},
                                           {QStringLiteral("negative"), QStringLiteral("-5")}};
    // A measure is compared as text in the table, so it gets both lists. Labels such as "percent"
    // and "blank" occur in both and can therefore appear twice in a report.
    case Kind::Measure:
      return numberInputs() + textInputs();
    case Kind::Date:
      return dateInputs();
  }
  // Reached just for a value outside the enumerators. Leaving default out of the switch lets the
  // compiler warn when a new kind is not handled.
  return {};
}

// Every table's checksum: any write anywhere changes it.
QString databaseState() {
  QStringList tables;
  {
    // The inner block ends this query before the next statement runs on the same connection. The
    // names come back in a fixed order and are quoted with backticks, so they can be joined into
    // one statement.
    QSqlQuery q = Connection::zcon().run(
        QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() ORDER BY 1"));
    while (q.next()) tables << u'`' + q.value(0).toString() + u'`';
  }
  // One statement returns a name and a checksum for each table, and the rows become a single
  // string. Two calls can then be compared with one string comparison. A write that was rolled
  // back leaves the string as it was, which is what a refused input should show.
  QSqlQuery q = Connection::zcon().run(QStringLiteral("CHECKSUM TABLE ") + tables.join(u','));
  QStringList out;
  while (q.next()) out << q.value(0).toString() + u'=' + q.value(1).toString();
  return out.join(u' ');
}

// A line edit is looked for first, then a combo box. Setting the text from code respects the
// maximum length of a line edit but sends no key events, so a screen that reacts to keys needs its
// handler called separately, as Form10 does in its prepare step.
void setField(QWidget* screen, const QString& name, const QString& text) {
  if (auto* e = screen->findChild<QLineEdit*>(name)) {
    e->setText(text);
    return;
  }
  if (auto* c = screen->findChild<QComboBox*>(name)) {
    c->setCurrentText(text);
    return;
  }
  QFAIL(qPrintable(QStringLiteral("no field %1").arg(name)));
}

// Treats comma and point alike and ignores formatting, so "2,5" equals "2.50". Both sides must
// parse: two empty texts, or two identical words, are not the same number. The arguments are
// copied first because replace changes the string it is called on.
bool sameNumber(const QString& a, const QString& b) {
  bool okA = false, okB = false;
  const double x = QString(a).replace(u',', u'.').trimmed().toDouble(&okA);
  const double y = QString(b).replace(u',', u'.').trimmed().toDouble(&okB);
  return okA && okB && x == y;
}

// Keeps the report readable: a text over 40 characters shrinks to its first 37 plus its length, so
// the long input ends in "…(10000)".
QString shortText(const QString& s) {
  return s.size() > 40 ? s.left(37) + QStringLiteral("…(%1)").arg(s.size()) : s;
}

}  // namespace

// Qt Test runs the slots in the order they are declared: initTestCase, then everyScreen once per
// row, then zzFigures. The counters live in the object and add up over all rows, which is why the
// slot printing the totals has to stay last.
class TestBadInput : public QObject {
  Q_OBJECT
  std::unique_ptr<test::ProgramDir> dir_;
  // Created in initTestCase and deleted in cleanupTestCase. tryInput clears it just before the
  // click, so what it holds afterwards belongs to that one input.
  test::MessageLog* log_ = nullptr;
  int inputs_ = 0;
  QStringList mishandled_;

  // Builds the whole table afresh on each call: once to name the rows and once more for each row
  // that runs. Building it must therefore have no side effects. Screens, fixture rows and config
  // files are made inside the lambdas, when tryInput calls them. The order must stay the same
  // between calls, because the rows are found by index.
  QList<ScreenCase> cases() {
    QList<ScreenCase> list;
    // Both helpers return a lambda holding its own copy of the form name, so nothing is created
    // until the case is opened.
    auto registered = [](const QString& form) { return [form] { return createScreen(form); }; };
    auto lived = [](const QString& form) { return [form] { return longLived(form); }; };

    // Form10: delivery registration (a domestic contract lot from the register).
    list << ScreenCase{
        QStringLiteral("Form10 delivery registration"), registered(QStringLiteral("Form10")), true,
        [](QWidget* w) {
          auto* f = static_cast<Form10*>(w);
          // The order follows a clerk's hands: the choice in the radio group, then the code, then
          // the key handler. The handler is called directly because setText sends no key press.
          f->RadioGroup1->setItemIndex(0);
          f->Edit1->setText(QStringLiteral("100"));
          f->Edit1KeyDown();
          f->LabeledEdit4->setText(QStringLiteral("HU-445566"));
          f->LabeledEdit5->setText(QStringLiteral("ÁI-2026/118"));
          f->LabeledEdit6->setText(QStringLiteral("120"));
          f->LabeledEdit8->setText(QStringLiteral("1 2"));
          // The space inside "1 2" must survive, as trimming takes blanks from the two ends only.
          f->LabeledEdit9->setText(QStringLiteral("13250"));
          // One screen serves all inputs of this case, so these two are cleared to keep a text
          // left by an earlier input from being recorded with the next one.
          f->LabeledEdit13->setText(QString());
          f->LabeledEdit14->setText(QString());
        },
        QStringLiteral("BitBtn1"),
        {QStringLiteral("beszallitasok")},
        {{QStringLiteral("LabeledEdit4"), Kind::Text, QStringLiteral("beszallitasok"), QStringLiteral("sorsz_intra"), Stored::Upper},
         {QStringLiteral("LabeledEdit6"), Kind::Count, QStringLiteral("beszallitasok"), QStringLiteral("db"), Stored::Number},
         {QStringLiteral("LabeledEdit8"), Kind::Text, QStringLiteral("beszallitasok"), QStringLiteral("szallas"), Stored::Trimmed},
         {QStringLiteral("LabeledEdit9"), Kind::Measure, QStringLiteral("beszallitasok"), QStringLiteral("kg"), Stored::Trimmed},
         {QStringLiteral("LabeledEdit14"), Kind::Text, QStringLiteral("beszallitasok"), QStringLiteral("impszall"), Stored::Trimmed}}};

    // Form35: the weight of a delivery (the newest one, put in before each input).
    const QString weightOf = QStringLiteral("SELECT kg FROM beszallitasok ORDER BY ID DESC LIMIT 1");
    list << ScreenCase{QStringLiteral("Form35 shipment weights"), registered(QStringLiteral("Form35")), true,
                       [](QWidget* w) {
                         // The delivery to be weighed is inserted here, after the scratch table
                         // was emptied and before the first checksum. The row itself is thus not
                         // taken for a change made by the button. Its starting weight of 100 is
                         // what a refused input has to leave in place.
                         test::sql(QStringLiteral("INSERT INTO beszallitasok (datum, tenyeszet, db, sorsz_intra, levagott, kg) "
                                                  "VALUES ('2026-12-01', 'Mérleg Kft.', 10, 'W-1', 'N', '100')"));
                         // The ID is looked up instead of assumed, so the case does not depend on
                         // how the table was emptied.
                         setField(w, QStringLiteral("LabeledEdit1"),
                                  Connection::zcon().scalar(QStringLiteral("SELECT MAX(ID) FROM beszallitasok")).toString());
                       },
                       QStringLiteral("Button1"), {QStringLiteral("beszallitasok")},
                       {{QStringLiteral("LabeledEdit7"), Kind::Measure, QStringLiteral("beszallitasok"), QStringLiteral("kg"),
                         Stored::Trimmed, weightOf}}};

    // Form20: a contract-slaughter supplier typed into the register.
    list << ScreenCase{
        QStringLiteral("Form20 supplier register"), lived(QStringLiteral("Form20")), false,
        [](QWidget* w) {
          // The long-lived screen keeps its texts from one input to the next, so all three fields
          // are set again each time, including the one that held the last bad value.
          setField(w, QStringLiteral("LabeledEdit1"), QStringLiteral("HU777"));
          setField(w, QStringLiteral("LabeledEdit2"), QStringLiteral("Próba Kft."));
          setField(w, QStringLiteral("LabeledEdit3"), QStringLiteral("Szeged"));
        },
        QStringLiteral("Button1"), {QStringLiteral("bervagas")},
        {{QStringLiteral("LabeledEdit1"), Kind::Text, QStringLiteral("bervagas"), QStringLiteral("kod"), Stored::Trimmed},
         {QStringLiteral("LabeledEdit2"), Kind::Text, QStringLiteral("bervagas"), QStringLiteral("beszallito"), Stored::Trimmed},
         {QStringLiteral("LabeledEdit3"), Kind::Text, QStringLiteral("bervagas"), QStringLiteral("helyseg"), Stored::Trimmed}}};

    // Form16: head issued to slaughter from an open delivery (one put in and selected before each input).
    list << ScreenCase{QStringLiteral("Form16 slaughter registration"),
                       [] {
                         // The delivery has to exist before it can be clicked, so it is inserted
                         // while opening and not in the prepare step. The case is marked fresh,
                         // and beszallitasok is among its scratch tables, so each input starts
                         // with this single delivery of 40 head.
                         test::sql(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, db, sorsz_intra, orszag, "
                                                  "rendszam, levagott) VALUES ('2026-12-14', 8, 'Kovács Kft.', 'Mezőberény', 40, "
                                                  "'SZ-1', 'B', 'ABC-123', 'N')"));
                         QWidget* w = createScreen(QStringLiteral("Form16"));
                         // Shown here already, because the delivery is clicked before tryInput
                         // gets the screen back and shows it.
                         w->show();
                         [w] { fx::clickDelivery(w, QStringLiteral("SZ-1")); }();
                         return w;
                       },
                       true, [](QWidget*) {}, QStringLiteral("BitBtn1"), {QStringLiteral("vagas"), QStringLiteral("beszallitasok")},
                       {{QStringLiteral("LabeledEdit4"), Kind::Count, QStringLiteral("vagas"), QStringLiteral("db"), Stored::Number}},
                       true};

    // Form60: a whole-carcass confiscation.
    list << ScreenCase{
        QStringLiteral("Form60 confiscations"), registered(QStringLiteral("Form60")), true,
        [](QWidget* w) {
          // Two head and a serial make a valid record, so whichever of the two fields is then
          // overwritten is the sole bad one.
          setField(w, QStringLiteral("LabeledEdit1"), QStringLiteral("2"));
          setField(w, QStringLiteral("LabeledEdit2"), QStringLiteral("HU-1"));
        },
        QStringLiteral("BitBtn1"), {QStringLiteral("kobzas")},
        {{QStringLiteral("LabeledEdit1"), Kind::Count, QStringLiteral("kobzas"), QStringLiteral("db"), Stored::Number},
         {QStringLiteral("LabeledEdit2"), Kind::Text, QStringLiteral("kobzas"), QStringLiteral("sorintra"), Stored::Verbatim}}};

    // Form56: a stunning-device check, and its search by two typed dates.
    auto stunning = [](QWidget* w) {
      // Shared by the recording case and the search case. The two dates span the whole of 2026, so
      // when one end of the period is spoiled the other is still valid.
      setField(w, QStringLiteral("LabeledEdit1"), QStringLiteral("50"));
      setField(w, QStringLiteral("LabeledEdit2"), QStringLiteral("230"));
      setField(w, QStringLiteral("LabeledEdit3"), QStringLiteral("1.33"));
      setField(w, QStringLiteral("Edit1"), QStringLiteral("2026-01-01"));
      setField(w, QStringLiteral("Edit2"), QStringLiteral("2026-12-31"));
    };
    list << ScreenCase{QStringLiteral("Form56 stunning checks"), registered(QStringLiteral("Form56")), true, stunning,
                       QStringLiteral("BitBtn2"), {QStringLiteral("kabito")},
                       {{QStringLiteral("LabeledEdit1"), Kind::Measure, QStringLiteral("kabito"), QStringLiteral("frekvencia"), Stored::Verbatim},
                        {QStringLiteral("LabeledEdit2"), Kind::Measure, QStringLiteral("kabito"), QStringLiteral("feszultseg"), Stored::Verbatim},
                        {QStringLiteral("LabeledEdit3"), Kind::Measure, QStringLiteral("kabito"), QStringLiteral("aramer"), Stored::Verbatim}}};
    // The fields name no table or column: with search set, tryInput returns after comparing the
    // checksums and does not read anything back. No scratch tables are needed either, since a
    // correct search leaves everything as it was.
    list << ScreenCase{QStringLiteral("Form56 search"), registered(QStringLiteral("Form56")), true, stunning,
                       QStringLiteral("BitBtn1"), {},
                       {{QStringLiteral("Edit1"), Kind::Date, {}, {}, Stored::Never},
                        {QStringLiteral("Edit2"), Kind::Date, {}, {}, Stored::Never}},
                       false, true};

    // Form29: the gate logs searched by a typed period.
    list << ScreenCase{QStringLiteral("Form29 gate log search"), registered(QStringLiteral("Form29")), true, [](QWidget*) {},
                       QStringLiteral("Button1"), {},
                       {{QStringLiteral("LabeledEdit1"), Kind::Date, {}, {}, Stored::Never}},
                       false, true};

    // Form42: a container serial typed by hand (only positive whole numbers are issued).
    list << ScreenCase{QStringLiteral("Form42 container serial issue"), registered(QStringLiteral("Form42")), true,
                       [](QWidget*) {}, QStringLiteral("BitBtn1"), {QStringLiteral("belsorsz")},
                       {{QStringLiteral("LabeledEdit1"), Kind::Number, QStringLiteral("belsorsz"), QStringLiteral("sorszam"), Stored::Never}}};

    // Form57: a packaging purchase.
    list << ScreenCase{
        QStringLiteral("Form57 packaging"), registered(QStringLiteral("Form57")), true,
        [](QWidget* w) {
          // The first list entry is chosen by index, so the case does not depend on the wording of
          // the list.
          w->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
          setField(w, QStringLiteral("Edit1"), QStringLiteral("SZ-2026/1"));
          setField(w, QStringLiteral("Edit2"), QStringLiteral("K-1"));
          setField(w, QStringLiteral("Edit3"), QStringLiteral("10"));
          setField(w, QStringLiteral("Edit4"), QStringLiteral("2.5"));
        },
        QStringLiteral("BitBtn1"), {QStringLiteral("csomagolo")},
        {{QStringLiteral("Edit1"), Kind::Text, QStringLiteral("csomagolo"), QStringLiteral("szamlaszam"), Stored::Verbatim},
         {QStringLiteral("Edit2"), Kind::Text, QStringLiteral("csomagolo"), QStringLiteral("kod"), Stored::Verbatim},
         {QStringLiteral("Edit3"), Kind::Number, QStringLiteral("csomagolo"), QStringLiteral("mennyiseg"), Stored::Number},
         {QStringLiteral("Edit4"), Kind::Number, QStringLiteral("csomagolo"), QStringLiteral("kg"), Stored::Number}}};

    // Form54: a new casing worker.
    list << ScreenCase{QStringLiteral("Form54 worker register"), lived(QStringLiteral("Form54")), false, [](QWidget*) {},
                       QStringLiteral("BitBtn1"), {QStringLiteral("bdolgozo")},
                       {{QStringLiteral("LabeledEdit1"), Kind::Text, QStringLiteral("bdolgozo"), QStringLiteral("nev"), Stored::Trimmed}}};

    // Form34: a chat name registered on this workstation.
    // (config.ini without a name: the registration is open.)
    test::ProgramDir* dir = dir_.get();
    // The lambda keeps a plain pointer taken from dir_, so cases() has to be called after
    // initTestCase has made the directory, and the case opened before cleanupTestCase releases it.
    list << ScreenCase{QStringLiteral("Form34 messenger registration"),
                       [dir] {
                         // Written again for each screen, so that a name accepted from one input
                         // cannot leave the workstation registered when the next one is tried.
                         dir->write(QStringLiteral("config.ini"), QByteArray("[CHAT]\nusername=\n"));
                         return createScreen(QStringLiteral("Form34"));
                       },
                       true, [](QWidget*) {}, QStringLiteral("Button1"), {QStringLiteral("chatuser")},
                       {{QStringLiteral("LabeledEdit1"), Kind::Text, QStringLiteral("chatuser"), QStringLiteral("user"), Stored::Trimmed}},
                       true};

    // Form32 and Form33: the small entry dialogs of the gate screens.
    list << ScreenCase{QStringLiteral("Form32 new person"), [] { return static_cast<QWidget*>(new hygiene::Form32); }, true, [](QWidget*) {},
                       QStringLiteral("BitBtn1"), {QStringLiteral("tszemelyeknev")},
                       {{QStringLiteral("LabeledEdit1"), Kind::Text, QStringLiteral("tszemelyeknev"), QStringLiteral("nev"), Stored::Trimmed}},
                       true};
    list << ScreenCase{QStringLiteral("Form33 new company"), [] { return static_cast<QWidget*>(new hygiene::Form33(nullptr, nullptr)); }, true, [](QWidget*) {},
                       QStringLiteral("BitBtn1"), {QStringLiteral("tceg")},
                       {{QStringLiteral("LabeledEdit1"), Kind::Text, QStringLiteral("tceg"), QStringLiteral("ceg"), Stored::Trimmed}},
                       true};
    // The same dialog as in the case before, with its other button. A case has one button and one
    // set of scratch tables, so the two halves of the dialog are listed separately.
    list << ScreenCase{QStringLiteral("Form33 new plate"), [] { return static_cast<QWidget*>(new hygiene::Form33(nullptr, nullptr)); }, true, [](QWidget*) {},
                       QStringLiteral("BitBtn2"), {QStringLiteral("trendszam")},
                       {{QStringLiteral("LabeledEdit2"), Kind::Text, QStringLiteral("trendszam"), QStringLiteral("rendszam"), Stored::Trimmed}},
                       true};
    return list;
  }

  // One input into one field: records what went wrong, if anything.
  void tryInput(const ScreenCase& c, QPointer<QWidget>& screen, const Field& f, const Input& in) {
    // Counted before anything can return early, so a screen that fails to open or has no button
    // still appears in the total.
    ++inputs_;
    const QString where = QStringLiteral("%1 / %2 / %3").arg(c.title, f.name, in.label);
    // Comes before the screen is opened and prepared, because both of those steps may insert the
    // rows the input needs.
    for (const QString& t : c.scratch) test::truncate({t});
    // The QPointer turns null when the screen is destroyed, so a dialog that deleted itself on
    // closing is opened again even when the case is not marked fresh.
    if (c.fresh || !screen) {
      if (c.owned && screen) delete screen.data();
      screen = c.open();
      if (!screen) {
        mishandled_ << where + QStringLiteral(": the screen did not open");
        return;
      }
      screen->show();
      // Lets the pending show events and queued calls run, so the screen has finished its own
      // filling before values are typed over it.
      QCoreApplication::processEvents();
    }
    c.prepare(screen);
    // Has to follow prepare, which sets this same field to a valid value in many of the cases.
    setField(screen, f.name, in.text);
    // A field with a length limit takes no more than that, as the user sees while typing: what it shows
    // is what was typed.
    QString typed = in.text;
    // 32767 is the default limit of a QLineEdit, so just a limit set on purpose changes the
    // expectation. With a limit of 20, the long text is expected back as its first 20 characters.
    // Without one, the expectation stays the original input, and a field that alters its text by
    // itself is still noticed.
    if (auto* e = screen->findChild<QLineEdit*>(f.name); e && e->maxLength() < 32767) typed = e->text();
    // Taken after prepare, so that fixture rows are part of the starting state and a difference
    // can come from the click alone.
    const QString before = databaseState();
    log_->clear();
    auto* button = screen->findChild<QAbstractButton*>(c.button);
    if (!button) {
      mishandled_ << where + QStringLiteral(": no button ") + c.button;
      return;
    }
    // The click runs the connected code before it returns, and the event loop then delivers what
    // was queued. A disabled button ignores the click, so a non-blank input in a recording case
    // then ends as nothing stored and nothing said.
    button->click();
    QCoreApplication::processEvents();
    const QString after = databaseState();
    const bool changed = before != after;
    if (qEnvironmentVariableIsSet("VP_BAD_INPUT_VERBOSE"))
      std::printf("%s: %s | %s\n", qPrintable(where), changed ? "written" : "not written",
                  qPrintable(log_->texts().left(160)));
    // The two flags answer different questions: any message ends the silence, but only an error or
    // a warning contradicts a changed database. A plain confirmation after saving is fine.
    bool error = false, said = false;
    for (const Message& m : log_->shown) {
      said = true;
      error = error || m.kind == Message::Error || m.kind == Message::Warning;
      // The generic text must match as a whole, while the server's own wordings are searched for
      // inside longer messages. "Incorrect " covers refusals such as "Incorrect integer value".
      // The return keeps one input from being reported twice.
      if (m.text.trimmed() == u"Adatbázis hiba történt." || m.text.contains(QStringLiteral("SQL syntax")) ||
          m.text.contains(QStringLiteral("Data too long")) || m.text.contains(QStringLiteral("Incorrect "))) {
        mishandled_ << where + QStringLiteral(": the database's refusal shown as it came: ") + log_->texts().left(300);
        return;
      }
    }
    // A search may find nothing and stay silent, so a missing message is no failure here.
    if (c.search) {
      if (changed) mishandled_ << where + QStringLiteral(": a search wrote to the database");
      return;
    }
    // Unchanged data needs a message unless the input was blank or spaces, which a screen may
    // ignore.
    if (!changed) {
      if (!said && !in.text.trimmed().isEmpty())
        mishandled_ << where + QStringLiteral(": nothing stored and nothing said");
      return;
    }
    if (error) {
      mishandled_ << where + QStringLiteral(": a message beside a changed database (partial write): ") + log_->texts().left(300);
      return;
    }
    // Table and column names cannot be bound as parameters, so they are put into the text; they
    // come from the table above and not from the input. With the scratch tables emptied, the
    // highest ID is the row just written.
    const QString sql = f.readBack.isEmpty()
                            ? QStringLiteral("SELECT `%1` FROM `%2` ORDER BY ID DESC LIMIT 1").arg(f.column, f.table)
                            : f.readBack;
    // A NULL in the database becomes an empty string here, so an optional field left blank matches
    // whether it was stored as NULL or as an empty text.
    const QString stored = Connection::zcon().scalar(sql).toString();
    QString expected = typed;
    switch (f.stored) {
      case Stored::Verbatim:
        break;
      case Stored::Trimmed:
        expected = typed.trimmed();
        break;
      case Stored::Upper:
        expected = typed.toUpper().trimmed();
        break;
      case Stored::Number:
        // Checked before the number comparison, since a stored -5 would equal a typed "-5". A
        // stored text that is not a whole number turns into 0 and is caught by the same test.
        if (f.kind == Kind::Count && stored.toInt() <= 0)
          mishandled_ << where + QStringLiteral(": a head count of „%1” stored").arg(shortText(stored));
        else if (!sameNumber(stored, typed))
          mishandled_ << where + QStringLiteral(": stored as the number „%1” from „%2”").arg(shortText(stored), shortText(typed));
        // Leaves before the text comparison, which would reject a stored "10.00" for a typed "10".
        return;
      case Stored::Never:
        mishandled_ << where + QStringLiteral(": written although nothing should be");
        return;
    }
    // Compares code unit by code unit, so an e with a combining accent that comes back as a single
    // é counts as changed.
    if (stored != expected)
      mishandled_ << where + QStringLiteral(": stored as „%1” instead of „%2”").arg(shortText(stored), shortText(expected));
  }

 private slots:
  // The order matters: the files are written first, then the settings are reloaded to pick them
  // up, and the database is set up after that. The screens are registered at the end, before any
  // row asks for one by name.
  void initTestCase() {
    dir_ = std::make_unique<test::ProgramDir>();
    test::writeIntakeProgramDir(*dir_);
    QVERIFY(test::installTemplates(dir_->path()));
    const QString picks = qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR") + QStringLiteral("/resources/picklists/");
    for (const QString& f : QDir(picks).entryList({QStringLiteral("*.txt")}, QDir::Files))
      QFile::copy(picks + f, dir_->file(f));
    // Directs printed output to a folder inside the temporary program directory. The folder has to
    // exist, and site.ini has to name it, before the settings are reloaded.
    QDir().mkpath(dir_->file(QStringLiteral("pdf")));
    dir_->write(QStringLiteral("site.ini"), QStringLiteral("[print]\npdf_dir=%1\n").arg(dir_->file(QStringLiteral("pdf"))).toUtf8());
    dir_->write(QStringLiteral("config.ini"), QByteArray("[CHAT]\nusername=\n"));
    Settings::current().reload();
    VP_TRY(test::setUpDatabase());
    log_ = new test::MessageLog;
    VP_TRY(test::seedSuppliers());
    registerIntakeScreens();
    registerSlaughterScreens();
    registerHygieneScreens();
    registerCasingsScreens();
    registerMessagingScreens();
  }

  void cleanupTestCase() {
    delete log_;
    dir_.reset();
  }

  // Passes an index and not the case itself, because a test column needs a type known to Qt's
  // meta-object system.
  void everyScreen_data() {
    QTest::addColumn<int>("index");
    const QList<ScreenCase> list = cases();
    for (int i = 0; i < list.size(); ++i) QTest::newRow(qPrintable(list[i].title)) << i;
  }
  void everyScreen() {
    QFETCH(int, index);
    const ScreenCase c = cases()[index];
    // Remembers how many faults earlier rows left in the shared list, so this row fails on its own
    // ones alone.
    const int before = int(mishandled_.size());
    // Lives across all fields and inputs of the row, so a case that is not fresh is tried on one
    // and the same screen, as a clerk would use it.
    QPointer<QWidget> screen;
    for (const Field& f : c.fields)
      for (const Input& in : inputsFor(f.kind)) tryInput(c, screen, f, in);
    if (screen) {
      if (c.owned) delete screen.data();
      else screen->hide();
    }
    QVERIFY2(mishandled_.size() == before, qPrintable(mishandled_.mid(before).join(u'\n')));
  }

  // Last: the figures of the whole table.
  void zzFigures() {
    // Printed and flushed before the checks, so the figures appear even when the run fails.
    std::printf("RELIABILITY bad-input inputs=%d mishandled=%d\n", inputs_, int(mishandled_.size()));
    std::fflush(stdout);
    // Guards against an empty table, which would otherwise report zero mishandled inputs and pass.
    QVERIFY(inputs_ > 0);
    QCOMPARE(int(mishandled_.size()), 0);
  }
};

QTEST_MAIN(TestBadInput)
#include "test_bad_input.moc"
