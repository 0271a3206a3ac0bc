# Starts Bellwick headless with a throwaway home, lets it quit by itself and
# checks that it ended cleanly: exit code 0, nothing on standard error from
# the sanitizers, and no crash report left behind (a clean quit deletes it).
# CASE leftover-crash-report plants a report of an earlier run first.

file(REMOVE_RECURSE "${HOME_DIR}")
set(support "${HOME_DIR}/.local/share/Bellwick")
file(MAKE_DIRECTORY "${support}")
if(CASE STREQUAL "leftover-crash-report")
  file(WRITE "${support}/Bellwick crash report" "\n\nEVENT: an earlier run's warning")
endif()

set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{BELLWICK_HOME} "${HOME_DIR}")
set(ENV{BELLWICK_QUIT_AFTER_MS} 300)
set(ENV{ASAN_OPTIONS} "detect_leaks=1")
set(ENV{LSAN_OPTIONS} "suppressions=${LSAN_SUPPRESSIONS}:print_suppressions=0")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")

execute_process(COMMAND "${BELLWICK}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)

if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Bellwick exited with ${rc}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(err MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "Bellwick ran into a sanitizer finding:\n${err}")
endif()
if(EXISTS "${support}/Bellwick crash report")
  file(READ "${support}/Bellwick crash report" report)
  message(FATAL_ERROR "A crash report was left behind after a clean quit:\n${report}")
endif()
if(CASE STREQUAL "leftover-crash-report" AND NOT err MATCHES "EVENT: Bellwick did not properly exit on last run")
  message(FATAL_ERROR "The earlier run's crash report was not noticed:\n${err}")
endif()
message(STATUS "Bellwick started and quit cleanly (${CASE})")
