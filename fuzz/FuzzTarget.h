#pragma once
// One fuzzing harness: a function that takes any bytes and must neither crash, leak, hang
// nor trip a sanitizer, whatever they are.
//
//   static void Run(std::string_view input) { ... }
//   IDLEPARK_FUZZ_TARGET(csv_table, Run)
//
// In the fuzzing build (IDLEPARK_LIBFUZZER) each harness is its own program and the macro
// defines libFuzzer's entry point. Everywhere else it enters the harness in a table, so one
// program (the corpus replay test) runs every harness over its saved inputs.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

using Harness = void (*)(std::string_view input);

struct Target {
    const char* name;  // also the folder of its inputs: fuzz/corpus/<name>/
    Harness run;
};

bool Register(const char* name, Harness run);
const std::vector<Target>& Targets();

// Quiet logging and the settings every harness shares; call at the start of each run.
void PrepareProcess();

}  // namespace fuzz

#ifdef IDLEPARK_LIBFUZZER
#define IDLEPARK_FUZZ_TARGET(name, fn)                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {      \
        ::fuzz::PrepareProcess();                                                             \
        fn(std::string_view(reinterpret_cast<const char*>(data), size));                      \
        return 0;                                                                             \
    }
#else
#define IDLEPARK_FUZZ_TARGET(name, fn) [[maybe_unused]] static const bool name##_registered = ::fuzz::Register(#name, fn);
#endif
