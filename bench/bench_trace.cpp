// Trace and recall on the demo plant: Form70 traced from a delivery, from a container and from a customer
// over one year (the search, the trace and the tree shown), each against the same statements fetched through
// the plain MariaDB client library.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeView>

#include "app/messages.h"
#include "app/numeric_locale.h"
#include "app/settings.h"
#include "bench_support.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "trace/trace.h"
#include "trace/trace_screen.h"

using namespace vp;

namespace {

// The statement as the server receives it: every parameter written as a quoted text literal.
QString inlined(const QString& sql, const Params& params) {
  QString out = sql;
  // Longer names first, so that :pab is not taken for :pa.
  auto items = params.items();
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (const auto& [name, value] : items) {
    const QString n = name.startsWith(u':') ? name.mid(1) : name;
    QString v = value.toString();
    v.replace(QStringLiteral("\\"), QStringLiteral("\\\\")).replace(QStringLiteral("'"), QStringLiteral("\\'"));
    out.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(n)), QStringLiteral("'%1'").arg(v));
  }
  return out;
}

struct Case {
  const char* name;
  trace::Kind kind;
  int comboIndex;  // "Keresés módja:" item
  QString text;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  keepCNumericLocale();
  msg::setResponder([](const Message& m, QMessageBox::StandardButtons) {
    std::fprintf(stderr, "message: %s %s\n", qPrintable(m.text), qPrintable(m.detail));
    return QMessageBox::Ok;
  });
  QString year, delivery, container, customer;
  try {
    Connection::zcon().open(Settings::current().dbParams());
    auto first = [](const QString& sql, const Params& p = {}) {
      Dataset q;
      q.setSql(sql);
      for (const auto& [n, v] : p.items()) q.setParam(n, v);
      q.open();
      return q.isEmpty() ? QString() : q.value(0, 0).toString();
    };
    year = first(QStringLiteral("SELECT substr(datum,1,4) AS ev FROM vagas GROUP BY ev ORDER BY COUNT(*) DESC LIMIT 1"));
    const Params y{{QStringLiteral("py"), QString(year + u'%')}};
    // A delivery of that year with a serial of its own and the most issues.
    delivery = first(QStringLiteral("SELECT v.sorsz_intra FROM vagas v WHERE v.datum LIKE :py AND (SELECT COUNT(*) FROM "
                                    "beszallitasok b WHERE b.sorsz_intra = v.sorsz_intra) = 1 GROUP BY v.sorsz_intra "
                                    "ORDER BY COUNT(*) DESC, v.sorsz_intra LIMIT 1"),
                     y);
    container = first(QStringLiteral("SELECT sorszam FROM beltetel WHERE tdatum LIKE :py GROUP BY sorszam "
                                     "ORDER BY COUNT(*) DESC, sorszam LIMIT 1"),
                      y);
    customer = first(QStringLiteral("SELECT cimzett FROM belsorsz WHERE kidatum LIKE :py AND cimzett <> '' GROUP BY cimzett "
                                    "ORDER BY COUNT(*) DESC LIMIT 1"),
                     y);
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(e.summary()), qPrintable(e.detail()));
    return 1;
  }
  if (year.isEmpty() || delivery.isEmpty() || container.isEmpty() || customer.isEmpty()) {
    std::fprintf(stderr, "no deliveries, fills or dispatches: seed the demo plant first\n");
    return 1;
  }
  const QDate from(year.toInt(), 1, 1), to(year.toInt(), 12, 31);
  std::printf("year %s: delivery %s, container %s, customer %s\n", qPrintable(year), qPrintable(delivery),
              qPrintable(container), qPrintable(customer));
  const int runs = bench::runs(5);

  trace::Form70 form;
  form.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(from);
  form.findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(to);
  auto* edit = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
  auto* kind = form.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
  auto* tree = form.findChild<QTreeView*>(QStringLiteral("TreeView1"));
  form.show();

  const Case cases[] = {{"trace_delivery", trace::Kind::Delivery, 1, delivery},
                        {"trace_container", trace::Kind::Container, 2, container},
                        {"trace_customer_year", trace::Kind::Customer, 4, customer}};
  for (const Case& c : cases) {
    QApplication::processEvents();
    // The statements the screen runs for this search, captured once.
    QStringList statements;
    try {
      trace::Tracer logged(Connection::zcon(), [&](const QString& sql, const Params& p) { statements << inlined(sql, p); });
      const auto found = logged.find(c.text, c.kind);
      if (found.empty()) {
        std::fprintf(stderr, "%s: nothing found for %s\n", c.name, qPrintable(c.text));
        return 1;
      }
      logged.trace(found.front(), from, to);
    } catch (const Error& e) {
      std::fprintf(stderr, "%s\n%s\n", qPrintable(e.summary()), qPrintable(e.detail()));
      return 1;
    }
    edit->setText(c.text);
    kind->setCurrentIndex(c.comboIndex);
    int nodes = 0;
    const double program = bench::bestOf(runs, [&] { form.BitBtn1Click(); });
    nodes = form.currentTrace() ? form.currentTrace()->nodeCount() : 0;  // (makes the waiting branches too)
    if (!tree->model()->index(0, 0).isValid()) {
      std::fprintf(stderr, "%s: the tree stayed empty\n", c.name);
      return 1;
    }
    const double baseline = bench::bestOf(runs, [&] { bench::plainFetch(statements); });
    // Where the time goes: the statements and the links alone, without the tree on the screen.
    const double alone = bench::bestOf(runs, [&] {
      trace::Tracer tr(Connection::zcon());
      const auto found = tr.find(c.text, c.kind);
      tr.trace(found.front(), from, to);
    });
    std::printf("  search and trace without the screen %.2f ms\n", alone);
    // And the same statements through the program's own connection, every row read and dropped.
    const double connectionOnly = bench::bestOf(runs, [&] {
      for (const QString& sql : statements)
        Connection::zcon().stream(sql, {}, [](const MYSQL_FIELD*, unsigned) {}, [](char**, const unsigned long*) {});
    });
    std::printf("  the statements through the program's connection %.2f ms\n", connectionOnly);
    // The bare client with the program's session collation, to tell the session from the program's path.
    const double hungarian = bench::bestOf(runs, [&] {
      bench::plainFetch(QStringList{QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_hungarian_ci")} + statements);
    });
    std::printf("  the statements bare, with the program's session collation %.2f ms\n", hungarian);
    std::printf("%s: %d statements, %d nodes in all\n", c.name, int(statements.size()), nodes);
    bench::report(c.name, program, baseline);
  }
  return 0;
}
