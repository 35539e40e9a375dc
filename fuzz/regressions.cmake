# fuzz.regressions: every saved fuzz input (fuzz/corpus/<target>/ and fuzz/regressions/<target>/)
# through the same entry functions as the fuzzers, so a crash once found stays fixed.
include(${CMAKE_CURRENT_LIST_DIR}/entries.cmake)
add_test(NAME fuzz.regressions COMMAND fuzz_replay ${CMAKE_CURRENT_LIST_DIR})
set_tests_properties(fuzz.regressions PROPERTIES TIMEOUT 600)
