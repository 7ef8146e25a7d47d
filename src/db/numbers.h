// How the program shows a number: the one rule for grids, total labels, printed templates and anything
// else that turns a value into text.
//  - whole numbers (integer columns, and sums or other doubles with no fraction) show every digit,
//    never an exponent: 3172345, not 3.17235e+06;
//  - a column with a fixed number of decimals (DECIMAL(10,2), AVG(...)) shows exactly that many;
//  - other fractions show at most six decimals, trailing zeros dropped, never an exponent;
//  - the decimal separator is always ".", whatever the workstation's locale; no thousands separators.
// Values that are not numbers come back as their plain text; a null value as the empty text.
#pragma once

#include <QString>
#include <QVariant>

namespace vp {

// `decimals` >= 0: the column's fixed decimals; -1: none fixed.
QString displayNumber(const QVariant& value, int decimals = -1);
QString displayNumber(double value, int decimals = -1);

// True for the integer and floating-point types a dataset cell can hold.
bool isNumberType(int metaTypeId);

}  // namespace vp
