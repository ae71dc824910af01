// Rectangle overlap and random reordering.
#pragma once

#include <chrono>
#include <random>
#include <vector>

#include "engine/math.h"

class MathUtil {
public:
    // Overlap of two rectangles, both first normalised in place (FlipNegative); touching edges do
    // not count.
    static bool Intersect(engine::Rect& a, engine::Rect& b);
    // A negative width becomes positive with x moved by the old width; the same for height and y.
    static void FlipNegative(engine::Rect& r);

    // The same elements in a random order (a generator seeded from the clock).
    template <class T>
    static std::vector<T> RandomSort(const std::vector<T>& array);
};

template <class T>
std::vector<T> MathUtil::RandomSort(const std::vector<T>& array) {
    std::vector<T> out;
    if (array.empty()) return out;
    out.reserve(array.size());
    std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<size_t> pick(0, array.size() - 1);
    std::vector<bool> taken(array.size(), false);
    while (out.size() < array.size()) {
        size_t i = pick(random);
        if (taken[i]) continue;
        taken[i] = true;
        out.push_back(array[i]);
    }
    return out;
}
