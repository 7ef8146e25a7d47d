# The libFuzzer targets of the reliability suite, built with clang (scripts/lib/build-fuzzers) beside the
# ordinary build (target `fuzzers`), and test_fuzzing: a bounded run of each (a few seconds) that prints the executions and
# crashes. scripts/fuzz runs them longer, with the report engine's targets.
option(VP_FUZZ "Build the libFuzzer targets with clang" ON)
find_program(VP_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
set(vp_fuzz_targets fuzz_picklist fuzz_supplier_import fuzz_ini fuzz_version fuzz_xls fuzz_qr)
set(vp_fuzz_libs vp_app vp_shell vp_db vp_export vp_printing vp_casings)
set(vp_fuzz_ready ${VP_FUZZ})
foreach(l ${vp_fuzz_libs})
  if(NOT TARGET ${l})
    set(vp_fuzz_ready OFF)
  endif()
endforeach()
if(vp_fuzz_ready AND VP_CLANGXX)
  set(out ${CMAKE_BINARY_DIR}/fuzz)
  file(GLOB vp_fuzz_deps ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_*.h)
  list(APPEND vp_fuzz_deps ${CMAKE_SOURCE_DIR}/scripts/lib/build-fuzzers
       ${CMAKE_SOURCE_DIR}/src/app/picklists.cpp ${CMAKE_SOURCE_DIR}/src/intake/supplier_import.cpp
       ${CMAKE_SOURCE_DIR}/src/app/settings.cpp ${CMAKE_SOURCE_DIR}/src/app/update.cpp
       ${CMAKE_SOURCE_DIR}/src/export/xls.cpp ${CMAKE_SOURCE_DIR}/src/casings/containers.cpp)
  foreach(l ${vp_fuzz_libs})
    list(APPEND vp_fuzz_deps $<TARGET_FILE:${l}>)
  endforeach()
  add_custom_command(OUTPUT ${out}/fuzzers.stamp
    COMMAND VP_FUZZ_CXX=${VP_CLANGXX} bash ${CMAKE_SOURCE_DIR}/scripts/lib/build-fuzzers
            ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${out}
    COMMAND ${CMAKE_COMMAND} -E touch ${out}/fuzzers.stamp
    DEPENDS ${vp_fuzz_deps}
    COMMENT "Building the libFuzzer targets with clang"
    VERBATIM)
  # Not part of the ordinary build: the test command builds them first (fuzzers_build), so building the
  # program never waits for clang.
  add_custom_target(fuzzers DEPENDS ${out}/fuzzers.stamp)
  add_dependencies(fuzzers ${vp_fuzz_libs})
  add_test(NAME fuzzers_build COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target fuzzers)
  set_tests_properties(fuzzers_build PROPERTIES TIMEOUT 1800 FIXTURES_SETUP fuzzers)
  add_test(NAME test_fuzzing
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/lib/run-fuzzers ${CMAKE_SOURCE_DIR} ${out} 8 ${vp_fuzz_targets})
  set_tests_properties(test_fuzzing PROPERTIES TIMEOUT 240 FIXTURES_REQUIRED fuzzers)
else()
  if(NOT VP_FUZZ)
    set(why "VP_FUZZ is off")
  elseif(NOT VP_CLANGXX)
    set(why "clang++ is not installed (scripts/setup installs it)")
  else()
    set(why "a library the targets need is not part of the build")
  endif()
  add_test(NAME test_fuzzing COMMAND sh -c "echo 'RELIABILITY fuzzing skipped: ${why}'; exit 77")
  set_tests_properties(test_fuzzing PROPERTIES SKIP_RETURN_CODE 77)
endif()
