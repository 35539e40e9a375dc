# The source tree's assets folder, in a generated header rather than on every command line, so
# that a compiler cache serves two checkouts of the same sources alike.
# The build tree is named too: only a binary inside it may fall back on the source tree's assets.
file(WRITE ${CMAKE_BINARY_DIR}/generated/bh_source_paths.h.in
  "#pragma once\n#define BH_SOURCE_ASSET_DIR \"@BH_ASSET_DIR@\"\n#define BH_BUILD_DIR \"@CMAKE_BINARY_DIR@\"\n")
set(BH_ASSET_DIR ${CMAKE_CURRENT_SOURCE_DIR}/assets)
configure_file(${CMAKE_BINARY_DIR}/generated/bh_source_paths.h.in
  ${CMAKE_BINARY_DIR}/generated/bh_source_paths.h @ONLY)
# The game's version has one source: the project version above.
file(WRITE ${CMAKE_BINARY_DIR}/generated/bh_version.h.in
  "#pragma once\n#define BH_VERSION \"@PROJECT_VERSION@\"\n")
configure_file(${CMAKE_BINARY_DIR}/generated/bh_version.h.in
  ${CMAKE_BINARY_DIR}/generated/bh_version.h @ONLY)
