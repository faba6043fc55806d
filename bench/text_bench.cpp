// Throughput of the text layer: the money text of random 32-bit amounts (every counter and
// floating reward goes through it) and the BigNumber operations, each as operations per second.
// Every BigNumber row works on the same two lists of values, A and B; the break_infinity.js peer
// (bench/peers/break_infinity) runs the same operations on the same values:
//
//   text_bench --peer-values=FILE   writes A and B as "mantissa e exponent" texts, and exits
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "text/BigNumber.h"
#include "text/Util.h"

namespace {

// Every loop below indexes its inputs modulo this count, so each input vector must hold at least
// this many entries: iteration 4096 reads index 0 again.
constexpr std::size_t kInputs = 4096;  // cycled through, so the branch predictor cannot learn one value

std::vector<std::int32_t> RandomAmounts() {
    // The fixed seed gives every run the same amounts, so timings from two runs can be compared.
    std::mt19937 gen(42);
    std::uniform_int_distribution<std::int32_t> amount(0, INT32_MAX);
    std::vector<std::int32_t> out(kInputs);
    for (auto& v : out) v = amount(gen);
    return out;
}

// Normalised numbers spread over the first few suffixes, with a few decimals.
std::vector<BigNumber> RandomBigNumbers(std::uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<std::int64_t> mantissa(1, 999999);
    std::uniform_int_distribution<int> power(0, 4);
    std::vector<BigNumber> out;
    out.reserve(kInputs);
    for (std::size_t i = 0; i < kInputs; ++i) {
        // The mantissa gives 0.001 to 999.999, and each pass of the next loop multiplies it by
        // 1000. A mantissa of 123456 with power 2 becomes 123.456, then 123456000.
        BigNumber n(engine::Decimal(mantissa(gen)) / engine::Decimal(1000));
        for (int p = power(gen); p > 0; --p) n = n * 1000;
        out.push_back(n);
    }
    return out;
}

void BM_ChangeMoney(benchmark::State& state) {
    const std::vector<std::int32_t> amounts = RandomAmounts();
    std::size_t i = 0;
    for (auto _ : state) {
        // DoNotOptimize makes the result count as used; without it the compiler could drop the
        // call being timed.
        benchmark::DoNotOptimize(Util::ChangeMoney(amounts[i++ % kInputs]));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_ChangeMoney);

const std::vector<BigNumber>& ListA() {
    static const std::vector<BigNumber> list = RandomBigNumbers(1);
    return list;
}
const std::vector<BigNumber>& ListB() {
    static const std::vector<BigNumber> list = RandomBigNumbers(2);
    return list;
}

// A + B.
void BM_BigNumberAdd(benchmark::State& state) {
    const std::vector<BigNumber>&a = ListA(), &b = ListB();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % kInputs;
        benchmark::DoNotOptimize(a[k] + b[k]);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_BigNumberAdd);

// A x B.
void BM_BigNumberMultiply(benchmark::State& state) {
    const std::vector<BigNumber>&a = ListA(), &b = ListB();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % kInputs;
        benchmark::DoNotOptimize(a[k] * b[k]);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_BigNumberMultiply);

// A x 1.5 and A x 7: two operations an iteration.
void BM_BigNumberMultiplyNumber(benchmark::State& state) {
    const std::vector<BigNumber>& a = ListA();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % kInputs;
        benchmark::DoNotOptimize(a[k] * 1.5f);
        benchmark::DoNotOptimize(a[k] * 7);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_BigNumberMultiplyNumber);

// A < B.
void BM_BigNumberCompare(benchmark::State& state) {
    const std::vector<BigNumber>&a = ListA(), &b = ListB();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % kInputs;
        benchmark::DoNotOptimize(a[k] < b[k]);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_BigNumberCompare);

// A's text.
void BM_BigNumberToString(benchmark::State& state) {
    const std::vector<BigNumber>& a = ListA();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a[i++ % kInputs].ToString());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_BigNumberToString);

int WritePeerValues(const char* path) {
    auto texts = [](const std::vector<BigNumber>& list) {
        nlohmann::json out = nlohmann::json::array();
        for (const BigNumber& n : list) out.push_back(n.num.ToString() + "e" + std::to_string(3 * n.suffixIdx));
        return out;
    };
    std::ofstream(path) << nlohmann::json{{"a", texts(ListA())}, {"b", texts(ListB())}}.dump();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--peer-values=", 14) == 0) return WritePeerValues(argv[i] + 14);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
