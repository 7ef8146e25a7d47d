// The Excel 97-2003 workbook (BIFF8) in an OLE2 compound file (libgsf): one shared string table, text as
// LABELSST, whole numbers as RK, other numbers as NUMBER, nulls left out. A sheet holds 65,536 rows; longer
// tables continue on further sheets, each starting with the header row.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include "export/export.h"
#include "export/workbook_file.h"

namespace vp::xport {

namespace detail {
QString cellText(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::QDate:
      return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
      return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
      return QString::fromUtf8(v.toByteArray());
    default:
      return v.toString();
  }
}
}  // namespace detail

namespace {

using namespace detail;

constexpr int kMaxRecord = 8224;    // record data bytes
constexpr int kMaxChars = 32767;    // characters in one cell
constexpr int kMaxColumns = 256;
constexpr quint16 kCellXf = 15;     // the default cell format

// Little-endian byte writer.
class Bytes {
 public:
  QByteArray data;
  void u8(quint8 v) { data.append(char(v)); }
  void u16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    data.append(b, 2);
  }
  void u32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    data.append(b, 4);
  }
  void f64(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian(bits, b);
    data.append(b, 8);
  }
  void raw(const QByteArray& b) { data.append(b); }
  qsizetype size() const { return data.size(); }
  // A record: type, length, data.
  void record(quint16 type, const QByteArray& body) {
    // Strict readers (Excel, Gnumeric) refuse a record over the limit; longer data continues in CONTINUE.
    if (body.size() > kMaxRecord)
      throw FileError(QStringLiteral("Az Excel-fájl nem állítható elő."),
                      QStringLiteral("BIFF record 0x%1 of %2 bytes").arg(type, 4, 16, QChar(u'0')).arg(body.size()));
    u16(type);
    u16(quint16(body.size()));
    data.append(body);
  }
  void patch32(qsizetype at, quint32 v) { qToLittleEndian(v, data.data() + at); }
};

bool fitsOneByte(const QString& s) {
  for (QChar c : s)
    if (c.unicode() > 0xFF) return false;
  return true;
}

// The characters of a string in the compressed (one byte each) or UTF-16LE form.
void appendChars(QByteArray& out, const QString& s, qsizetype from, qsizetype count, bool compressed) {
  if (compressed) {
    for (qsizetype i = from; i < from + count; ++i) out.append(char(s[i].unicode()));
  } else {
    for (qsizetype i = from; i < from + count; ++i) {
      const ushort u = s[i].unicode();
      out.append(char(u & 0xFF));
      out.append(char(u >> 8));
    }
  }
}

// ShortXLUnicodeString (font and sheet names).
QByteArray shortString(const QString& s) {
  QByteArray b;
  const bool c = fitsOneByte(s);
  b.append(char(s.size()));
  b.append(char(c ? 0 : 1));
  appendChars(b, s, 0, s.size(), c);
  return b;
}

QByteArray bof(quint16 kind) {
  Bytes b;
  b.u16(0x0600);  // BIFF8
  b.u16(kind);    // 0x0005 workbook globals, 0x0010 worksheet
  b.u16(0x0DBB);
  b.u16(0x07CC);
  b.u32(0);
  b.u32(0x06);
  return b.data;
}

void writeFont(Bytes& g) {
  Bytes f;
  f.u16(200);     // 10 pt
  f.u16(0);       // no attributes
  f.u16(0x7FFF);  // automatic colour
  f.u16(400);     // normal weight
  f.u16(0);
  f.u8(0);
  f.u8(0);
  f.u8(0);
  f.u8(0);
  f.raw(shortString(QStringLiteral("Arial")));
  g.record(0x0031, f.data);
}

void writeXf(Bytes& g, bool style) {
  Bytes x;
  x.u16(0);                     // font
  x.u16(0);                     // format: General
  x.u16(style ? 0xFFF5 : 0x0001);  // style XF / locked cell XF of parent 0
  x.u8(0x20);                   // aligned to the bottom
  x.u8(0);
  x.u8(0);
  x.u8(style ? 0x00 : 0xF8);
  x.u32(0);
  x.u32(0);
  x.u16(0x20C0);                // automatic pattern colours
  g.record(0x00E0, x.data);
}

// The shared string table, split over CONTINUE records, and its EXTSST index. `total` counts every
// reference to a string in the cells. The index holds at most 128 buckets (8 strings each at least), so
// it stays far within a record's limit however many strings there are.
void writeSst(Bytes& g, const QVector<QString>& strings, quint32 total) {
  constexpr qsizetype kMaxBuckets = 128;
  const qsizetype kBucket = std::max<qsizetype>(8, (strings.size() + kMaxBuckets - 1) / kMaxBuckets);
  Bytes ext;
  ext.u16(quint16(kBucket));
  qsizetype recStart = g.size();
  QByteArray rec;
  rec.reserve(kMaxRecord);
  quint16 recType = 0x00FC;
  {
    Bytes h;
    h.u32(total);
    h.u32(quint32(strings.size()));
    rec = h.data;
  }
  auto flush = [&] {
    g.record(recType, rec);
    recType = 0x003C;  // CONTINUE
    recStart = g.size();
    rec.clear();
  };
  for (qsizetype i = 0; i < strings.size(); ++i) {
    const QString& s = strings[i];
    const bool c = fitsOneByte(s);
    const int charBytes = c ? 1 : 2;
    if (rec.size() + 3 + charBytes > kMaxRecord) flush();
    if (i % kBucket == 0) {
      ext.u32(quint32(recStart + 4 + rec.size()));  // stream position of the string
      ext.u16(quint16(4 + rec.size()));             // its offset in the record
      ext.u16(0);
    }
    rec.append(char(s.size() & 0xFF));
    rec.append(char(s.size() >> 8));
    rec.append(char(c ? 0 : 1));
    qsizetype done = 0;
    while (done < s.size()) {
      const qsizetype fit = (kMaxRecord - rec.size()) / charBytes;
      qsizetype n = std::min(fit, s.size() - done);
      // A character outside the BMP (an emoji) is two UTF-16 units: its halves stay in one record, since
      // readers decode each record's piece on its own.
      if (n > 1 && done + n < s.size() && s[done + n - 1].isHighSurrogate()) --n;
      appendChars(rec, s, done, n, c);
      done += n;
      if (done < s.size()) {
        flush();
        rec.append(char(c ? 0 : 1));  // the rest of the string: a fresh flag byte
      }
    }
  }
  flush();
  Q_ASSERT(ext.size() <= kMaxRecord);
  g.record(0x00FF, ext.data);
}

// A whole number that RK holds exactly: 30 bits, signed.
bool toRk(double d, quint32& rk) {
  if (d != std::floor(d) || d < -536870912.0 || d > 536870911.0) return false;
  rk = (quint32(qint32(d)) << 2) | 0x02;
  return true;
}

}  // namespace

void writeXls(const QString& path, const Table& table) {
  const int cols = table.columnCount();
  const int rows = table.rowCount();
  if (cols > kMaxColumns) {
    throw FileError(QStringLiteral("A lista %1 oszlopa nem fér el egy Excel 97-2003 munkalapon (legfeljebb %2).")
                        .arg(cols)
                        .arg(kMaxColumns),
                    QStringLiteral("%1 columns").arg(cols));
  }
  const int sheets = std::max(1, (rows + kXlsRowsPerSheet - 1) / kXlsRowsPerSheet);

  // The shared strings and the sheets' cell records.
  QHash<QString, quint32> index;
  QVector<QString> strings;
  quint32 total = 0;
  // `total` counts the LABELSST records (every reference), `strings` the distinct texts.
  auto sst = [&](QString s) -> quint32 {
    if (s.size() > kMaxChars) s.truncate(s[kMaxChars - 1].isHighSurrogate() ? kMaxChars - 1 : kMaxChars);
    auto it = index.constFind(s);
    if (it != index.constEnd()) return *it;
    const quint32 n = quint32(strings.size());
    index.insert(s, n);
    strings.append(s);
    return n;
  };
  QVector<quint32> header(cols);
  for (int c = 0; c < cols; ++c) header[c] = sst(table.columnName(c));

  QVector<QByteArray> sheetData(sheets);
  for (int sh = 0; sh < sheets; ++sh) {
    const int first = sh * kXlsRowsPerSheet;
    const int count = std::min(kXlsRowsPerSheet, rows - first);
    Bytes s;
    s.data.reserve(qsizetype(count + 1) * cols * 16 + 256);
    s.record(0x0809, bof(0x0010));
    {
      Bytes d;
      d.u32(0);
      d.u32(quint32(count + 1));
      d.u16(0);
      d.u16(quint16(cols));
      d.u16(0);
      s.record(0x0200, d.data);  // DIMENSIONS
    }
    {
      Bytes w;
      w.u16(sh == 0 ? 0x06B6 : 0x00B6);  // grid lines, headers, the first sheet selected
      w.u16(0);
      w.u16(0);
      w.u32(0x40);
      w.u16(0);
      w.u16(0);
      w.u32(0);
      s.record(0x023E, w.data);  // WINDOW2
    }
    auto labelSst = [&](quint16 r, quint16 c, quint32 isst) {
      ++total;
      s.u16(0x00FD);
      s.u16(10);
      s.u16(r);
      s.u16(c);
      s.u16(kCellXf);
      s.u32(isst);
    };
    for (int c = 0; c < cols; ++c) labelSst(0, quint16(c), header[c]);
    for (int i = 0; i < count; ++i) {
      const quint16 r = quint16(i + 1);
      for (int c = 0; c < cols; ++c) {
        const QVariant v = table.value(first + i, c);
        switch (kindOf(v)) {
          case CellKind::Empty:
            break;
          case CellKind::Text: {
            const QString t = cellText(v);
            if (!t.isEmpty()) labelSst(r, quint16(c), sst(t));
            break;
          }
          case CellKind::Number: {
            const double d = v.toDouble();
            quint32 rk;
            if (toRk(d, rk)) {
              s.u16(0x027E);
              s.u16(10);
              s.u16(r);
              s.u16(quint16(c));
              s.u16(kCellXf);
              s.u32(rk);
            } else {
              s.u16(0x0203);
              s.u16(14);
              s.u16(r);
              s.u16(quint16(c));
              s.u16(kCellXf);
              s.f64(d);
            }
            break;
          }
        }
      }
    }
    s.record(0x000A, {});
    sheetData[sh] = std::move(s.data);
  }

  // The workbook globals.
  Bytes g;
  g.record(0x0809, bof(0x0005));
  {
    Bytes cp;
    cp.u16(1200);  // UTF-16
    g.record(0x0042, cp.data);
  }
  {
    Bytes w;
    w.u16(0);
    w.u16(0);
    w.u16(0x3A5C);
    w.u16(0x2328);
    w.u16(0x0038);
    w.u16(0);  // active sheet
    w.u16(0);  // first visible tab
    w.u16(1);  // selected tabs
    w.u16(0x0258);
    g.record(0x003D, w.data);  // WINDOW1
  }
  for (int i = 0; i < 5; ++i) writeFont(g);
  for (int i = 0; i < 15; ++i) writeXf(g, true);
  writeXf(g, false);
  {
    Bytes st;
    st.u16(0x8000);  // built-in style of XF 0: Normal
    st.u8(0);
    st.u8(0xFF);
    g.record(0x0293, st.data);
  }
  QVector<qsizetype> sheetPos(sheets);
  for (int sh = 0; sh < sheets; ++sh) {
    Bytes b;
    b.u32(0);  // the sheet's position, set below
    b.u8(0);
    b.u8(0);
    b.raw(shortString(sheetName(sh)));
    sheetPos[sh] = g.size() + 4;
    g.record(0x0085, b.data);  // BOUNDSHEET
  }
  writeSst(g, strings, total);
  g.record(0x000A, {});
  qsizetype pos = g.size();
  for (int sh = 0; sh < sheets; ++sh) {
    g.patch32(sheetPos[sh], quint32(pos));
    pos += sheetData[sh].size();
  }

  QByteArray stream = std::move(g.data);
  stream.reserve(pos);
  for (QByteArray& d : sheetData) {
    stream.append(d);
    d.clear();
  }

  // The compound file, in memory.
  static const bool gsfReady = [] {
    gsf_init();
    return true;
  }();
  (void)gsfReady;
  GsfOutput* mem = gsf_output_memory_new();
  GsfOutfile* ole = gsf_outfile_msole_new(mem);
  GsfOutput* child = gsf_outfile_new_child(ole, "Workbook", FALSE);
  const bool wrote = gsf_output_write(child, size_t(stream.size()), reinterpret_cast<const guint8*>(stream.constData()));
  gsf_output_close(child);
  g_object_unref(child);
  gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  QByteArray file;
  if (wrote) {
    file = QByteArray(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(mem))),
                      qsizetype(gsf_output_size(mem)));
  }
  g_object_unref(mem);
  if (!wrote || file.isEmpty()) cannotWrite(path, QStringLiteral("the compound file could not be built"));
  stream.clear();

  // Beside the target, then renamed over it.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) cannotWrite(path, out.errorString());
  if (out.write(file) != file.size()) {
    const QString why = out.errorString();
    out.cancelWriting();
    cannotWrite(path, why);
  }
  if (!out.commit()) cannotWrite(path, out.errorString());
}

}  // namespace vp::xport
