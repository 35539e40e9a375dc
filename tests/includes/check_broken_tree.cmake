# The include check run on a small tree that breaks each of its rules once: it must fail and name
# exactly the includes listed in broken_tree.expected, no more and no fewer.
#   cmake -DSOURCE_DIR=<checkout> -P tests/includes/check_broken_tree.cmake
set(here ${CMAKE_CURRENT_LIST_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${here}/broken_tree -P ${SOURCE_DIR}/cmake/check_includes.cmake
  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The include check passed a tree that breaks its rules:\n${output}")
endif()
string(REGEX MATCHALL "  src/[^\n]+" named "${output}")
list(TRANSFORM named STRIP)
file(STRINGS ${here}/broken_tree.expected expected)
if(NOT named STREQUAL expected)
  list(JOIN named "\n" named_text)
  list(JOIN expected "\n" expected_text)
  message(FATAL_ERROR "The include check named\n${named_text}\n\nwhere it should name\n${expected_text}")
endif()
message(STATUS "The include check names every broken rule of the broken tree")
