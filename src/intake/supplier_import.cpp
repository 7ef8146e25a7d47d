/*
 * Turns the bytes of a semicolon-separated file into rows and writes them to one of two supplier
 * tables. The caller passes the bytes to decodeImportText and the text to splitImportLines, then
 * hands the rows to uploadSuppliers, which checks them all before the first insert. Single inserts
 * share the same SQL text, and clearRegister empties a table.
 */
#include "intake/supplier_import.h"

#include <QStringDecoder>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/errors.h"

namespace vp::intake {

namespace {

// Windows-1250, bytes 0x80 … 0xFF (0xFFFD where the code page has no character).
constexpr char16_t kCp1250High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

// A table name cannot be a bound parameter, so it is put into the text; it comes only from the two
// literals in registerTable. The four values are bound.
QString insertSql(Register r) {
  return QStringLiteral("INSERT INTO %1 (kod, beszallito, helyseg, megye) VALUES (:pkod, :pbeszallito, :phelyseg, "
                        ":pmegye)")
      .arg(registerTable(r));
}

}  // namespace

QString registerTable(Register r) {
  return r == Register::Own ? QStringLiteral("sajatvagas") : QStringLiteral("bervagas");
}

bool isValidUtf8(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end an error; otherwise the decoder would keep it
  // and wait for more bytes.
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode returns a lazy object. Converting it to QString does the decoding, and only then does
  // hasError mean anything.
  const QString s = dec.decode(bytes);
  Q_UNUSED(s);
  return !dec.hasError();
}

QString decodeWindows1250(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // char may be signed, which would make bytes from 0x80 up negative and break both the
    // comparison and the index. Example: 0xF5 gives index 0x75 (117), which holds 0x0151.
    const auto b = static_cast<unsigned char>(c);
    out.append(b < 0x80 ? QChar(b) : QChar(kCp1250High[b - 0x80]));
  }
  return out;
}

QString decodeImportText(const QByteArray& bytes) {
  // UTF-8 has to be tried first, since the Windows-1250 decoder accepts every byte and would never
  // fail. Plain ASCII reads the same either way.
  if (isValidUtf8(bytes)) {
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
  }
  return decodeWindows1250(bytes);
}

QList<QStringList> splitImportLines(const QString& text) {
  QList<QStringList> rows;
  if (text.isEmpty()) return rows;
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = t.split(u'\n');
  // "a;b;c;d\r\n" splits into the row and an empty string after the break; that last one is
  // dropped. An empty line in the middle stays as a row with one empty field, which
  // firstIncompleteRow reports.
  if (t.endsWith(u'\n')) lines.removeLast();
  for (const QString& line : lines) rows.append(line.split(u';'));
  return rows;
}

int firstIncompleteRow(const QList<QStringList>& rows) {
  for (int i = 0; i < rows.size(); ++i)
    if (rows[i].size() < 4) return i;
  return -1;
}

void uploadSuppliers(Register r, const QList<QStringList>& rows) {
  // This check also guards the row[0] to row[3] accesses below. Longer rows pass and their extra
  // fields are ignored.
  if (const int bad = firstIncompleteRow(rows); bad >= 0) {
    throw InputError(QStringLiteral("A feltöltés nem történt meg: a fájl %1. sora nem tartalmaz négy adatot "
                                    "(kód; tenyésztő; helység; megye), ezért egyetlen sor sem került a táblába.")
                         .arg(bad + 1),
                     QStringLiteral("line %1: %2 field(s): %3").arg(bad + 1).arg(rows[bad].size()).arg(rows[bad].join(u';')));
  }
  Connection& con = Connection::zcon();
  Dataset* q = ZQuery(17);
  TransactionGuard tx(con);
  for (int i = 0; i < rows.size(); ++i) {
    const QStringList& row = rows[i];
    q->setSql(insertSql(r));
    q->setParam(QStringLiteral("pkod"), row[0]);
    q->setParam(QStringLiteral("pbeszallito"), row[1]);
    q->setParam(QStringLiteral("phelyseg"), row[2]);
    q->setParam(QStringLiteral("pmegye"), row[3]);
    try {
      q->execSql();
    } catch (const DbError& e) {
      throw DbError(QStringLiteral("A feltöltés megszakadt a fájl %1. soránál; egyetlen sor sem került a táblába.")
                        .arg(i + 1),
                    e.summary() + QStringLiteral("\n") + e.detail(), e.nativeCode());
    }
  }
  tx.commit();
}

void insertSupplier(Register r, const QString& kod, const QString& beszallito, const QString& helyseg,
                    const QString& megye) {
  Dataset* q = ZQuery(12);
  q->setSql(insertSql(r));
  q->setParam(QStringLiteral("pkod"), kod.trimmed());
  q->setParam(QStringLiteral("pbeszallito"), beszallito.trimmed());
  q->setParam(QStringLiteral("phelyseg"), helyseg.trimmed());
  q->setParam(QStringLiteral("pmegye"), megye.trimmed());
  q->execSql();
}

void clearRegister(Register r) {
  // The same shared dataset as in uploadSuppliers; each use sets its own SQL first.
  Dataset* q = ZQuery(17);
  q->setSql(r == Register::Own ? QStringLiteral("DELETE FROM sajatvagas ") : QStringLiteral("DELETE FROM bervagas "));
  q->execSql();
}

}  // namespace vp::intake
