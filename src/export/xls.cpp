#include "export/export.h"
namespace vp::xport {
void writeXls(const QString&, const Table&) {}
}
