// A self-check of the ratio printing: copying a buffer against itself gives a ratio near 1.
#include <cstring>
#include <vector>

#include "ratio.h"

namespace {

void copyBuffer(benchmark::State& state) {
    std::vector<char> a(1 << 20, 'x'), b(1 << 20);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

QV_BASELINE(SelfCheck, copyBuffer);
QV_MEASURED(SelfCheck, memcpy, copyBuffer, 1.5);

}  // namespace
