#pragma once
// Reachability and address rewriting. Downloads and requests consult Rewrite() so a test can send
// the game's fixed addresses to a local server (`net map`).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../backend/backend.h"  // Reachability: the platform reports it

namespace bh {

// What Network holds, owned by the engine context (a fresh one per context).
struct NetworkState {
    std::optional<Reachability> override_;
    std::vector<std::pair<std::string, std::string>> maps_;
};

class Network {
  public:
    // The override when set, else what the platform reports (Backend::NetworkReachability).
    static Reachability InternetReachability();
    static void OverrideReachability(std::optional<Reachability> value);
    // From /sys/class/net: an interface that is up other than loopback; wwan* counts as carrier
    // data.
    static Reachability DetectFromInterfaces();

    static void AddAddressMap(const std::string& from, const std::string& to);
    static void ClearAddressMaps();
    // The address a request for `url` really goes to: the longest matching prefix is replaced.
    static std::string Rewrite(const std::string& url);

  private:
    static NetworkState& S();
};

}  // namespace bh
