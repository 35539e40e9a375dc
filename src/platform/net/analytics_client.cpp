/*
 * Turns each logged event into one record with a sequence number, keeps the recent ones in memory
 * and hands each to the sink when one is set.
 */
#include "platform/net/analytics_client.h"

#include "platform/scene/engine_context.h"
#include "platform/system/records.h"

namespace bh {
namespace {
constexpr std::size_t kMaxKept = 10000;
}

AnalyticsClient& AnalyticsClient::Get() {
    return EngineContext::Current().analyticsClient();
}

void AnalyticsClient::LogEvent(const std::string& name) {
    Accept({0, name, "", nullptr});
}

void AnalyticsClient::LogEvent(const std::string& name, const std::string& parameter,
                               const std::string& value) {
    Accept({0, name, parameter, value});
}

void AnalyticsClient::LogEvent(const std::string& name, const std::string& parameter, int value) {
    Accept({0, name, parameter, value});
}

void AnalyticsClient::Accept(AnalyticsEvent event) {
    event.seq = NextRecordSeq();
    // At 10000 events the oldest 5000 go at once, so the shift of the vector is paid once per 5000
    // events.
    if (accepted_.size() >= kMaxKept)
        accepted_.erase(accepted_.begin(), accepted_.begin() + kMaxKept / 2);
    accepted_.push_back(event);
    if (sink) sink(accepted_.back());
}

}  // namespace bh
