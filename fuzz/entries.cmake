# The fuzz entries and their replayer: built by the fuzz build (instrumented) and by the test
# build (fuzz.regressions), from one list.
if(NOT TARGET bh_fuzz_entries)
  file(GLOB BH_FUZZ_ENTRY_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/entries/*.cpp)
  add_library(bh_fuzz_entries STATIC ${BH_FUZZ_ENTRY_SOURCES})
  target_include_directories(bh_fuzz_entries PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(bh_fuzz_entries PUBLIC bh_app)
  target_compile_definitions(bh_fuzz_entries PRIVATE BH_FUZZ_SCENE_DIR="${CMAKE_CURRENT_LIST_DIR}/scenes")
  add_executable(fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
  target_link_libraries(fuzz_replay PRIVATE bh_fuzz_entries)
endif()
