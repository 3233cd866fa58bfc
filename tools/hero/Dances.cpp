// The dances: one clip per hero action, on the joint layout every hero shares, so each hero
// carries every dance.
#include <algorithm>
#include <cmath>

#include "tools/hero/Clips.h"

namespace HeroTool {

namespace {

/// The victory shuffle: side steps with alternating knee lifts and pumping fists.
Json ShuffleClip(double hh) {
    const double period = 0.8;
    auto s = [](double p) { return std::sin(2 * kPi * p); };
    const int n = 16;
    Json curves = Json::array();
    curves.push_back(Cycle(kHips, "localPosition", period, n, [&](double p) {
        return Row{0.1 * s(p), hh - 0.01 + 0.04 * std::abs(s(p)), 0};
    }));
    curves.push_back(Cycle(kHips, "localEulerAngles", period, n, [&](double p) {
        return Row{0, 18 * s(p), 4 * s(p)};
    }));
    curves.push_back(Cycle(kHead, "localEulerAngles", period, n, [&](double p) {
        return Row{-4, 0, 10 * s(p)};
    }));
    // The standing leg keeps a soft knee, so its sole stays down as the hips dip; the other
    // lifts.
    curves.push_back(Cycle(Hip("L"), "localEulerAngles", period, n, [&](double p) {
        return Row{-10 - 35 * std::max(0.0, s(p)), 0, -4};
    }));
    curves.push_back(Cycle(Hip("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{-10 - 35 * std::max(0.0, -s(p)), 0, 4};
    }));
    curves.push_back(Cycle(Knee("L"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{20 + 60 * std::max(0.0, s(p))}; }));
    curves.push_back(Cycle(Knee("R"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{20 + 60 * std::max(0.0, -s(p))}; }));
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, n, [&](double p) {
        return Row{-70 - 45 * s(p), 0, -25};
    }));
    curves.push_back(Cycle(Shoulder("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{-70 + 45 * s(p), 0, 25};
    }));
    curves.push_back(
        Cycle(Elbow("L"), "localEulerAngles.x", period, n, [&](double) { return Row{-95}; }));
    curves.push_back(
        Cycle(Elbow("R"), "localEulerAngles.x", period, n, [&](double) { return Row{-95}; }));
    return Clip("dance", period, true, curves);
}

/// A spin on one heel, arms flung out, the other leg tucked.
Json SpinClip(double hh) {
    const double period = 1.2;
    auto s = [](double p) { return std::sin(2 * kPi * p); };
    Json curves = Json::array();
    curves.push_back(Curve(kHips, "localEulerAngles.y", {{0, 0}, {period, 360}}, true));
    curves.push_back(Cycle(kHips, "localPosition", period, 8, [&](double p) {
        return Row{0, hh + 0.015 + 0.015 * s(2 * p), 0};
    }));
    curves.push_back(Cycle(kTorso, "localEulerAngles", period, 8, [&](double p) {
        return Row{-4, 0, 5 * s(p)};
    }));
    curves.push_back(Cycle(kHead, "localEulerAngles", period, 8, [&](double) {
        return Row{-10, 0, 0};
    }));
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, 8, [&](double p) {
        return Row{-10, 0, -88 + 6 * s(p)};
    }));
    curves.push_back(Cycle(Shoulder("R"), "localEulerAngles", period, 8, [&](double p) {
        return Row{-10, 0, 88 - 6 * s(p)};
    }));
    curves.push_back(
        Cycle(Elbow("L"), "localEulerAngles.x", period, 8, [&](double) { return Row{-12}; }));
    curves.push_back(
        Cycle(Elbow("R"), "localEulerAngles.x", period, 8, [&](double) { return Row{-12}; }));
    curves.push_back(Cycle(Hip("R"), "localEulerAngles", period, 8, [&](double) {
        return Row{-40, 0, 12};
    }));
    curves.push_back(
        Cycle(Knee("R"), "localEulerAngles.x", period, 8, [&](double) { return Row{80}; }));
    return Clip("dance_spin", period, true, curves);
}

/// Both arms up, swaying from side to side with the hips.
Json WaveClip(double hh) {
    const double period = 1.0;
    auto s = [](double p) { return std::sin(2 * kPi * p); };
    const int n = 12;
    Json curves = Json::array();
    curves.push_back(Cycle(kHips, "localPosition", period, n, [&](double p) {
        return Row{0.09 * s(p), hh - 0.005 - 0.02 * std::abs(s(p)), 0};
    }));
    curves.push_back(Cycle(kHips, "localEulerAngles", period, n, [&](double p) {
        return Row{0, 0, 6 * s(p)};
    }));
    curves.push_back(Cycle(kTorso, "localEulerAngles", period, n, [&](double p) {
        return Row{-3, 0, -10 * s(p)};
    }));
    curves.push_back(Cycle(kHead, "localEulerAngles", period, n, [&](double p) {
        return Row{-8, 0, 8 * s(p)};
    }));
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, n, [&](double p) {
        return Row{-8, 0, -150 + 22 * s(p)};
    }));
    curves.push_back(Cycle(Shoulder("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{-8, 0, 150 + 22 * s(p)};
    }));
    curves.push_back(Cycle(Elbow("L"), "localEulerAngles", period, n, [&](double p) {
        return Row{-10, 0, -20 * s(p)};
    }));
    curves.push_back(Cycle(Elbow("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{-10, 0, -20 * s(p)};
    }));
    for (const char* side : {"L", "R"}) {
        curves.push_back(Cycle(Hip(side), "localEulerAngles.x", period, n,
                               [&](double p) { return Row{-5 - 8 * std::abs(s(p))}; }));
        curves.push_back(Cycle(Knee(side), "localEulerAngles.x", period, n,
                               [&](double p) { return Row{10 + 16 * std::abs(s(p))}; }));
    }
    return Clip("dance_wave", period, true, curves);
}

}  // namespace

std::vector<Json> DanceClips(double hipHeight) {
    return {ShuffleClip(hipHeight), SpinClip(hipHeight), WaveClip(hipHeight)};
}

}  // namespace HeroTool
