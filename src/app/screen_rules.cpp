/*
 * Puts one event filter on the application object, so it sees events before the widgets they are
 * meant for. A window's first Show runs applyScreenRules over its children, a later ReadOnlyChange
 * updates the Tab rule of that field, and an unclaimed Escape closes a plain window. What the
 * rules need to remember is stored as dynamic properties on the widgets themselves and disappears
 * with them.
 */
#include "app/screen_rules.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTextEdit>

#include "app/captions.h"

namespace vp {

namespace {

const char* const kApplied = "vpScreenRules";
const char* const kUnsaved = "vpUnsavedInput";
const char* const kKeep = "vpKeepOnEscape";
const char* const kOwnFocus = "vpReadOnlyFocus";  // the focus policy a read-only field had before

bool readOnly(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->isReadOnly();
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->isReadOnly();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->isReadOnly();
  return false;
}

// Tab passes a read-only field by; a click still puts the cursor into it (to copy its text).
void tabRule(QWidget* w) {
  if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QTextEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w) &&
      !qobject_cast<QAbstractSpinBox*>(w))
    return;
  // A cell editor is normally a child of the grid's viewport, which makes the grid its
  // grandparent; hence both levels are checked.
  if (qobject_cast<QAbstractItemView*>(w->parentWidget()) || qobject_cast<QAbstractItemView*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
    return;  // a grid's cell editor
  if (readOnly(w)) {
    // Saves the old policy only while Tab still reaches the field. A repeated call finds
    // ClickFocus and leaves the saved value alone, so StrongFocus comes back once the field is
    // editable again.
    if (w->focusPolicy() & Qt::TabFocus) {
      w->setProperty(kOwnFocus, int(w->focusPolicy()));
      w->setFocusPolicy(Qt::ClickFocus);
    }
  } else if (w->property(kOwnFocus).isValid()) {
    w->setFocusPolicy(Qt::FocusPolicy(w->property(kOwnFocus).toInt()));
    w->setProperty(kOwnFocus, QVariant());
  }
}

class Rules : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Show:
        if (o->isWidgetType()) {
          auto* w = static_cast<QWidget*>(o);
          if (w->isWindow() && !w->property(kApplied).toBool()) applyScreenRules(w);
        }
        break;
      case QEvent::ReadOnlyChange:
        if (o->isWidgetType()) tabRule(static_cast<QWidget*>(o));
        break;
      case QEvent::KeyPress: {
        // Only what no child took reaches the window itself.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Escape || k->modifiers() != Qt::NoModifier || !o->isWidgetType()) break;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w)) break;
        if (w->property(kKeep).toBool() || w->property(kUnsaved).toBool()) break;
        if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) break;
        w->close();
        return true;
      }
      default: break;
    }
    return false;
  }
};

}  // namespace

void installScreenRules() {
  static QPointer<Rules> rules;
  // Repeated calls find the filter in place. Before the application object exists nothing happens,
  // and a later call tries again. The QPointer turns null when the application deletes its child.
  if (rules || !qApp) return;
  rules = new Rules(qApp);
  qApp->installEventFilter(rules);
}

void applyScreenRules(QWidget* window) {
  if (!window) return;
  // Marked here and not in the filter, so a direct call before the first show also prevents a
  // second pass.
  window->setProperty(kApplied, true);
  for (QDateEdit* d : window->findChildren<QDateEdit*>()) {
    if (d->displayFormat() != QLatin1String(kPickerDateFormat)) d->setDisplayFormat(QString::fromLatin1(kPickerDateFormat));
    d->setCalendarPopup(true);
  }
  for (QTableView* g : window->findChildren<QTableView*>()) useCaptions(g);
  for (QWidget* w : window->findChildren<QWidget*>()) tabRule(w);
}

void setUnsavedInput(QWidget* window, bool unsaved) {
  // The flag goes to the top-level window, where the Escape check reads it, so a screen may pass
  // any of its child widgets.
  if (window) window->window()->setProperty(kUnsaved, unsaved);
}

void keepOnEscape(QWidget* window) {
  if (window) window->setProperty(kKeep, true);
}

}  // namespace vp
