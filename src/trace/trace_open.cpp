/*
 * Opens the screen that owns a node of the trace tree and puts it on that record. ownerOf maps the
 * node type to a form, a ribbon button and a note; openOwner checks the ribbon, creates the
 * screen, fills its search fields, runs its handlers by name and selects the matching grid row
 * before showing it modally. Screens are reached through object and slot names, so a renamed
 * widget or slot shows up at run time, not at compile time. The container and supplier screens are
 * positioned after they are shown, through a deferred function.
 */
#include "trace/trace_open.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "app/modal.h"
#include "app/screens.h"
#include "db/dataset.h"
#include "db/errors.h"
#include "trace/trace.h"

namespace vp::trace {

namespace {

// The caption and banner strings are UTF-8 and are decoded with fromUtf8 in openOwner. bannerText
// is read when bannerPanel is set, so the two go together.
struct ScreenLook {
  const char* form;
  const char* button;
  const char* caption;  // nullptr: the screen keeps its own
  const char* bannerPanel;
  const char* bannerText;
};

// The captions and banners the ribbon gives these screens.
const ScreenLook kLooks[] = {
    {"Form17", "SpkLargeButton16", "Vágásra adás nyomonkövetés", "Panel2", " -= Vágásra adás nyomonkövetés =- "},
    {"Form60", "SpkLargeButton44", "Kobzás rögzítése", nullptr, nullptr},
    {"Form42", "SpkLargeButton33", "Bélfeldolgozás   => sorszám kiadás", nullptr, nullptr},
    {"Form55", "SpkLargeButton39", "Listák nyomtatása", nullptr, nullptr},
    {"Form2", "SpkLargeButton9", nullptr, "Panel2", "-= Összes beszállítás =-"},
    {"Form47", "SpkLargeButton36", "ATEV statisztika", nullptr, nullptr},
    {"Form24", "SpkLargeButton23", "Napi vágás kiírás", "Panel2", " -= Napi vágás kiírás =- "},
    {"Form30", "SpkLargeButton27", "Hétvégére maradó tételek", "Panel3", " -= Hétvégére maradó tételek =- "},
};

const ScreenLook* look(const QString& form) {
  for (const ScreenLook& l : kLooks)
    if (form == QLatin1String(l.form)) return &l;
  // A form missing from the table keeps the caption and banner it was created with.
  return nullptr;
}


// Runs `f` once the window has been activated and has handled it (a screen that reloads its list on
// activation would otherwise drop the row just chosen).
class AfterActivation : public QObject {
 public:
  // The filter is a child of the window, so it is destroyed with it and nobody has to keep the
  // pointer.
  AfterActivation(QWidget* w, std::function<void()> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) {
      // Removed before the call is queued, so later activations do not move the user's row again.
      o->removeEventFilter(this);
      // The zero timer puts f behind the event being delivered, so the window's own activation
      // handler runs first. With the window as context, the call is dropped if the window is
      // destroyed before then.
      QTimer::singleShot(0, o, f_);
    }
    // The event must go on to the window, whose reload on activation still has to happen.
    return false;
  }

 private:
  std::function<void()> f_;
};


// Finds a descendant by object name and class; a widget with the right name but another class
// counts as missing. The error reaches the catch block of openOwner, which closes the
// half-prepared screen.
template <typename T>
T* need(QWidget* w, const char* name) {
  auto* c = w->findChild<T*>(QLatin1String(name));
  if (!c)
    throw Error(QStringLiteral("A képernyő nem állítható a tételre."),
                QStringLiteral("%1 has no %2").arg(w->objectName(), QLatin1String(name)));
  return c;
}

// Calls a slot by name without arguments. The direct connection runs it before returning, so a
// list it loads synchronously is in place when the caller searches the grid next.
void invoke(QWidget* w, const char* slot) {
  if (!QMetaObject::invokeMethod(w, slot, Qt::DirectConnection))
    throw Error(QStringLiteral("A képernyő nem állítható a tételre."),
                QStringLiteral("%1 has no slot %2").arg(w->objectName(), QLatin1String(slot)));
}

// The dataset a grid shows (through its data source), or nullptr.
Dataset* datasetOf(QTableView* g) {
  QAbstractItemModel* m = g->model();
  while (m) {
    if (auto* ds = qobject_cast<Dataset*>(m)) return ds;
    if (auto* src = qobject_cast<DataSource*>(m)) return src->dataSet();
    // The shared editable grid's model names its dataset.
    if (auto* ds = qobject_cast<Dataset*>(m->property("vpDataSet").value<QObject*>())) return ds;
    // Neither a dataset nor a data source: step down through a proxy model and test its source.
    // Any other model ends the walk with nullptr.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(m);
    m = proxy ? proxy->sourceModel() : nullptr;
  }
  return nullptr;
}

// Puts the grid on the first row whose fields hold the values (compared trimmed, case-insensitively);
// -1 when no row does.
int selectRow(QTableView* g, const QStringList& fields, const QStringList& values) {
  Dataset* ds = datasetOf(g);
  if (!ds) return -1;
  // An unknown field gives -1 like a missing row, so the caller's fallback with other fields still
  // gets its turn.
  for (const QString& f : fields)
    if (!ds->hasField(f)) return -1;
  for (int r = 0; r < ds->recordCount(); ++r) {
    bool all = true;
    for (int i = 0; i < fields.size() && all; ++i)
      all = ds->text(r, fields[i]).trimmed().compare(values[i].trimmed(), Qt::CaseInsensitive) == 0;
    if (!all) continue;
    // The dataset's row number serves as the grid's row too, which requires both to hold the rows
    // in the same order.
    const QModelIndex idx = g->model()->index(r, 0);
    g->setCurrentIndex(idx);
    g->selectRow(r);
    g->scrollTo(idx, QAbstractItemView::PositionAtCenter);
    // The dataset is moved along with the grid's selection, so a slot called next finds both on
    // the same record.
    ds->setRecNo(r);
    return r;
  }
  return -1;
}

void setDate(QWidget* w, const char* name, const QString& day) {
  // An empty or unreadable day leaves the picker on the date it already has; "2024-03-05 " is
  // trimmed and accepted.
  const QDate d = QDate::fromString(day.trimmed(), QStringLiteral("yyyy-MM-dd"));
  if (d.isValid()) need<QDateEdit>(w, name)->setDate(d);
}

// A key the node does not carry reads as an empty string instead of running past the list.
QString key(const Node& n, int i) { return i < n.keys.size() ? n.keys[i] : QString(); }

}  // namespace

bool ribbonOffers(const QString& button) {
  // The first top-level window containing a button of that name decides the answer; its enabled
  // state is tested first, then the containers around it.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* b = top->findChild<QToolButton*>(button);
    if (!b) continue;
    if (!b->isEnabled()) return false;
    for (QWidget* p = b->parentWidget(); p; p = p->parentWidget()) {
      // isHidden tells a pane hidden explicitly from one that is merely out of sight because
      // another tab is in front; the latter is still offered.
      if (p->property("ribbonPane").toBool() && p->isHidden()) return false;
      if (p->property("ribbonPage").toBool()) {
        // QTabWidget keeps its pages in an inner stack, so the page's direct parent is not the tab
        // widget and the climb goes on to the nearest one.
        for (QWidget* t = p->parentWidget(); t; t = t->parentWidget())
          if (auto* tabs = qobject_cast<QTabWidget*>(t)) {
            const int i = tabs->indexOf(p);
            if (i >= 0 && !tabs->isTabVisible(i)) return false;
            break;
          }
      }
    }
    return true;
  }
  return true;
}

// Both the double-click handler and openOwner ask this function, so they agree on which nodes can
// be opened. An empty form means there is nothing to open.
OwnerTarget ownerOf(const Node& n) {
  switch (n.type) {
    case NodeType::Delivery:
    case NodeType::Issue:
    case NodeType::Balance:
    case NodeType::Flag:
      return {QStringLiteral("Form17"), QStringLiteral("SpkLargeButton16"), {}};
    case NodeType::Group:
      // A heading can be opened when it carries three keys, which openOwner reads in a delivery's
      // order: ID, serial, day.
      if (n.keys.size() == 3) return {QStringLiteral("Form17"), QStringLiteral("SpkLargeButton16"), {}};
      return {};
    case NodeType::Confiscation:
      return {QStringLiteral("Form60"), QStringLiteral("SpkLargeButton44"), {}};
    case NodeType::Container:
    case NodeType::FillDay:
      return {QStringLiteral("Form42"), QStringLiteral("SpkLargeButton33"), {}};
    case NodeType::Customer:
      return {QStringLiteral("Form55"), QStringLiteral("SpkLargeButton39"),
              QStringLiteral("A vevő összes tárolója látszik a Listák nyomtatása képernyőn.")};
    case NodeType::Supplier:
      return {QStringLiteral("Form2"), QStringLiteral("SpkLargeButton9"),
              QStringLiteral("A beszállítások listája beszállító szerint rendezve, a beszállító első szállításán áll.")};
    case NodeType::Byproduct:
      return {QStringLiteral("Form47"), QStringLiteral("SpkLargeButton36"),
              QStringLiteral("A melléktermék-statisztika az elszállítás napjára szűrve nyílik.")};
    case NodeType::Writeout:
      return {QStringLiteral("Form24"), QStringLiteral("SpkLargeButton23"), {}};
    case NodeType::Weekend:
      return {QStringLiteral("Form30"), QStringLiteral("SpkLargeButton27"), {}};
    case NodeType::Note:
      return {};
  }
  return {};
}

QString openOwner(const Node& n, QWidget* opener) {
  Q_UNUSED(opener);
  const OwnerTarget t = ownerOf(n);
  if (t.form.isEmpty()) throw Error(QStringLiteral("Ehhez a sorhoz nem tartozik megnyitható képernyő."));
  // The refusals come before any screen is created, so they leave nothing to clean up.
  if (!ribbonOffers(t.button))
    throw Error(QStringLiteral("Ehhez a képernyőhöz a bejelentkezett felhasználónak nincs jogosultsága."),
                QStringLiteral("%1 is not on the ribbon of this level").arg(t.form));
  QWidget* w = createScreen(t.form);
  if (!w) throw Error(QStringLiteral("Ez a képernyő ebben a kiadásban még nem érhető el."), t.form);
  // The screen deletes itself on closing, both after the modal run and in the catch block below.
  w->setAttribute(Qt::WA_DeleteOnClose);
  if (const ScreenLook* l = look(t.form)) {
    if (l->caption) w->setWindowTitle(QString::fromUtf8(l->caption));
    if (l->bannerPanel) setBanner(w, QString::fromUtf8(l->bannerPanel), QString::fromUtf8(l->bannerText));
  }
  QString note = t.note;
  // Replaces the note from ownerOf when a row is not found. The searches deferred to afterShow do
  // not call it, so they leave the note unchanged.
  auto missed = [&](const QString& what) {
    note = QStringLiteral("A tétel (%1) nem található a képernyő listájában; a lista a legközelebbi szűréssel nyílt meg.").arg(what);
  };
  // Stays empty for screens that can be positioned before they are shown.
  std::function<void()> afterShow;
  try {
    switch (n.type) {
      case NodeType::Delivery:
      case NodeType::Issue:
      case NodeType::Group:
      case NodeType::Balance:
      case NodeType::Flag: {
        // Delivery keys: ID, serial, arrival day; an issue's: ID, serial, the delivery's arrival day (bdatum).
        QString serial = key(n, 1), day = key(n, 2);
        // A balance's own keys hold the delivery ID alone, so the serial and day are taken from
        // the nearest delivery above it.
        if (n.type == NodeType::Balance || n.type == NodeType::Flag) {
          // The balance belongs to the delivery above it.
          for (const Node* up = n.parent; up; up = up->parent)
            if (up->type == NodeType::Delivery) {
              serial = key(*up, 1);
              day = key(*up, 2);
              break;
            }
        }
        need<QLineEdit>(w, "LabeledEdit1")->setText(serial);
        invoke(w, "BitBtn3Click");
        auto* g = need<QTableView>(w, "DBGrid1");
        // Deliveries may share a serial, so serial and day are tried together first. With serial S
        // on two days, the day picks the right row; if no row has that day, the first row with S
        // is taken.
        if (selectRow(g, {QStringLiteral("sorsz_intra"), QStringLiteral("datum")}, {serial, day}) < 0 &&
            selectRow(g, {QStringLiteral("sorsz_intra")}, {serial}) < 0)
          missed(serial);
        else
          invoke(w, "DBGrid1CellClick");
        break;
      }
      case NodeType::Confiscation: {
        // Both ends of the span get the same day, so the list is narrowed to it before the row is
        // looked up by ID, then by day and serial.
        setDate(w, "DateTimePicker2", key(n, 1));
        setDate(w, "DateTimePicker3", key(n, 1));
        invoke(w, "BitBtn2Click");
        auto* g = need<QTableView>(w, "DBGrid1");
        if (selectRow(g, {QStringLiteral("ID")}, {key(n, 0)}) < 0 &&
            selectRow(g, {QStringLiteral("datum"), QStringLiteral("sorintra")}, {key(n, 1), key(n, 2)}) < 0)
          missed(key(n, 1));
        break;
      }
      case NodeType::Container:
      case NodeType::FillDay: {
        // The serial sits at a different place in the two key lists: second for a container, first
        // for a fill day.
        const QString serial = n.type == NodeType::Container ? key(n, 1) : key(n, 0);
        // The container list reloads whenever the screen is activated: stand on the row once it is shown,
        // then open the container's tracking window as a double-click there does.
        QPointer<QWidget> guard(w);
        afterShow = [guard, serial] {
          if (!guard) return;
          auto* g = guard->findChild<QTableView*>(QStringLiteral("DBGrid1"));
          if (!g || selectRow(g, {QStringLiteral("sorszam")}, {serial}) < 0) return;
          QMetaObject::invokeMethod(guard, "DBGrid1DblClick", Qt::DirectConnection);
        };
        break;
      }
      case NodeType::Customer: {
        auto* box = need<QComboBox>(w, "DBLookupComboBox1");
        // MatchFixedString compares the whole text without regard to case. When the customer is
        // not in the list, the button is not pressed and the note says so.
        const int i = box->findText(key(n, 0), Qt::MatchFixedString);
        if (i < 0) {
          missed(key(n, 0));
        } else {
          box->setCurrentIndex(i);
          invoke(w, "BitBtn1Click");
        }
        break;
      }
      case NodeType::Supplier: {
        // The delivery browser reloads its list when it is activated: it is sorted and positioned once shown.
        QPointer<QWidget> guard(w);
        const QString kod = key(n, 0), name = key(n, 1);
        afterShow = [guard, kod, name] {
          if (!guard) return;
          // Sorting comes before the search, because a sort afterwards would move the rows under
          // the selection.
          if (auto* item = guard->findChild<QAbstractButton*>(QStringLiteral("RadioGroup2Item0"))) item->click();
          if (auto* g = guard->findChild<QTableView*>(QStringLiteral("DBGrid1")))
            if (selectRow(g, {QStringLiteral("kod"), QStringLiteral("tenyeszet")}, {kod, name}) < 0)
              selectRow(g, {QStringLiteral("tenyeszet")}, {name});
        };
        break;
      }
      case NodeType::Byproduct: {
        setDate(w, "DateTimePicker1", key(n, 1));
        setDate(w, "DateTimePicker2", key(n, 1));
        invoke(w, "BitBtn1Click");
        // A missing grid or row is tolerated here: the day filter is already set, and the note
        // from ownerOf describes just that.
        if (auto* g = w->findChild<QTableView*>(QStringLiteral("DBGrid2"))) selectRow(g, {QStringLiteral("ID")}, {key(n, 0)});
        break;
      }
      case NodeType::Writeout: {
        auto* g = need<QTableView>(w, "DBGrid3");
        if (selectRow(g, {QStringLiteral("sorsz_intra")}, {key(n, 1)}) < 0) missed(key(n, 1));
        break;
      }
      case NodeType::Weekend: {
        auto* g = need<QTableView>(w, "DBGrid2");
        // The ID names the exact row; hkod is tried when the ID is not in the list.
        if (selectRow(g, {QStringLiteral("ID")}, {key(n, 0)}) < 0 && selectRow(g, {QStringLiteral("hkod")}, {key(n, 1)}) < 0)
          missed(key(n, 1));
        break;
      }
      case NodeType::Note:
        break;
    }
  } catch (...) {
    // The screen has not been shown yet, so nobody else would close it; closing it here also
    // disposes of it.
    w->close();
    throw;
  }
  // Once the screen is shown, and again once its activation (which may reload its list) has been handled.
  if (afterShow) {
    // Set up before showModal, which does not return until the screen is closed; the timer fires
    // inside its event loop.
    new AfterActivation(w, afterShow);
    QTimer::singleShot(0, w, afterShow);
  }
  showModal(w);
  // The window may be deleted by now, so nothing after showModal touches it; the note is a
  // separate string.
  return note;
}

}  // namespace vp::trace
