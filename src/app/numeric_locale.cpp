/*
 * Switches LC_NUMERIC alone; the other locale categories stay as they are.
 */
#include "app/numeric_locale.h"

#include <clocale>

namespace vp {

const char* keepCNumericLocale() { return std::setlocale(LC_NUMERIC, "C"); }

}  // namespace vp
