// The casing screens: the ribbon's commands create Form42, Form43, Form44, Form55 and Form57 anew; the
// tracking window Form46, the worker register Form54 and a start-up Form57 live for the whole run.
#include "app/screens.h"
#include "app/subsystems.h"
#include "casing_lists.h"
#include "closing.h"
#include "container_tracking.h"
#include "daily_fills.h"
#include "packaging.h"
#include "serial_issue.h"
#include "worker_register.h"

namespace vp {

void registerCasingsScreens() {
  using namespace vp::casings;
  registerScreen(QStringLiteral("Form42"), [] { return new Form42; });
  registerScreen(QStringLiteral("Form43"), [] { return new Form43; });
  registerScreen(QStringLiteral("Form44"), [] { return new Form44; });
  registerScreen(QStringLiteral("Form55"), [] { return new Form55; });
  registerScreen(QStringLiteral("Form57"), [] { return new Form57; });
  registerLongLived(QStringLiteral("Form46"), [] { return static_cast<QWidget*>(&Form46::instance()); });
  registerLongLived(QStringLiteral("Form54"), [] { return static_cast<QWidget*>(&Form54::instance()); });
  registerLongLived(QStringLiteral("Form57"), [] { return static_cast<QWidget*>(&Form57::startupInstance()); });
}

}  // namespace vp
