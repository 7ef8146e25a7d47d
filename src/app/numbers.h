// How numbers are shown on screens, in totals, in printed templates and exports: see db/numbers.h,
// where the rule lives so that the datasets (which have no widgets) apply it too. Include this header
// from screen code.
#pragma once

#include "db/numbers.h"
