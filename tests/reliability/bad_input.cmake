# Bad input typed into the recording fields of every screen that records what the user types.
if(TARGET vp_intake AND TARGET vp_slaughter AND TARGET vp_hygiene AND TARGET vp_casings AND TARGET vp_messaging
   AND TARGET vp_printing_testkit)
  vp_test(test_bad_input SOURCES test_bad_input.cpp
          LIBS vp_intake vp_slaughter vp_hygiene vp_casings vp_messaging vp_printing_testkit TIMEOUT 600)
endif()
