#pragma once
// Internal to the SDK's ad classes: one ad object's load, as the simulator serves it. Each
// LoadAd starts a new load; the outcome of an older one is dropped when it arrives. The
// outcome is drawn under the settings of the moment of the request: a network error
// (loadError), no fill (1 - fill), or an ad from the settings' adapter.
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdSimulator.h"

namespace sdk::ads::detail {

struct AdLoad {
    std::string unitId;
    std::string adapter;   // of the ad that loaded; "" before
    bool loaded = false;
    bool destroyed = false;
    unsigned generation = 0;

    // Queues the outcome of a new load; `owner` is the ad object, which may be gone by then.
    template <class Ad>
    static void Start(const std::shared_ptr<Ad>& owner, AdFormat format, const AdRequest& request) {
        AdLoad& load = owner->load_;
        if (load.destroyed) return;
        load.loaded = false;
        const unsigned generation = ++load.generation;
        AdSimulator::RecordRequest(format, load.unitId, request);
        std::weak_ptr<Ad> weak = owner;
        AdSimulator::Queue(
            [weak, generation, error = Outcome(load.unitId), adapter = AdSimulator::Settings().adapter] {
                std::shared_ptr<Ad> ad = weak.lock();
                if (!ad || ad->load_.destroyed || ad->load_.generation != generation) return;
                if (!error.empty()) {
                    ad->OnAdFailedToLoad.Invoke(error);
                    return;
                }
                ad->load_.loaded = true;
                ad->load_.adapter = adapter;
                ad->LoadedHook();
                ad->OnAdLoaded.Invoke();
            },
            AdSimulator::Settings().loadDelay);
    }

    // The failure message of a load, drawn now, or "" when an ad is served.
    static std::string Outcome(const std::string& unitId);
};

}  // namespace sdk::ads::detail
