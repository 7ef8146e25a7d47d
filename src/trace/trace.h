// Trace and recall without widgets: what a search text names (a delivery, a container, a supplier, a
// customer), the links from it through the records the plant already keeps (slaughter issues, confiscations,
// container fills, dispatches, by-product loads, the write-out and weekend lists) as a tree, and the head
// balance of every delivery met on the way.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "db/connection.h"

namespace vp::trace {

enum class Kind { None, Delivery, Container, Supplier, Customer };
QString kindName(Kind k);  // Hungarian, for messages and the choice list

// One thing a search text may name.
struct Candidate {
  Kind kind = Kind::None;
  QString key;    // the serial, the container serial, the supplier code or name, the customer name
  QString id;     // a delivery's ID (deliveries sharing a serial are told apart by it)
  QString label;  // what the choice list shows
};

// What a record in the tree is, so that a double-click can open the screen that owns it.
enum class NodeType {
  Group,         // a heading of one step ("Vágási napok (3)")
  Delivery,      // keys: ID, sorsz_intra, datum
  Issue,         // keys: ID, sorsz_intra, bdatum
  Confiscation,  // keys: ID, datum, sorintra
  Container,     // keys: ID, sorszam
  FillDay,       // keys: sorszam, tdatum
  Customer,      // keys: name
  Supplier,      // keys: kod, name
  Byproduct,     // keys: ID, datum
  Writeout,      // keys: ID, sorsz_intra
  Weekend,       // keys: ID, hkod
  Balance,       // keys: delivery ID
  Flag,          // a balance that does not hold, and why
  Note,
};

struct Node {
  NodeType type = NodeType::Group;
  QString text;    // the item
  QString count;   // the count beside it
  QString detail;  // the rest of the record
  QStringList keys;
  bool flagged = false;
  Node* parent = nullptr;
  int index = 0;  // its place among its parent's children
  std::vector<std::unique_ptr<Node>> children;

  // Children made only when they are first needed (a fill day's deliveries, a delivery's balance in a long
  // list): the tree of a year opens without building every repeated branch.
  std::function<void(Node&)> later;

  Node* add(NodeType t, const QString& text, const QString& count = {}, const QString& detail = {},
            const QStringList& keys = {});
  int row() const;
  void expand();     // makes the children that wait
  void expandAll();  // the same for the whole branch
};

// The head balance of one delivery: received, issued (its slaughter issues), carried over the weekend
// (the weekend list's rows of its supplier and farm), confiscated (confiscations naming its serial).
struct Balance {
  QString id, serial, datum, tenyeszet, levagott;
  int received = 0, issued = 0, weekend = 0, confiscated = 0;
  bool hasWeekendRow = false;
  bool overIssued = false;              // more issued than received
  bool slaughteredWithLeft = false;     // marked slaughtered (levagott "Y") with head left
  bool remainderWithoutWeekend = false; // head left and no weekend row
  bool issuedBeforeArrival = false;     // an issue dated before the arrival
  QString earlyIssueDay;
  int left() const { return received - issued; }
  bool holds() const { return !overIssued && !slaughteredWithLeft && !remainderWithoutWeekend && !issuedBeforeArrival; }
  QStringList flagTexts() const;
  QString summary() const;
};

struct Trace {
  Kind kind = Kind::None;
  QString key;
  QDate from, to;  // the span of a supplier or customer trace
  QDateTime at;    // when the trace was made
  QString title;
  std::unique_ptr<Node> root;
  std::vector<Balance> balances;
  std::shared_ptr<const void> keep;  // the records the waiting branches are made from
  // The links found, for checking one direction against the other: (delivery ID, container serial)
  // and (delivery ID, customer); a link met on several days is listed once for each.
  std::vector<std::pair<QString, QString>> deliveryContainer, deliveryCustomer;
  int nodeCount() const;  // every node, the waiting ones made
};

// Every statement a trace runs, with its parameters (the benchmark runs the same ones bare).
using StatementLog = std::function<void(const QString& sql, const Params& params)>;

class Tracer {
 public:
  explicit Tracer(Connection& con, StatementLog log = {}) : con_(con), log_(std::move(log)) {}

  // What the text names, exact matches first. With `forced` only that kind is looked for. When nothing
  // matches exactly, the records that start with the text are offered (at most a few of each kind).
  // The text is only ever a bound value; % and _ in it are plain characters.
  std::vector<Candidate> find(const QString& text, Kind forced = Kind::None);

  Trace fromDelivery(const QString& id);
  Trace fromContainer(const QString& serial);
  Trace fromCustomer(const QString& customer, const QDate& from, const QDate& to);
  Trace fromSupplier(const QString& supplier, const QDate& from, const QDate& to);
  Trace trace(const Candidate& c, const QDate& from, const QDate& to);
  // Every delivery that arrived in the span whose balance does not hold.
  std::vector<Balance> plantCheck(const QDate& from, const QDate& to);
  Trace plantCheckTrace(const QDate& from, const QDate& to);

 struct Graph;  // the records of one trace and their links

 private:
  std::vector<QStringList> rows(const QString& sql, const Params& params);
  // The same, each row handed over as the server sent it (long lists are read without a copy per row).
  void each(const QString& sql, const Params& params, const Connection::RowSink& row);
  void load(Graph& g, const QString& deliveryScope, const Params& scopeParams, bool withDayRecords);
  void loadContainers(Graph& g, const QString& containerScope, const Params& scopeParams);
  Connection& con_;
  StatementLog log_;
};

// The tree as rows (level, item, count, details) for the printed document and the workbook.
struct FlatRow {
  int level = 0;
  QString text, count, detail;
};
std::vector<FlatRow> flatten(Node& root);  // the waiting branches are made

}  // namespace vp::trace
