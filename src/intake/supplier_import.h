// The supplier import file of the register screen: decoding, splitting into preview rows and the
// all-or-nothing upload into one of the two supplier registers.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vp::intake {

enum class Register { Own, Contract };  // sajatvagas, bervagas

// The register's table name.
QString registerTable(Register r);

// The file's text: UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), otherwise
// Windows-1250, the code page Hungarian spreadsheets save their text files in.
QString decodeImportText(const QByteArray& bytes);
bool isValidUtf8(const QByteArray& bytes);
QString decodeWindows1250(const QByteArray& bytes);

// One preview row per line of the text (CR LF or LF; a final line break ends the last line), split at
// ";": the code, then one value per field.
QList<QStringList> splitImportLines(const QString& text);

// The 0-based index of the first row that does not hold the four values (code, name, locality,
// county), or -1 when every row does.
int firstIncompleteRow(const QList<QStringList>& rows);

// Inserts every row (its first four values, exactly as previewed) into the register in one
// transaction: all rows or none. A row without four values is refused before anything is written;
// errors name the line (1-based). Throws InputError or DbError.
void uploadSuppliers(Register r, const QList<QStringList>& rows);

// Inserts one supplier (values trimmed).
void insertSupplier(Register r, const QString& kod, const QString& beszallito, const QString& helyseg,
                    const QString& megye);

// Deletes every row of the register.
void clearRegister(Register r);

}  // namespace vp::intake
