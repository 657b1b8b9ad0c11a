# Every parameterised case of every test program has a name of its own: the
# suites give a name generator, so no case is listed by its place alone and
# no name is made of a case's bytes. Run as
#   cmake -DPROGRAMS="a;b;..." -P checkcasenames.cmake
set(bad "")
foreach(program ${PROGRAMS})
  execute_process(COMMAND ${program} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE result
    ERROR_QUIET TIMEOUT 60)
  if(NOT result EQUAL 0)
    list(APPEND bad "${program}: the list of tests failed (${result})")
    continue()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(suite "")
  foreach(line ${lines})
    if(line MATCHES "^([^ ].*)\\.")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ #]+)")
      set(name "${CMAKE_MATCH_1}")
      if(suite MATCHES "/" AND name MATCHES "/[0-9]+$")
        list(APPEND bad "${suite}.${name}")
      endif()
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n  " text "${bad}")
  message(FATAL_ERROR "cases without a name of their own:\n  ${text}")
endif()
