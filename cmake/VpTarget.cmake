# vp_target(<target>): the warnings and language level every target of the project builds with.
function(vp_target target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)
  endif()
  target_compile_definitions(${target} PRIVATE QT_USE_QSTRINGBUILDER)
endfunction()

# vp_library(<name> SOURCES ... LIBS ...): one library per folder under src/.
function(vp_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  vp_target(${name})
endfunction()

# vp_test(<name> SOURCES ... LIBS ...): a QtTest program run by ctest, offscreen on a screen of the
# office size (1366 x 768), with a fresh database of its own on the throwaway server (tests/support).
function(vp_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE vp_testsupport Qt6::Test ${A_LIBS})
  vp_target(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(VP_SANITIZE)
    # Instrumented code runs a few times slower.
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 4")
  endif()
  # Offscreen, on the plant's common office screen (1366 × 768) rather than the platform's 800 × 600.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/support/office-screen.json;VEZERLOPULT_TEST_NAME=${name}")
endfunction()
