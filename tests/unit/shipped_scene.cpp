/*
 * Sets up a real game scene for a test and drives it as a player would. Open swaps in shared state
 * (current context, assets directory, save store, input, static variables), and Close resets it or
 * puts it back. Between the two, scenes are loaded, objects are found by path, and taps and stick
 * axes are fed in.
 */
#include "shipped_scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "app/class_registration.h"
#include "bh_source_paths.h"
#include "core/static_variables.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/scene/object_path.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/log.h"
#include "platform/ui/ui_system.h"

namespace bh::test {
namespace {

// The running test's full name, fit for a directory: parameterised names carry slashes.
std::string TestName() {
    // Null when no test is running, hence the "none" fallback.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "none";
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

}  // namespace

void ShippedScene::Open(const std::string& prefix) {
    Log::SetEcho(false);
    context_ = std::make_unique<EngineContext>();
    currentContext_ = std::make_unique<EngineContext::Scope>(*context_);
    RegisterAllClasses();
    std::string error;
    savedAssets_ = Assets::Dir();
    // Set before the first assertion, which returns early on failure, so Close still undoes a
    // half-finished Open.
    open_ = true;
    Assets::SetDir(BH_SOURCE_ASSET_DIR);
    ASSERT_TRUE(Assets::LoadLibrary(Assets::Dir(), &error)) << error;
    dir_ = std::filesystem::path(::testing::TempDir()) /
           (prefix + "_" + TestName() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(PersistentStore::Main().Open(dir_.string(), &error)) << error;
    Engine::Get().Reset();
    UiSystem::Get().Reset();
    Input::Reset();
    StaticVariables::RestoreStartValues();
}

// Does nothing if Open never ran or Close already did. Engine, UI and store are cleared while the
// context is still current, and the scope ends before the context it was made from.
void ShippedScene::Close() {
    if (!open_) return;
    open_ = false;
    Engine::Get().Reset();
    UiSystem::Get().Reset();
    PersistentStore::Main().Close();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    Assets::SetDir(savedAssets_);
    Input::Reset();
    StaticVariables::RestoreStartValues();
    currentContext_.reset();
    context_.reset();
}

void ShippedScene::Load(const std::string& scene) {
    std::string error;
    ASSERT_TRUE(Engine::Get().LoadSceneNow(scene, &error)) << error;
}

void ShippedScene::LoadLevel(const std::string& scene, int level, int character) {
    // Set before loading, so that anything reading them during the load sees these values.
    StaticVariables::levelId = level;
    StaticVariables::CharachterId = character;
    Load(scene);
}

SceneObject* ShippedScene::At(const std::string& path) {
    return FindAbsolute(path, {Engine::Get().ActiveScene(), Engine::Get().PersistentScene()});
}

void ShippedScene::TapShownButtons() {
    for (const char* path : {"/HUD/ObjectivePanel/Card/OkButton", "/HUD/FlushButton"}) {
        SceneObject* button = At(path);
        // A button that is absent or hidden is skipped.
        if (button && button->ActiveInScene())
            UiSystem::Get().Tap(UiSystem::Get().CenterOf(button));
    }
}

void ShippedScene::SteerToward(const SceneObject* walker, glm::vec2 to) {
    const glm::vec3 here = walker->Position();
    glm::vec2 want = to - glm::vec2(here.x, here.z);
    // Normalizing a zero vector would give NaN; this close, the tiny offset is kept and the axes
    // stay near zero.
    if (glm::length(want) > 1e-4f) want = glm::normalize(want);
    const SceneObject* eye = Camera::Main()->Owner();
    // Height is dropped so the camera's tilt does not weaken the stick: with no roll, a target
    // dead ahead gives Vertical 1 and Horizontal 0. Needs a main camera that is not looking
    // straight down.
    const glm::vec2 right = glm::normalize(glm::vec2(eye->Right().x, eye->Right().z));
    const glm::vec2 forward = glm::normalize(glm::vec2(eye->Forward().x, eye->Forward().z));
    Input::SetAxis("Horizontal", glm::dot(want, right));
    Input::SetAxis("Vertical", glm::dot(want, forward));
}

}  // namespace bh::test
