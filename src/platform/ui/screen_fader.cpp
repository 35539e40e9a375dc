/*
 * Moves the opacity of live faders once a frame, lists the visible ones in painting order and
 * reports how dark they leave a given canvas. BeginFade only sets the direction; alpha changes
 * when UpdateAll next runs Step.
 */
#include "platform/ui/screen_fader.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"

namespace bh {

void ScreenFader::Bind(ClassBinder<ScreenFader>& b) {
    b.Field("fadeTexture", &ScreenFader::fadeTexture)
        .Field("fadeSpeed", &ScreenFader::fadeSpeed)
        .Field("drawDepth", &ScreenFader::drawDepth)
        .Field("alpha", &ScreenFader::alpha)
        .Field("fadeDir", &ScreenFader::fadeDir)
        .Field("sortingOrder", &ScreenFader::sortingOrder)
        .Operation("BeginFade", &ScreenFader::BeginFade);
}

float ScreenFader::BeginFade(int direction) {
    fadeDir = direction;
    return fadeSpeed;
}

void ScreenFader::Step(float delta) {
    // At speed 0.8 a frame of 0.05 s moves alpha by 0.04, so a full fade takes 1.25 s.
    alpha = std::clamp(alpha + float(fadeDir) * fadeSpeed * delta, 0.0f, 1.0f);
}

void ScreenFader::UpdateAll() {
    const float dt = Time::DeltaTime();
    for (ScreenFader* f : Engine::Get().View<ScreenFader>())
        if (f->IsActiveAndEnabled()) f->Step(dt);
}

void ScreenFader::CollectShown(std::vector<ScreenFader*>& out) {
    out.clear();
    for (ScreenFader* f : Engine::Get().View<ScreenFader>())
        if (f->IsActiveAndEnabled() && f->alpha > 0.0f) out.push_back(f);
    // A small list, sorted in place without a buffer: by layer, then the lowest drawDepth on top.
    auto below = [](const ScreenFader* a, const ScreenFader* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->drawDepth > b->drawDepth;
    };
    // Insertion sort; the comparison is strict, so faders equal in both keys keep the order of the
    // view.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && below(out[j], out[j - 1]); --j)
            std::swap(out[j - 1], out[j]);
}

float ScreenFader::OpacityOver(int canvasSortingOrder) {
    float clear = 1.0f;
    // The clear shares multiply: two faders at 0.5 leave 0.25 clear and give 0.75. The clamp
    // covers an alpha set from outside since the last Step.
    for (ScreenFader* f : Engine::Get().View<ScreenFader>())
        if (f->IsActiveAndEnabled() && f->Covers(canvasSortingOrder))
            clear *= 1.0f - std::clamp(f->alpha, 0.0f, 1.0f);
    return 1.0f - clear;
}

}  // namespace bh
