#pragma once
// The game's own scenes for a test: the shipped asset library, a save store of the test's own,
// and a fresh engine context (engine, UI, audio ...), input and start values around it. A fixture
// holds one, opens it in SetUp under ASSERT_NO_FATAL_FAILURE and closes it in TearDown.

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/scene/engine_context.h"
#include "platform/scene/scene_object.h"

namespace bh::test {

class ShippedScene {
  public:
    // Points the assets at the source tree and opens a store named after `prefix` and the
    // running test, so parallel and parameterised tests never share one.
    void Open(const std::string& prefix);
    // Undoes Open: the engine emptied, the store closed and removed, the assets dir put back, the
    // context ended and the one before it current again.
    void Close();

    // Loads a scene by name; a failure to load fails the test.
    static void Load(const std::string& scene);
    // Loads a scene to play `level` with baby number `character`, as the menus leave them.
    static void LoadLevel(const std::string& scene, int level, int character);
    // An object of the live scene or the persistent one, by its absolute path.
    static SceneObject* At(const std::string& path);
    // What a player does when the objective panel's OK or the flush button shows: taps it.
    static void TapShownButtons();
    // The stick's axes toward a floor point (x, z) from where `walker` stands, as a player
    // steers with the camera behind.
    static void SteerToward(const SceneObject* walker, glm::vec2 to);

  private:
    std::unique_ptr<EngineContext> context_;
    std::unique_ptr<EngineContext::Scope> currentContext_;
    std::filesystem::path dir_;
    std::string savedAssets_;
    bool open_ = false;
};

}  // namespace bh::test
