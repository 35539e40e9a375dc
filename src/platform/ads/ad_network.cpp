/*
 * Keeps a capped log of ad requests and shows, each stamped with a sequence number so that a
 * caller can count just those from a given point on.
 */
#include "platform/ads/ad_network.h"

#include <algorithm>

#include "platform/scene/engine_context.h"
#include "platform/system/records.h"

namespace bh {
namespace {
constexpr std::size_t kMaxRecords = 10000;
}

AdNetwork& AdNetwork::Get() {
    return EngineContext::Current().adNetwork();
}

void AdNetwork::Record(AdKind kind, AdAction action, const std::string& unitId) {
    // At the cap the oldest half goes in one erase: with 10000 held, 5000 are dropped and the new
    // one makes 5001. Counts reaching far back can therefore come out short.
    if (records_.size() >= kMaxRecords)
        records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
    records_.push_back(AdRecord{NextRecordSeq(), kind, action, unitId});
}

int AdNetwork::Count(AdKind kind, AdAction action, std::uint64_t sinceSeq) const {
    return int(std::count_if(records_.begin(), records_.end(), [&](const AdRecord& r) {
        return r.kind == kind && r.action == action && r.seq >= sinceSeq;
    }));
}

const char* AdNetwork::KindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Banner:
            return "banner";
        case AdKind::Rewarded:
            return "rewarded";
    }
    return "interstitial";
}

void AdNetwork::Reset() {
    records_.clear();
    // The closeShowing and rewardShowing hooks stay as installed.
    fill = true;
    latency = 0.5f;
}

}  // namespace bh
