#include "services/network_check.h"

#include "engine/net.h"
#include "services/ads_mediator.h"
#include "services/ads_type.h"

namespace bh {

bool NetworkCheck::InternetCheck() {
    Reachability reach = Network::InternetReachability();
    return reach == Reachability::ReachableViaCarrierDataNetwork ||
           reach == Reachability::ReachableViaLocalAreaNetwork;
}

void NetworkCheck::InternetCheckButton() {
    if (InternetCheck())
        Ads_Mediator::Ads_Mediator_instance->Call_AbMob(Ads_Type::Show_R_Ad);
    else
        Ads_Mediator::Ads_Mediator_instance->ShowNoNetPanel();
}

std::string NetworkCheck::GetHtmlFromUri(std::string resource) {
    std::string html;
    HttpResponse response = HttpClient::Get(resource);
    // 299 counts as a failure, like every status outside 200 to 298.
    if (!response.error.empty() || response.status < 200 || response.status > 298) return html;
    // One read of at most 80 characters into a buffer of 80 NULs, all of which are kept.
    html += HttpClient::Utf16Prefix(response.body, kProbeCharacters);
    return html;
}

void NetworkCheck::Bind(ClassBinder<NetworkCheck>& b) {
    b.Operation("InternetCheck", &NetworkCheck::InternetCheck)
        .Operation("InternetCheckButton", &NetworkCheck::InternetCheckButton)
        .Operation("GetHtmlFromUri", &NetworkCheck::GetHtmlFromUri);
}

}  // namespace bh
