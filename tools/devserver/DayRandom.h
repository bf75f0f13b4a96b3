#pragma once

#include <QList>

#include <cstdint>
#include <random>

namespace devserver {

// The generated day's dice. The engine's sequence is fixed by the standard;
// the library's distributions are not, so the draws are made here, and the
// same seed gives the same day with every compiler and library.
class DayRandom {
public:
    explicit DayRandom(std::uint32_t seed) : m_engine(seed) {}

    // 0 .. n - 1 (0 when n < 1).
    int below(int n)
    {
        if (n < 1)
            return 0;
        return int((std::uint64_t(m_engine()) * std::uint64_t(n)) >> 32);
    }
    // lo .. hi, both included.
    int between(int lo, int hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
    // True in percent out of a hundred draws.
    bool chance(int percent) { return below(100) < percent; }
    // An index into weights, each weight's share of their sum.
    int weighted(const QList<int> &weights)
    {
        int total = 0;
        for (int w : weights)
            total += w;
        int draw = below(total);
        for (int i = 0; i < weights.size(); ++i) {
            if (draw < weights[i])
                return i;
            draw -= weights[i];
        }
        return 0;
    }
    // -1 .. 1 in steps of a thousandth.
    double jitter() { return between(-1000, 1000) / 1000.0; }
    template <typename T>
    const T &pick(const QList<T> &from)
    {
        return from[below(int(from.size()))];
    }

private:
    std::mt19937 m_engine;
};

}
