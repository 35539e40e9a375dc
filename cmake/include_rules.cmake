# Which folder may include which: the layers of the engine and of the game, checked on every
# test run by cmake/check_includes.cmake (ctest -R includes). A folder may always include its
# own files. A new folder needs a row here before the check passes.

# ---- The engine (src/platform/<folder>) --------------------------------------------------------
# The backend interface is under them all; the log and the device are the base above it; storage
# sits on the log; scene (objects, behaviours, the engine, scene data) on both; the subsystems on
# scene; net, then ads, on top; the backends and the game's API on everything but the backends.
set(BH_ENGINE_FOLDERS backend system storage scene input audio physics render ui animation net ads
    desktop headless api)
# The backend interface is what differs per platform; it names no other part of the engine.
set(BH_ENGINE_USES_backend "")
# The device opens links and takes screenshots through the backend.
set(BH_ENGINE_USES_system backend)
set(BH_ENGINE_USES_storage system)
set(BH_ENGINE_USES_scene system storage)
set(BH_ENGINE_USES_input system scene)
set(BH_ENGINE_USES_audio system scene)
set(BH_ENGINE_USES_physics system scene)
# A mesh's box in the world is a physics shape: the camera's sight lines and the see-through
# walls test meshes with the colliders' geometry.
set(BH_ENGINE_USES_render system scene physics)
set(BH_ENGINE_USES_ui system scene input)
set(BH_ENGINE_USES_animation system scene)
set(BH_ENGINE_USES_net system storage scene)
# The built-in test network draws its ads with the UI's widgets.
set(BH_ENGINE_USES_ads system scene net ui)
set(BH_ENGINE_USES_desktop ALL)
set(BH_ENGINE_USES_headless ALL)
set(BH_ENGINE_USES_api system storage scene input audio physics render ui animation net ads)

# Files that reach past their folder's row, each for its own reason.
# Until the app installs a backend, the engine runs on the headless one (unit tests, tools); the
# backend in use is held by the engine's context.
set(BH_FILE_USES_backend/backend.cpp headless scene)
# The engine's context owns every part of the engine and states the order they are made and
# torn down in, so it sees them all.
set(BH_FILE_USES_scene/engine_context.cpp ALL)
# The main store is one of the parts the context holds.
set(BH_FILE_USES_storage/persistent_store.cpp scene)
# Focus and suspension stand the whole game still (time, sound, input, the pointer path).
set(BH_FILE_USES_system/app_focus.cpp audio)
set(BH_FILE_USES_system/app_suspension.cpp scene audio input ui)
# A controller's d-pad and shoulder buttons move the UI's focus ring.
set(BH_FILE_USES_input/gamepad.cpp ui)
# The music is ducked while a text is read aloud or a full-screen ad holds the input.
set(BH_FILE_USES_audio/game_audio.cpp input)
# A widget tap plays the UI's click through the game's sounds.
set(BH_FILE_USES_ui/ui_system.cpp audio)
# Clips animate the fields of any component: sounds, cameras, meshes, the screen fader.
set(BH_FILE_USES_animation/animation.cpp audio render ui)
# The player's controller reads the stick and the axes, walks in the camera's view and plays the
# walk animation.
set(BH_FILE_USES_physics/player_movement.cpp animation input render ui)

# ---- The game (src/<folder>) -------------------------------------------------------------------
# Game code includes the engine only through its API ("engine/<subsystem>.h"). The services
# (connectivity, analytics, ads, house ads) sit under the gameplay folders and never include them.
set(BH_GAME_FOLDERS core tasks characters menus services houseads)
set(BH_GAME_USES_services engine)
set(BH_GAME_USES_houseads engine services)
set(BH_GAME_USES_core engine services houseads)
set(BH_GAME_USES_tasks engine core services houseads)
set(BH_GAME_USES_characters engine core services houseads)
set(BH_GAME_USES_menus engine core services houseads)
# System headers the game never includes: only the engine sees SDL, GL, SQLite, curl and espeak.
set(BH_GAME_FORBIDDEN_SYSTEM_HEADERS "^SDL" "^GL/" "^epoxy/" "^sqlite3" "^curl/" "^espeak")
