/*
 * Decides how a load ends: an empty id fails before any roll, then loadError is rolled, and fill
 * only if that passed.
 */
#include "sdk/ads/AdLoad.h"

namespace sdk::ads::detail {

std::string AdLoad::Outcome(const std::string& unitId) {
    if (unitId.empty()) return "Invalid request: the ad unit id is empty";
    const SimulatorSettings& s = AdSimulator::Settings();
    if (AdSimulator::Roll(s.loadError)) return "Network error: the ad server could not be reached";
    if (!AdSimulator::Roll(s.fill)) return "No fill: the ad server had no ad for this request";
    return {};
}

}  // namespace sdk::ads::detail
