# The browser build: the same game compiled to WebAssembly by emscripten, drawing with WebGL 2 and
# running on the web backend (src/platform/web/) in place of the desktop one. No SDL, curl, espeak
# or epoxy: the browser provides the window, sound, fetches and GL. SQLite and zlib are compiled in
# from pinned sources that scripts/web-deps unpacks (BH_WEB_DEPS names their folder).

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "BH_WEB needs the emscripten toolchain: run scripts/web")
endif()
set(BH_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Unpacked SQLite and zlib sources")
foreach(needed sqlite3/sqlite3.c zlib/inflate.c)
  if(NOT EXISTS "${BH_WEB_DEPS}/${needed}")
    message(FATAL_ERROR "${BH_WEB_DEPS}/${needed} is missing: run scripts/web-deps")
  endif()
endforeach()

# The header-only libraries come from the system's include folder, one folder each, so that the
# system's C library headers never mix with emscripten's.
set(BH_WEB_HEADERS "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${BH_WEB_HEADERS}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${BH_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()

# Threads: the game's workers (stores, downloads, clip synthesis) are real threads on web workers.
set(BH_WEB_FLAGS -pthread -fexceptions)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(${BH_WEB_FLAGS} -g0)
# Its clang warns that the coroutine support it has is the old one: it is the only one it has.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
include_directories(BEFORE src/platform/web/include)  # <coroutine> in std, as C++20 names it

# Debian's emscripten finds its JavaScript tools among the system's Node modules when it links.
if(DEFINED ENV{NODE_PATH})
  set(BH_NODE_PATH "$ENV{NODE_PATH}")
else()
  set(BH_NODE_PATH "/usr/share/nodejs")
endif()
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=${BH_NODE_PATH}")

add_library(bh_sqlite STATIC "${BH_WEB_DEPS}/sqlite3/sqlite3.c")
target_include_directories(bh_sqlite SYSTEM PUBLIC "${BH_WEB_DEPS}/sqlite3")
# One process, a virtual file system without shared memory: no WAL index in mmap, no extensions.
target_compile_definitions(bh_sqlite PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_THREADSAFE=1
  SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED)
target_compile_options(bh_sqlite PRIVATE -w)

file(GLOB BH_ZLIB_SOURCES "${BH_WEB_DEPS}/zlib/*.c")
list(FILTER BH_ZLIB_SOURCES EXCLUDE REGEX ".*/gz[a-z]+\\.c$")
add_library(bh_zlib STATIC ${BH_ZLIB_SOURCES})
target_include_directories(bh_zlib SYSTEM PUBLIC "${BH_WEB_DEPS}/zlib")
target_compile_options(bh_zlib PRIVATE -w)

# The platform: everything but the desktop window, with the web backend in its place. The renderer
# itself is shared: the desktop's GL code runs on WebGL 2 unchanged.
file(GLOB BH_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*/*.cpp)
list(FILTER BH_PLATFORM_SOURCES EXCLUDE REGEX
  ".*/src/platform/desktop/(window_backend|link_launcher|sdl_[a-z_]+|text_atlas)\\.cpp$")
# The browser reads aloud with the page's own voices (web/speech_synth.cpp), not espeak.
list(FILTER BH_PLATFORM_SOURCES EXCLUDE REGEX ".*/src/platform/audio/speech_synth\\.cpp$")
add_library(bh_platform STATIC ${BH_PLATFORM_SOURCES})
target_include_directories(bh_platform PUBLIC src src/platform/api)
target_include_directories(bh_platform SYSTEM PUBLIC "${BH_WEB_HEADERS}")
target_link_libraries(bh_platform PRIVATE bh_sqlite)
target_compile_definitions(bh_platform PUBLIC GLM_ENABLE_EXPERIMENTAL BH_WEB=1)
target_include_directories(bh_platform PUBLIC ${CMAKE_BINARY_DIR}/generated)

file(GLOB BH_GAME_SOURCES CONFIGURE_DEPENDS
  src/core/*.cpp src/tasks/*.cpp src/characters/*.cpp src/menus/*.cpp
  src/services/*.cpp src/houseads/*.cpp src/app/*.cpp src/app/web/*.cpp)
list(FILTER BH_GAME_SOURCES EXCLUDE REGEX ".*/src/app/main\\.cpp$")
add_library(bh_game STATIC ${BH_GAME_SOURCES})
target_link_libraries(bh_game PUBLIC bh_platform PRIVATE bh_zlib)

# The page's files: babyhouse.js, babyhouse.wasm, babyhouse.data (the assets and the fonts, in the
# virtual file system at /assets and /fonts), and the page and its service worker beside them.
set(BH_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where DejaVuSans.ttf is")
add_executable(babyhouse src/app/main.cpp)
set_target_properties(babyhouse PROPERTIES SUFFIX ".js")
target_link_libraries(babyhouse PRIVATE bh_game bh_platform bh_sqlite bh_zlib)
target_link_options(babyhouse PRIVATE ${BH_WEB_FLAGS} -O2 -g0
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMAXIMUM_MEMORY=1073741824
  -sPTHREAD_POOL_SIZE=12 -sFETCH=1 -lidbfs.js -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','ccall']
  -sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_babyhouse_drive','_babyhouse_widget_point'] -sENVIRONMENT=web,worker
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${BH_WEB_FONT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${BH_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
# The packed assets are made at link time: a changed asset links again.
file(GLOB_RECURSE BH_WEB_ASSET_FILES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/assets/*")
set_property(TARGET babyhouse APPEND PROPERTY LINK_DEPENDS ${BH_WEB_ASSET_FILES})

# The page's own files beside the game's, copied again whenever one of them changes.
set(BH_WEB_PAGE_FILES)
foreach(page index.html service_worker.js page.js icon.svg)
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${page}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/web/${page}" "${CMAKE_BINARY_DIR}/${page}"
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/${page}")
  list(APPEND BH_WEB_PAGE_FILES "${CMAKE_BINARY_DIR}/${page}")
endforeach()
add_custom_target(web_page ALL DEPENDS ${BH_WEB_PAGE_FILES})
