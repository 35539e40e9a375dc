#pragma once
// What the test ad network draws, showing the game's own cross-promotion posters in turn (see
// AdPosters): a full-screen ad over the game (an interstitial, or a rewarded video with its
// countdown) with its close button, and the banner strip with a poster's picture and name. Built
// as objects of the persistent scene under canvases above every game canvas and the screen fader,
// so a scene change never takes them away.

#include <functional>
#include <memory>

#include "../scene/component.h"
#include "../scene/object.h"
#include "../scene/registry.h"
#include "ad_event.h"

namespace bh {

class SceneObject;
class Text;

class AdCreative : public Component {
  public:
    static constexpr int kFullScreenSortingOrder = 30000;
    static constexpr int kBannerSortingOrder = 29000;
    // After the close button is tapped, how long further presses are not taken.
    static constexpr double kRepeatTapSeconds = 0.4;

    enum class Kind { Interstitial, Rewarded, Banner };

    Kind kind = Kind::Interstitial;
    std::function<void()> onClose;  // the close button
    std::function<void()> onClick;  // a tap on the ad itself (the banner)
    std::weak_ptr<void> owner;      // the banner handle that keeps a strip on screen

    // Bound to the close button ("AdCreative.Close") and to the banner ("AdCreative.Click").
    void Close();
    void Click();

    Text* Label() const { return label_.get(); }  // the countdown / caption line
    SceneObject* CloseButton() const { return closeButton_.get(); }
    SceneObject* Panel() const { return panel_.get(); }  // the ad's own rect

    static AdCreative* BuildFullScreen(Kind kind);
    static AdCreative* BuildBanner(AdPosition position);
    // Removes a creative's objects at once from view, and frees them at the end of the frame.
    static void Remove(AdCreative* creative);

    static void Bind(ClassBinder<AdCreative>& b);

  private:
    static AdCreative* MakeRoot(const char* name, int sortingOrder, Kind kind);
    void AddCloseButton();

    Ref<Text> label_;
    Ref<SceneObject> closeButton_;
    Ref<SceneObject> panel_;
};

}  // namespace bh
