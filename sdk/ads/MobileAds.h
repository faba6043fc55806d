#pragma once
// The entry of the advertising SDK stand-in: initialisation with the app id. The completion
// runs at the next delivery (AdSimulator::Deliver), never inside Initialize. Ads may be made
// and loaded before it has completed, as with the real SDKs.
#include <functional>
#include <string>

namespace sdk::ads {

struct MobileAds {
    static void Initialize(std::string appId, std::function<void()> onComplete = {});
    static bool IsInitialized();
    // The app id of the last initialisation; "" before one.
    static const std::string& AppId();
    static void ResetForTesting();
};

}  // namespace sdk::ads
