/*
 * Builds test ads whose picture and words come from AdPosters, as object trees under a root made
 * by MakeRoot. Each builder takes one poster and copes with getting none by using a fixed title
 * and an empty picture space. Taps come in through the operation names registered in Bind, and
 * Close and Click hand them to callbacks that the caller sets after building. Close also holds off
 * further presses for a moment. Remove clears the callbacks, hides the tree and destroys it.
 */
#include "platform/ads/ad_creative.h"

#include "platform/ads/ad_posters.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/scene/event_binding.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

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
// The widths fit together: the poster starts 50 in and ends at 510, while the text column ends 45
// short of the right edge and so runs from 525 to 955. That leaves 15 units between them, so a
// change to one of these sizes or offsets affects the others.
constexpr glm::vec2 kCardSize{1000.0f, 560.0f};
constexpr float kPosterSide = 460.0f;
constexpr float kTextColumn = 430.0f;  // the card's right part, beside the poster
// Shown when no poster can be had: still the game's own words.
constexpr const char* kNoPosterTitle = "More fun games!";

// One point serves as both anchors and pivot, so size is absolute and offset is measured between
// matching points of parent and child. For anchor (1, 0.5) that is the middle of the right edge.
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
    // The anchors span the parent, so sizeDelta is a difference from its size: an inset of 10
    // takes 20 off each axis.
    rt->sizeDelta = -2.0f * inset;
    return rt;
}

Image* Paint(SceneObject* o, glm::vec4 color, const char* sprite = nullptr) {
    auto* image = o->Add<Image>();
    image->color = color;
    if (sprite) image->sprite = Assets::FindSprite(sprite);
    return image;
}

Text* Write(SceneObject* o, const std::string& text, int size, glm::vec4 color, bool bold = true) {
    auto* t = o->Add<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetBold(bold);
    t->SetAlignment(TextAnchor::MiddleCenter);
    return t;
}

// A poster's picture, drawn at its own proportions and letting touches through.
void ShowPicture(SceneObject* o, const AdPosters::Poster* poster) {
    auto* image = o->Add<Image>();
    // In the banner the picture lies over part of the strip, and the tap has to reach the strip's
    // button beneath it.
    image->raycastTarget = false;
    image->preserveAspect = true;
    // Both a missing poster and a poster without a picture end up with a fully transparent image.
    if (poster && poster->picture) {
        image->sprite = poster->picture;
    } else {
        image->color = glm::vec4(0.0f);  // no picture: the space stays empty
    }
}

// The target must be the object that carries the AdCreative, and the call must match a name
// registered in Bind, as it is resolved from text.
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
    // Only a value outside the enumeration gets here, and it is placed like Bottom.
    return {0.5f, 0.0f};
}

}  // namespace

// Presses are held off before the handler runs, so this happens even when onClose is empty, and
// nothing of this object is touched after the handler has removed it.
void AdCreative::Close() {
    // The pause button lies under the close button: a second tap a moment later is part of the
    // same close, not a press on the game.
    UiSystem::Get().IgnorePressesFor(kRepeatTapSeconds);
    // A copy: closing removes this creative.
    if (auto close = onClose) close();
}

// Runs from a copy for the same reason as Close, but without holding off later presses.
void AdCreative::Click() {
    if (auto click = onClick) click();
}

AdCreative* AdCreative::MakeRoot(const char* name, int sortingOrder, Kind kind) {
    SceneObject* root = Engine::Get().PersistentScene()->CreateRoot(name);
    // The sorting order decides what covers what: a full-screen ad at 30000 is drawn over a banner
    // at 29000.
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
    // Taken once, so that picture, name and words belong to the same poster. It may be null, and
    // each use below allows for that.
    const AdPosters::Poster* poster = AdPosters::Next();

    // The backdrop takes every touch, so nothing of the game underneath can be tapped.
    SceneObject* panel = root->CreateChild("Panel");
    Stretch(panel);
    Paint(panel, rewarded ? kSky : kSunny);
    creative->panel_ = panel;

    SceneObject* card = panel->CreateChild("Card");
    Place(card, glm::vec2(0.5f), kCardSize);
    Paint(card, kCard, "panel_round");

    // One of the game's own posters on the left, its name and words on the right.
    SceneObject* picture = card->CreateChild("Poster");
    Place(picture, glm::vec2(0.0f, 0.5f), glm::vec2(kPosterSide), glm::vec2(50.0f, 0.0f));
    ShowPicture(picture, poster);

    // The three texts share this anchor and differ in height and vertical offset. Measured from
    // the card's middle, the title covers 95 to 225, the words -75 to 95 and the caption -220 to
    // -120, all within the card's half height of 280.
    const glm::vec2 column(1.0f, 0.5f);
    SceneObject* title = card->CreateChild("Title");
    Place(title, column, glm::vec2(kTextColumn, 130.0f), glm::vec2(-45.0f, 160.0f));
    Write(title, poster ? poster->name : kNoPosterTitle, 58, kBerry);

    SceneObject* words = card->CreateChild("Words");
    Place(words, column, glm::vec2(kTextColumn, 170.0f), glm::vec2(-45.0f, 10.0f));
    Write(words, poster ? poster->desc : "", 32, kInk, false);

    SceneObject* caption = card->CreateChild("Caption");
    Place(caption, column, glm::vec2(kTextColumn, 100.0f), glm::vec2(-45.0f, -170.0f));
    std::string text = rewarded ? "Reward in 5" : "Thanks for playing!";
    // Kept in label_ so that the line can be rewritten later through Label(), as a countdown
    // needs.
    creative->label_ = Write(caption, text, 46, kInk);

    // Must follow the setting of panel_, the button's parent, and come before closeButton_ is
    // used.
    creative->AddCloseButton();
    if (rewarded) creative->closeButton_->SetActive(false);  // offered once the reward is earned
    return creative;
}

void AdCreative::AddCloseButton() {
    SceneObject* close = panel_->CreateChild("CloseButton");
    Place(close, glm::vec2(1.0f), glm::vec2(120.0f), glm::vec2(-30.0f, -30.0f));
    Paint(close, kBerry, "circle");
    BindClick(close, Owner(), "AdCreative.Close");
    SceneObject* mark = close->CreateChild("Label");
    Stretch(mark);
    Write(mark, "✕", 64, kWhite);
    closeButton_ = close;
}

AdCreative* AdCreative::BuildBanner(AdPosition position) {
    AdCreative* creative = MakeRoot("Test Banner Ad", kBannerSortingOrder, Kind::Banner);
    const AdPosters::Poster* poster = AdPosters::Next();
    SceneObject* strip = creative->Owner()->CreateChild("Strip");
    Place(strip, AnchorOf(position), kBannerSize);
    Paint(strip, kSky);
    BindClick(strip, creative->Owner(), "AdCreative.Click");
    SceneObject* picture = strip->CreateChild("Poster");
    // The strip is 50 high, so the picture is 44 square with 3 units free above, below and to its
    // left; it covers 3 to 47 across.
    const float side = kBannerSize.y - 6.0f;
    Place(picture, glm::vec2(0.0f, 0.5f), glm::vec2(side), glm::vec2(3.0f, 0.0f));
    ShowPicture(picture, poster);
    // The name fills the strip beside the picture.
    SceneObject* caption = strip->CreateChild("Label");
    auto* rt = caption->Add<RectTransform>();
    rt->anchorMin = glm::vec2(0.0f);
    rt->anchorMax = glm::vec2(1.0f);
    // With a centred pivot, the width is 320 - 54 = 266 and the centre moves right by 26 to 186.
    // The name therefore runs from 53 to 319, clear of the picture's edge at 47.
    rt->sizeDelta = glm::vec2(-(side + 10.0f), 0.0f);
    rt->anchoredPosition = glm::vec2(0.5f * (side + 8.0f), 0.0f);
    creative->label_ = Write(caption, poster ? poster->name : kNoPosterTitle, 24, kWhite);
    creative->panel_ = strip;
    return creative;
}

// Null is accepted and ignored. After this call the pointer must not be used again, since the
// component goes with its root.
void AdCreative::Remove(AdCreative* creative) {
    if (!creative) return;
    SceneObject* root = creative->Owner();
    // Clearing the members is possible even while Close or Click is running, because those call a
    // copy. It also frees what the handlers captured without waiting for the destruction.
    creative->onClose = nullptr;
    creative->onClick = nullptr;
    root->SetActive(false);
    Engine::Get().Destroy(root);
}

void AdCreative::Bind(ClassBinder<AdCreative>& b) {
    // These names complete the "AdCreative.Close" and "AdCreative.Click" texts given to BindClick,
    // so both sides have to change together.
    b.Operation("Close", &AdCreative::Close).Operation("Click", &AdCreative::Click);
}

}  // namespace bh
