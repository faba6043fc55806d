// Throughput of the text layer: the money text of random 32-bit amounts (every counter and
// floating reward goes through it) and the BigNumber operations, each as operations per second.
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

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

void BM_BigNumberAdd(benchmark::State& state) {
    // Both operand sets are built before the timed loop, from different seeds so that a number is
    // not simply added to itself.
    const std::vector<BigNumber> a = RandomBigNumbers(1), b = RandomBigNumbers(2);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % kInputs;
        benchmark::DoNotOptimize(a[k] + b[k]);
    }
    // This yields items_per_second, the field bench_table reads for its BigNumber rows.
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_BigNumberAdd);

void BM_BigNumberMultiply(benchmark::State& state) {
    const std::vector<BigNumber> a = RandomBigNumbers(3);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % kInputs;
        benchmark::DoNotOptimize(a[k] * 1.5f);
        benchmark::DoNotOptimize(a[k] * 7);
    }
    // Each iteration multiplies twice, once by a float and once by an int, so the count is
    // doubled; otherwise the reported rate would be half the real one.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_BigNumberMultiply);

void BM_BigNumberCompare(benchmark::State& state) {
    // The powers of 1000 are drawn independently, so about one pair in five shares its power and
    // the rest differ in it.
    const std::vector<BigNumber> a = RandomBigNumbers(4), b = RandomBigNumbers(5);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % kInputs;
        benchmark::DoNotOptimize(a[k] < b[k]);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_BigNumberCompare);

void BM_BigNumberToString(benchmark::State& state) {
    const std::vector<BigNumber> a = RandomBigNumbers(6);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a[i++ % kInputs].ToString());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_BigNumberToString);

}  // namespace

BENCHMARK_MAIN();
