#pragma once
// The shape every benchmark figure takes: the layer and its baseline run in
// turns, kRounds times each, so that load from other programs falls on both
// alike; printed are both medians, their ratio and the range of the
// per-round ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

inline constexpr int kRounds = 7;

template <class F> double timed(F f) {
    const auto a = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One line: "<name>: layer ... s, <baseline> ... s (medians of 7), ratio r [rounds lo .. hi] <target>".
template <class L, class R>
void figure(const char* name, const char* baseline, const char* target, L layer, R raw) {
    std::vector<double> a, b, q;
    for (int i = 0; i < kRounds; ++i) {
        a.push_back(timed(layer));
        b.push_back(timed(raw));
        q.push_back(a.back() / b.back());
    }
    std::sort(q.begin(), q.end());
    std::printf("%s: layer %.4f s, %s %.4f s (medians of %d), ratio %.2f [rounds %.2f .. %.2f]%s%s\n", name,
                median(a), baseline, median(b), kRounds, median(a) / median(b), q.front(), q.back(),
                *target ? " " : "", target);
    std::fflush(stdout);
}

} // namespace bench
