/*
 * Takes a list screen's dataset to a saved workbook. The screen's name picks a row of a fixed
 * table, and that row decides the dialog filter, the final file name, the writer and the
 * confirmation. The overload without a dataset finds a shared query by the row's number and hands
 * it to the other one, which does the work. The writers read the data through DatasetTable.
 * Refusals leave as exceptions, so a false result means that the user cancelled.
 */
#include "export/export.h"

#include <QFileInfo>

#include "app/editable_grid.h"
#include "app/filedialogs.h"
#include "app/messages.h"
#include "app/subsystems.h"
#include "db/dataset.h"
#include "db/errors.h"

namespace vp {
// The export has no screens of its own: the list screens call it.
void registerExportScreens() {}
}  // namespace vp

namespace vp::xport {

namespace {
const QString kXls = QStringLiteral("xls");
const QString kXlsx = QStringLiteral("xlsx");
const QString kMentes = QStringLiteral("XLS mentés");
const QString kMent = QStringLiteral("XLS ment");
}  // namespace

// Built on the first call and kept until the program ends, so the references that variant() hands
// out stay valid.
const QVector<Variant>& variants() {
  using C = Confirmation;
  // Each row sets either a dialog extension or the append flag, not both. Query 0 marks a screen
  // that must pass its own dataset.
  static const QVector<Variant> table = {
      // screen    button  query  dialog ext  append  format        confirmation
      {"Form2", kMentes, 1, kXls, false, Format::Xls, C::Short},
      {"Form15", kMentes, 5, kXls, false, Format::Xls, C::Short},
      {"Form18", kMentes, 10, kXls, false, Format::Xls, C::WithFileName},
      {"Form29", kMentes, 23, kXls, false, Format::Xls, C::Short},
      {"Form36", kMentes, 0, {}, true, Format::Xls, C::WithFileName},
      {"Form37", kMentes, 0, {}, true, Format::Xls, C::WithFileName},
      {"Form58", kMentes, 44, {}, true, Format::Xls, C::WithFileName},
      {"Form59", kMentes, 47, kXlsx, false, Format::Xlsx, C::WithFileName},
      {"Form61", kMent, 44, {}, true, Format::Xls, C::WithFileName},
      {"Form62", kMent, 45, {}, true, Format::Xls, C::WithFileName},
  };
  return table;
}

const Variant& variant(const QString& screen) {
  // The match is exact, including case.
  for (const Variant& v : variants())
    if (v.screen == screen) return v;
  throw Error(QStringLiteral("A(z) %1 képernyőnek nincs táblázatmentése.").arg(screen),
              QStringLiteral("no export variant for %1").arg(screen));
}

// With the extension "xls", "list" becomes "list.xls" and "list.2024" stays, since it already has
// a suffix. With the append flag, "list.2024" becomes "list.2024.xls" and "LIST.XLS" stays.
QString fileNameFor(const Variant& v, const QString& chosen) {
  QString name = chosen;
  // The save dialog's default extension: added when the typed name has none.
  if (!v.defaultSuffix.isEmpty() && QFileInfo(name).suffix().isEmpty()) {
    // A name typed with a trailing dot has an empty suffix too: "list." becomes "list.xls", not
    // "list..xls".
    if (!name.endsWith(QLatin1Char('.'))) name += QLatin1Char('.');
    name += v.defaultSuffix;
  }
  // These screens add ".xls" themselves; a name that already ends in it keeps one.
  if (v.appendXls && !name.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) name += QStringLiteral(".xls");
  return name;
}

QString confirmationText(const Variant& v, const QString& path) {
  const QString ok = QStringLiteral("XLS mentése sikerült!");
  if (v.confirmation == Confirmation::Short) return ok;
  return ok + QStringLiteral(" \n") + QFileInfo(path).absoluteFilePath();
}

bool exportDataset(QWidget* parent, const QString& screen, const Dataset* data) {
  const Variant& v = variant(screen);
  if (!data) throw Error(QStringLiteral("Nincs menthető lista."), QStringLiteral("%1: no dataset").arg(screen));
  // A list never loaded (or closed since) has nothing to save: no empty workbook, no "saved" message.
  if (!data->isActive())
    throw Error(QStringLiteral("A lista nincs betöltve, nincs mit menteni. Előbb töltse be a listát (keresés), "
                               "azután mentse."),
                QStringLiteral("%1: the dataset is not open").arg(screen));
  const QString filter = v.format == Format::Xlsx ? QStringLiteral("Excel munkafüzet (*.xlsx)")
                                                  : QStringLiteral("Excel 97-2003 munkafüzet (*.xls)");
  const QString chosen = files::saveFileName(parent, QStringLiteral("Mentés másként"), {}, filter);
  if (chosen.isEmpty()) return false;
  const QString path = fileNameFor(v, chosen);
  // The variant picks the writer; the extension the user typed has no say.
  if (v.format == Format::Xlsx)
    writeXlsx(path, *data);
  else
    writeXls(path, *data);
  // Reached only when the writer returned without throwing, so a failed save is never confirmed.
  msg::info(confirmationText(v, path), parent);
  return true;
}

bool exportDataset(QWidget* parent, const QString& screen) {
  const Variant& v = variant(screen);
  if (v.poolQuery <= 0) {
    throw Error(QStringLiteral("A(z) %1 képernyő saját lekérdezését kell menteni.").arg(screen),
                QStringLiteral("%1 exports a query of its own").arg(screen));
  }
  // A null query is refused there, before the dialog opens.
  return exportDataset(parent, screen, ZQuery(v.poolQuery));
}

// The hidden key an editable grid adds as the last column is not written.
int DatasetTable::columnCount() const {
  // Dropping the key works by shortening the count: being last, it leaves the other column indexes
  // unchanged. Five names ending in the key give 4 columns, 0 to 3.
  const QStringList& names = ds_.fieldNames();
  const bool hiddenKey = !names.isEmpty() && names.last() == QLatin1String(EditableGrid::kRowIdField);
  return int(names.size()) - (hiddenKey ? 1 : 0);
}
int DatasetTable::rowCount() const { return ds_.recordCount(); }
QString DatasetTable::columnName(int column) const { return ds_.fieldNames().value(column); }
QVariant DatasetTable::value(int row, int column) const { return ds_.value(row, column); }

// The temporary adapter only refers to the dataset and lives until the writer returns.
void writeXls(const QString& path, const Dataset& data) { writeXls(path, DatasetTable(data)); }
void writeXlsx(const QString& path, const Dataset& data) { writeXlsx(path, DatasetTable(data)); }

}  // namespace vp::xport
