#include "casing_parts.h"

#include <QAbstractItemModel>
#include <QTimer>
#include <algorithm>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableView>

#include "app/editable_grid.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "app/windows.h"
#include "db/dataset.h"

namespace vp::casings {

QDateEdit* makeDatePicker(QWidget* parent, const QString& name) {
  auto* d = new QDateEdit(QDate::currentDate(), parent);
  d->setObjectName(name);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  d->setMinimumWidth(120);
  return d;
}

void makeBold(QWidget* w) {
  QFont f = w->font();
  f.setBold(true);
  w->setFont(f);
}

QLabel* makeValueLabel(QWidget* parent, const QString& name, bool red, bool italic) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (red) {
    makeRed(l, true);
  } else {
    makeBold(l);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
    l->setPalette(p);
  }
  if (italic) {
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
  }
  return l;
}

void finishWindow(QWidget* window, const QString& caption, const QSize& size, bool stayOnTop) {
  window->setWindowTitle(caption);
  Qt::WindowFlags flags = window->windowFlags() & ~Qt::WindowContextHelpButtonHint;
  if (stayOnTop) flags |= Qt::WindowStaysOnTopHint;
  window->setWindowFlags(flags);
  openSized(window, size);
}

void hideColumnAlways(QTableView* grid, const QString& field) {
  auto hide = [grid, field] {
    QAbstractItemModel* m = grid->model();
    if (!m) return;
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0) grid->setColumnHidden(c, true);
  };
  hide();
  if (QAbstractItemModel* m = grid->model()) QObject::connect(m, &QAbstractItemModel::modelReset, grid, hide);
}

namespace {

// The editor of a checked cell: the typed text goes to the grid only when the check accepts it.
class CheckedCellDelegate : public QStyledItemDelegate {
 public:
  CheckedCellDelegate(QObject* parent, std::function<QString(const QString&)> check, QString hint)
      : QStyledItemDelegate(parent), check_(std::move(check)), hint_(std::move(hint)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setPlaceholderText(hint_);
    return w;
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e) return QStyledItemDelegate::setModelData(editor, model, index);
    const QString stored = check_(e->text());
    if (stored.isEmpty()) {
      // Refused: the cell keeps its value, and says why once the editor has closed.
      if (e->text() == index.data(Qt::EditRole).toString()) return;
      const QString why = QStringLiteral("„%1” itt nem fogadható el: %2. A cella megtartotta a korábbi értékét.")
                              .arg(e->text().trimmed(), hint_);
      QPointer<QWidget> view(qobject_cast<QWidget*>(parent()));
      QTimer::singleShot(0, view, [view, why] { guarded(view, [&] { msg::warning(why, view); }); });
      return;
    }
    model->setData(index, stored, Qt::EditRole);
  }

 private:
  std::function<QString(const QString&)> check_;
  QString hint_;
};

}  // namespace

void checkCells(EditableGrid* grid, const QStringList& columns, std::function<QString(const QString&)> check,
                const QString& hint) {
  auto* delegate = new CheckedCellDelegate(grid, std::move(check), hint);
  // The delegate follows the columns by name, whatever their positions after a reload.
  QPointer<EditableGrid> g(grid);
  auto place = [g, delegate, columns] {
    if (!g || !g->model()) return;
    QAbstractItemModel* m = g->model();
    for (int c = 0; c < m->columnCount(); ++c) {
      const QString name = m->headerData(c, Qt::Horizontal).toString();
      const bool checked = std::any_of(columns.begin(), columns.end(),
                                       [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
      if (checked) g->setItemDelegateForColumn(c, delegate);
      else if (g->itemDelegateForColumn(c) == delegate) g->setItemDelegateForColumn(c, nullptr);
    }
  };
  place();
  QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, place);
}

QString numberText(const QString& expression) {
  return QStringLiteral("TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM CAST(CAST(%1 AS DECIMAL(30,6)) AS CHAR)))")
      .arg(expression);
}

QString sumText(const QString& column) {
  return numberText(QStringLiteral("SUM(CAST(%1 AS DECIMAL(30,6)))").arg(column));
}

QString normalisedNumber(const QString& typed) {
  QString t = typed.trimmed();
  t.replace(u',', u'.');
  static const QRegularExpression number(QStringLiteral("^\\d{1,15}(\\.\\d{1,6})?$"));
  return number.match(t).hasMatch() ? t : QString();
}

QString normalisedDate(const QString& typed) {
  const QString t = typed.trimmed();
  static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  if (!form.match(t).hasMatch()) return {};
  return QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).isValid() ? t : QString();
}

}  // namespace vp::casings
