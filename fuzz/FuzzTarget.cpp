/*
 * Holds the table of harnesses that the registration macro fills, and the one-time set-up they
 * share.
 */
#include "fuzz/FuzzTarget.h"

#include "engine/core/Log.h"

namespace fuzz {

namespace {
// A function-local static exists before its first use, so registrations from other files' static
// initialisers can run in any order.
std::vector<Target>& Table() {
    static std::vector<Target> targets;
    return targets;
}
}  // namespace

bool Register(const char* name, Harness run) {
    Table().push_back({name, run});
    return true;
}

const std::vector<Target>& Targets() { return Table(); }

void PrepareProcess() {
    static const bool prepared = [] {
        engine::Debug::SetConsoleEnabled(false);
        return true;
    }();
    (void)prepared;
}

}  // namespace fuzz
