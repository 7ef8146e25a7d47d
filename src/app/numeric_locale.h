// The C library's numeric locale of every program: "C", whatever the workstation's locale is.
#pragma once

namespace vp {

// Sets the C library's LC_NUMERIC back to "C". Qt sets the C library's locale from the environment while
// the application object is created, and the libraries that format numbers with the C library (the
// .xlsx writer above all) would then write "12,5" under a Hungarian locale: call it right after the
// QApplication/QCoreApplication is created. Returns the numeric locale in effect afterwards.
const char* keepCNumericLocale();

}  // namespace vp
