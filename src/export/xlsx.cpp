#include "export/export.h"
namespace vp::xport {
void writeXlsx(const QString&, const Table&) {}
}
