// Pick-list files: small UTF-8 text files beside the program, one drop-down entry per line.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace vp {

// The entries of a pick-list text: lines split at CR LF or LF, a BOM dropped, nothing trimmed; a final
// line break ends the last entry, a blank line after it is an empty entry.
QStringList parsePickList(const QByteArray& bytes);

// Reads the pick-list file of the program folder into the box, replacing its items. On a missing or
// unreadable file the default error dialog names the path, the box stays empty and false is returned.
bool loadPickList(const QString& fileName, QComboBox* box, bool selectFirst);

}  // namespace vp
