#pragma once
// The analytics client as the game sees it: events with at most one string or integer parameter.
// Every accepted event is kept for the driver; the durable queue and uploader build on this.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bh {

struct AnalyticsEvent {
    std::uint64_t seq = 0;
    std::string name;
    std::string parameter;  // empty when the event has none
    nlohmann::json value;   // string or integer; null when none
};

class AnalyticsClient {
  public:
    static AnalyticsClient& Get();

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
    void LogEvent(const std::string& name, const std::string& parameter, int value);

    const std::vector<AnalyticsEvent>& Accepted() const { return accepted_; }
    // Where accepted events go next (the durable queue); set by the real client.
    std::function<void(const AnalyticsEvent&)> sink;
    void Reset() { accepted_.clear(); }

  private:
    void Accept(AnalyticsEvent event);
    std::vector<AnalyticsEvent> accepted_;
};

}  // namespace bh
