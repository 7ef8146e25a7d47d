// The change log's screens: the viewer on the ribbon (level 0), and the history of one row behind the
// "Előzmények" entry of every editable list.
#include "app/editable_grid.h"
#include "app/screens.h"
#include "app/subsystems.h"
#include "audit/change_log.h"

namespace vp {

void registerAuditScreens() {
  registerScreen(QStringLiteral("Form71"), [] { return new audit::Form71; });
  setRowHistoryHandler([](QWidget* from, const QString& table, qint64 id) { audit::Form71::openRowHistory(from, table, id); });
}

}  // namespace vp
