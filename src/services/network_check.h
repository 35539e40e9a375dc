#pragma once
// The connectivity check of a watch-video button: asks the ad mediator for a rewarded video when
// the device reports a network, shows the no-internet panel when it does not; and a blocking
// probe that fetches the first 80 characters of a web page.

#include <string>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class NetworkCheck : public Behaviour {
  public:
    static constexpr std::size_t kProbeCharacters = 80;

    bool InternetCheck();
    void InternetCheckButton();
    // Blocks the caller until the exchange has ended; the empty string on any failure.
    std::string GetHtmlFromUri(std::string resource);

    static void Bind(ClassBinder<NetworkCheck>& b);
};

}  // namespace bh
