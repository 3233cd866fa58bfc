/*
 * Asks the installed source afresh on each call and cleans its four insets, so layout code gets
 * finite values of at least 0.
 */
#include "engine/platform/SafeArea.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
std::unique_ptr<SafeAreaSource>& Source() {
    // Built on first use, so it starts null whatever the order of static initialisation.
    static std::unique_ptr<SafeAreaSource> source;
    return source;
}

float Clean(float inset) {
    // `std::max` alone would let NaN and infinity through; both become 0, as does -3, while 12
    // stays 12.
    return std::isfinite(inset) ? std::max(inset, 0.f) : 0.f;
}
}  // namespace

SafeAreaInsets SafeArea::Current() {
    if (!Source()) {
        return {};
    }
    const SafeAreaInsets in = Source()->Insets();
    return {Clean(in.top), Clean(in.right), Clean(in.bottom), Clean(in.left)};
}

void SafeArea::Install(std::unique_ptr<SafeAreaSource> source) {
    Source() = std::move(source);
}

}  // namespace Engine
