/*
 * Works out what kind of connection is up and which address a request should really use. A set
 * override wins over the interface scan. Address maps stay until they are cleared, and Rewrite
 * applies at most one of them.
 */
#include "platform/net/network.h"

#include <filesystem>
#include <fstream>

namespace bh {

Reachability Network::InternetReachability() {
    return override_ ? *override_ : DetectFromInterfaces();
}

void Network::OverrideReachability(std::optional<Reachability> value) {
    override_ = value;
}

Reachability Network::DetectFromInterfaces() {
    namespace fs = std::filesystem;
    // With the error code, a directory that cannot be opened gives an empty loop, and so
    // NotReachable, instead of an exception.
    std::error_code ec;
    Reachability best = Reachability::NotReachable;
    for (const auto& entry : fs::directory_iterator("/sys/class/net", ec)) {
        std::string name = entry.path().filename().string();
        if (name == "lo") continue;
        std::ifstream state(entry.path() / "operstate");
        std::string value;
        state >> value;
        if (value != "up" && value != "unknown") continue;
        if (name.rfind("wwan", 0) == 0) {
            // Carrier data never replaces a local network already found, so the listing order does
            // not matter.
            if (best == Reachability::NotReachable)
                best = Reachability::ReachableViaCarrierDataNetwork;
        } else {
            best = Reachability::ReachableViaLocalAreaNetwork;
        }
    }
    return best;
}

void Network::AddAddressMap(const std::string& from, const std::string& to) {
    for (auto& m : maps_)
        if (m.first == from) {
            m.second = to;
            return;
        }
    maps_.emplace_back(from, to);
}

void Network::ClearAddressMaps() {
    maps_.clear();
}

std::string Network::Rewrite(const std::string& url) {
    const std::pair<std::string, std::string>* best = nullptr;
    // With ab mapped to x and abc to y, abcd becomes yd whichever was added first.
    for (const auto& m : maps_)
        if (url.rfind(m.first, 0) == 0 && (!best || m.first.size() > best->first.size())) best = &m;
    return best ? best->second + url.substr(best->first.size()) : url;
}

}  // namespace bh
