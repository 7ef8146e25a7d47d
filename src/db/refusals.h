// The server's refusals of a value a statement wrote, in words the user understands: which field, and why.
#pragma once

#include <QString>

namespace vp {

// What the user is told when the server refused a value that a statement wrote: too long for its column
// (1406, with the column's length when known), not a number or not storable text (1366), not a date
// (1292), out of range (1264), cut (1265), missing (1048), a conflicting write of another workstation (1213). Empty for every other code.
QString refusalText(const QString& nativeCode, const QString& column, int maxLength = 0);
// The column a server's refusal names ("... for column 'nev' at row 1"); empty when it names none.
QString refusedColumn(const QString& serverText);
// The table an INSERT, REPLACE or UPDATE statement writes; empty for other statements.
QString writtenTable(const QString& sql);

}  // namespace vp
