#pragma once
// A banner: a strip at a screen position, shown by the network as soon as it has loaded.

#include <memory>
#include <string>

#include "../scene/object.h"
#include "ad_event.h"

namespace bh {

class SceneObject;

class BannerView : public std::enable_shared_from_this<BannerView> {
  public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    AdEvent<> OnAdLoaded;
    AdEvent<const AdErrorArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Removes the strip; the handle hears no further events.
    void Destroy();
    bool Visible() const;

    const std::string& UnitId() const { return unitId_; }
    AdPosition Position() const { return position_; }
    AdSize Size() const { return size_; }
    // The strip on screen (nullptr before the first successful load and after Destroy).
    SceneObject* Strip() const { return strip_.get(); }

  private:
    friend class AdTestNetwork;

    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    Ref<SceneObject> strip_;
};

}  // namespace bh
