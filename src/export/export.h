// Saving the rows a list screen shows as an Excel workbook: one operation for every screen's export
// button, driven by the table of the screens' variants (save dialog extension, file naming, confirmation).
#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

class QWidget;

namespace vp {
class Dataset;
}

namespace vp::xport {

enum class Format { Xls, Xlsx };  // Excel 97-2003 (BIFF8) or Office Open XML
enum class Confirmation { Short, WithFileName };

// One screen's export variant.
struct Variant {
  QString screen;           // "Form2"
  QString button;           // the caption of the screen's export button
  int poolQuery = 0;        // the main window's ZQuery<n> it writes; 0 = the screen's own ZQuery1
  QString defaultSuffix;    // the save dialog's default extension ("xls", "xlsx"), empty for none
  bool appendXls = false;   // ".xls" is added to the chosen name (when it does not end in it already)
  Format format = Format::Xls;
  Confirmation confirmation = Confirmation::Short;
};

// The ten variants, in one table.
const QVector<Variant>& variants();
// The variant of a screen; throws vp::Error for a screen without an export.
const Variant& variant(const QString& screen);

// The file name written for the path the save dialog returned (the default extension when the chosen
// name has none; ".xls" appended where the variant says so, never doubled).
QString fileNameFor(const Variant& v, const QString& chosen);
// The confirmation text shown after writing `path`.
QString confirmationText(const Variant& v, const QString& path);

// The export button of a screen: refuses (vp::Error, nothing asked, no file) a dataset that is not open,
// asks for the file name (vp::files::saveFileName), writes the dataset's
// current rows with a header row of its column names, confirms. Cancel writes nothing and shows nothing.
// Returns true when a file was written. A file that cannot be written throws vp::FileError (the caller runs
// inside vp::guarded); no half-written file is left behind.
bool exportDataset(QWidget* parent, const QString& screen, const Dataset* data);
// The same for the screens that export one of the main window's shared queries (the variant's ZQuery<n>);
// throws vp::Error for a screen that exports a query of its own.
bool exportDataset(QWidget* parent, const QString& screen);

// What a workbook writer reads: column names and cells. Numbers (int, double, …) are written as numbers,
// null values as empty cells, everything else as text.
class Table {
 public:
  virtual ~Table() = default;
  virtual int columnCount() const = 0;
  virtual int rowCount() const = 0;
  virtual QString columnName(int column) const = 0;
  virtual QVariant value(int row, int column) const = 0;
};

// A dataset's current rows as a Table.
class DatasetTable : public Table {
 public:
  explicit DatasetTable(const Dataset& ds) : ds_(ds) {}
  int columnCount() const override;
  int rowCount() const override;
  QString columnName(int column) const override;
  QVariant value(int row, int column) const override;

 private:
  const Dataset& ds_;
};

// The workbook writers without dialogs or messages. They write beside the target and rename at the end;
// on failure they throw vp::FileError naming the path and leave nothing behind.
// .xls: one sheet of at most 65,536 rows (header included); more rows continue on further sheets, each
// with the header row.
void writeXls(const QString& path, const Table& table);
void writeXls(const QString& path, const Dataset& data);
void writeXlsx(const QString& path, const Table& table);
void writeXlsx(const QString& path, const Dataset& data);

// Rows of data (without the header) that one .xls sheet holds.
constexpr int kXlsRowsPerSheet = 65535;

}  // namespace vp::xport
