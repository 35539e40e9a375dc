/*
 * Builds test ads in code as trees of scene objects: a full-screen card with a close button, or a
 * banner strip that can be tapped. Both builders start from MakeRoot, which puts a canvas and the
 * AdCreative on a new root, and then hang painted and written children below it. Taps arrive
 * through operation names registered in Bind and are passed on to onClose or onClick, which the
 * builders leave empty for the caller to fill. Remove ends a creative's life.
 */
#include "platform/ad_creative.h"

#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/event_binding.h"
#include "platform/rect_transform.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace bh {

namespace {

// Bright, friendly colours: this is a children's game.
constexpr glm::vec4 kSunny{1.0f, 0.80f, 0.25f, 1.0f};
constexpr glm::vec4 kBerry{0.85f, 0.25f, 0.55f, 1.0f};
constexpr glm::vec4 kCard{1.0f, 0.97f, 0.88f, 1.0f};
constexpr glm::vec4 kSky{0.25f, 0.65f, 0.95f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kInk{0.30f, 0.15f, 0.45f, 1.0f};
constexpr glm::vec2 kBannerSize{320.0f, 50.0f};

// Anchors and pivot share one point, so the size is absolute and the offset runs from that point
// of the parent to the same point of the child. With anchor (1, 1) and offset (-30, -30), the
// child's top right corner sits 30 units in from the parent's.
RectTransform* Place(SceneObject* o, glm::vec2 anchor, glm::vec2 size,
                     glm::vec2 offset = glm::vec2(0.0f)) {
    auto* rt = o->Add<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->sizeDelta = size;
    rt->anchoredPosition = offset;
    return rt;
}

RectTransform* Stretch(SceneObject* o, glm::vec2 inset = glm::vec2(0.0f)) {
    auto* rt = o->Add<RectTransform>();
    rt->anchorMin = glm::vec2(0.0f);
    rt->anchorMax = glm::vec2(1.0f);
    // With the anchors at opposite corners, sizeDelta is added to the parent's size: an inset of
    // 10 makes the child 20 smaller on each axis. The default of zero fills the parent.
    rt->sizeDelta = -2.0f * inset;
    return rt;
}

Image* Paint(SceneObject* o, glm::vec4 color, const char* sprite = nullptr) {
    auto* image = o->Add<Image>();
    image->color = color;
    if (sprite) image->sprite = Assets::FindSprite(sprite);
    return image;
}

Text* Write(SceneObject* o, const std::string& text, int size, glm::vec4 color) {
    auto* t = o->Add<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetBold(true);
    t->SetAlignment(TextAnchor::MiddleCenter);
    return t;
}

// The call is looked up by its text, so it must match the class and operation name registered in
// Bind; the compiler does not check it.
Button* BindClick(SceneObject* o, SceneObject* target, const char* call) {
    auto* button = o->Add<Button>();
    EventBinding binding;
    binding.target = target;
    binding.call = call;
    button->onClick.push_back(binding);
    return button;
}

glm::vec2 AnchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 1.0f};
        case AdPosition::Bottom:
            return {0.5f, 0.0f};
        case AdPosition::TopLeft:
            return {0.0f, 1.0f};
        case AdPosition::TopRight:
            return {1.0f, 1.0f};
        case AdPosition::BottomLeft:
            return {0.0f, 0.0f};
        case AdPosition::BottomRight:
            return {1.0f, 0.0f};
        case AdPosition::Center:
            return {0.5f, 0.5f};
    }
    // Reached only by a value outside the enumeration, which is treated as Bottom.
    return {0.5f, 0.0f};
}

}  // namespace

void AdCreative::Close() {
    // A copy: closing removes this creative.
    if (auto close = onClose) close();
}

// As in Close, the handler runs from a copy, so it may clear onClick or remove the creative while
// running. With no handler set, a tap does nothing.
void AdCreative::Click() {
    if (auto click = onClick) click();
}

// The root belongs to the persistent scene, not the current one, so it outlasts a scene change and
// has to be taken away through Remove.
AdCreative* AdCreative::MakeRoot(const char* name, int sortingOrder, Kind kind) {
    SceneObject* root = Engine::Get().PersistentScene()->CreateRoot(name);
    root->Add<Canvas>()->sortingOrder = sortingOrder;
    auto* creative = root->Add<AdCreative>();
    creative->kind = kind;
    return creative;
}

AdCreative* AdCreative::BuildFullScreen(Kind kind) {
    bool rewarded = kind == Kind::Rewarded;
    AdCreative* creative = MakeRoot(rewarded ? "Test Rewarded Ad" : "Test Interstitial Ad",
                                    kFullScreenSortingOrder, kind);
    SceneObject* root = creative->Owner();

    // The backdrop takes every touch, so nothing of the game underneath can be tapped.
    SceneObject* panel = root->CreateChild("Panel");
    Stretch(panel);
    Paint(panel, rewarded ? kSky : kSunny);
    creative->panel_ = panel;

    SceneObject* card = panel->CreateChild("Card");
    Place(card, glm::vec2(0.5f), glm::vec2(860.0f, 460.0f));
    Paint(card, kCard, "panel_round");

    SceneObject* title = card->CreateChild("Title");
    // On the 460-unit card the title covers 40 to 240 from the top and the caption below covers
    // 290 to 410, so the two never overlap.
    Place(title, glm::vec2(0.5f, 1.0f), glm::vec2(800.0f, 200.0f), glm::vec2(0.0f, -40.0f));
    Write(title, "Test Ad", 128, kBerry);

    SceneObject* caption = card->CreateChild("Caption");
    Place(caption, glm::vec2(0.5f, 0.0f), glm::vec2(800.0f, 120.0f), glm::vec2(0.0f, 50.0f));
    std::string text = rewarded ? "Reward in 5" : "Thanks for playing!";
    creative->label_ = Write(caption, text, 56, kInk);

    // This needs panel_ to be set, and it sets closeButton_, which the next line uses for a
    // rewarded ad.
    creative->AddCloseButton();
    if (rewarded) creative->closeButton_->SetActive(false);  // offered once the reward is earned
    return creative;
}

void AdCreative::AddCloseButton() {
    SceneObject* close = panel_->CreateChild("CloseButton");
    Place(close, glm::vec2(1.0f), glm::vec2(120.0f), glm::vec2(-30.0f, -30.0f));
    Paint(close, kBerry, "circle");
    // The click goes to the root object, because that is where the AdCreative component lives, not
    // on the button.
    BindClick(close, Owner(), "AdCreative.Close");
    SceneObject* mark = close->CreateChild("Label");
    Stretch(mark);
    Write(mark, "X", 72, kWhite);
    closeButton_ = close;
}

// The whole strip is the button. No close button is made, so closeButton_ stays null for a banner.
AdCreative* AdCreative::BuildBanner(AdPosition position) {
    AdCreative* creative = MakeRoot("Test Banner Ad", kBannerSortingOrder, Kind::Banner);
    SceneObject* strip = creative->Owner()->CreateChild("Strip");
    Place(strip, AnchorOf(position), kBannerSize);
    Paint(strip, kSky);
    BindClick(strip, creative->Owner(), "AdCreative.Click");
    SceneObject* caption = strip->CreateChild("Label");
    Stretch(caption);
    creative->label_ = Write(caption, "Test Banner", 28, kWhite);
    creative->panel_ = strip;
    return creative;
}

void AdCreative::Remove(AdCreative* creative) {
    if (!creative) return;
    SceneObject* root = creative->Owner();
    // Dropping the handlers first releases whatever they captured and leaves a late tap with
    // nothing to call. Close and Click run from copies, so this is allowed from inside a handler.
    creative->onClose = nullptr;
    creative->onClick = nullptr;
    // Hidden right away rather than left on view until the destruction takes place.
    root->SetActive(false);
    Engine::Get().Destroy(root);
}

void AdCreative::Bind(ClassBinder<AdCreative>& b) {
    b.Operation("Close", &AdCreative::Close).Operation("Click", &AdCreative::Click);
}

}  // namespace bh
