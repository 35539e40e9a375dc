/*
 * Steps the alpha of each active fader once per UpdateAll call; BeginFade just turns the
 * direction, and the movement follows in later steps.
 */
#include "platform/screen_fader.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_time.h"
#include "platform/registry.h"

namespace bh {

void ScreenFader::Bind(ClassBinder<ScreenFader>& b) {
    b.Field("fadeTexture", &ScreenFader::fadeTexture)
        .Field("fadeSpeed", &ScreenFader::fadeSpeed)
        .Field("drawDepth", &ScreenFader::drawDepth)
        .Field("alpha", &ScreenFader::alpha)
        .Field("fadeDir", &ScreenFader::fadeDir)
        .Operation("BeginFade", &ScreenFader::BeginFade);
}

float ScreenFader::BeginFade(int direction) {
    fadeDir = direction;
    return fadeSpeed;
}

void ScreenFader::Step(float delta) {
    // With the default speed and direction, a delta of 0.5 takes alpha from 1 to 0.6, and a full
    // fade lasts 1.25 seconds.
    alpha = std::clamp(alpha + float(fadeDir) * fadeSpeed * delta, 0.0f, 1.0f);
}

void ScreenFader::UpdateAll() {
    const float dt = Time::DeltaTime();
    for (ScreenFader* f : Engine::Get().View<ScreenFader>())
        if (f->IsActiveAndEnabled()) f->Step(dt);
}

}  // namespace bh
