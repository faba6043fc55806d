// The advertising configuration asset ("ADInfo"): any text as the configuration.
#include "ads/ADInfo.h"
#include "fuzz/FuzzTarget.h"

namespace {

void Run(std::string_view input) { (void)ADInfo::Parse(input); }

}  // namespace

IDLEPARK_FUZZ_TARGET(ad_config, Run)
