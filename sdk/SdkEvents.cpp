/*
 * In the SdkEvents phase, delivers pending analytics, then ad events, then runs the added pumps in
 * their order.
 */
#include "sdk/SdkEvents.h"

#include "sdk/ads/AdSimulator.h"
#include "sdk/analytics/Analytics.h"

namespace sdk {

void SdkEvents::Step(engine::TickPhase phase) {
    if (phase != engine::TickPhase::SdkEvents) return;
    analytics::Analytics::DeliverPending();
    ads::AdSimulator::Deliver();
    for (size_t i = 0; i < pumps_.size(); ++i) pumps_[i]();
}

}  // namespace sdk
