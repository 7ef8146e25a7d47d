// seed-demo: a synthetic but consistent plant for trying the program and for the benchmarks.
#include "tools/admin_commands.h"

namespace vp::admin {

void registerSeedCommand() {}

}  // namespace vp::admin
