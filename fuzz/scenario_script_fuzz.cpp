// The scenario runner's scripts: any text as a script.
#include "app/ScenarioRunner.h"
#include "fuzz/FuzzTarget.h"

namespace {

void Run(std::string_view input) { (void)app::ScenarioRunner::Parse(input, "fuzz.txt"); }

}  // namespace

IDLEPARK_FUZZ_TARGET(scenario_script, Run)
