#pragma once
// A fresh engine context (engine, UI, audio, store ...) with an empty live scene for each test, so
// nothing one test leaves behind reaches the next.

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/game_time.h"
#include "platform/system/log.h"

namespace bh::test {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Engine::Get().Reset();
        scene = Engine::Get().StartEmptyScene("Test");
    }
    void TearDown() override { Engine::Get().Reset(); }

    SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) {
        return parent ? parent->CreateChild(name) : scene->CreateRoot(name);
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            Engine::Get().RunFrame(dt);
    }
    bool Logged(const std::string& text) const {
        for (const auto& line : Log::Lines())
            if (line.text == text) return true;
        return false;
    }

    // Made before SetUp and ended after TearDown, current all the while.
    EngineContext context;
    EngineContext::Scope currentContext{context};
    Scene* scene = nullptr;
};

}  // namespace bh::test
