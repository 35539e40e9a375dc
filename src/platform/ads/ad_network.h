#pragma once
// The ad network client's test-network settings and the record of what it was asked to do, which
// the driver checks. The client itself (loads, creatives, events) builds on this.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bh {

enum class AdKind { Interstitial, Banner, Rewarded };
enum class AdAction { Request, Show };

struct AdRecord {
    std::uint64_t seq = 0;
    AdKind kind = AdKind::Interstitial;
    AdAction action = AdAction::Request;
    std::string unitId;
};

class AdNetwork {
  public:
    static AdNetwork& Get();

    void Record(AdKind kind, AdAction action, const std::string& unitId);
    const std::vector<AdRecord>& Records() const { return records_; }
    int Count(AdKind kind, AdAction action, std::uint64_t sinceSeq) const;

    // Test network behaviour
    bool fill = true;      // false: every load fails with "No fill"
    float latency = 0.5f;  // seconds of unscaled time a load takes

    // What the player's taps on a full-screen ad do; the client installs these. Each returns
    // false when no full-screen ad (or no rewarded video) is showing.
    std::function<bool()> closeShowing;
    std::function<bool()> rewardShowing;

    static const char* KindName(AdKind kind);
    void Reset();

  private:
    std::vector<AdRecord> records_;
};

}  // namespace bh
