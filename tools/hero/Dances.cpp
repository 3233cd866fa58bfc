// The dances: one clip per hero action, on the joint layout every hero shares, so each hero
// carries every dance.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>

#include "tools/hero/Clips.h"

namespace HeroTool {

namespace {

double Rad(double deg) {
    return deg * kPi / 180.0;
}

/// How far the hips sink when a leg bends by `hipX` at the hip (negative lifts the thigh)
/// and `kneeX` at the knee, so the sole stays on the ground. The thigh and shin are taken as
/// equal halves of the leg below the hips.
double SoleDrop(double hh, double hipX, double kneeX) {
    // 0.1 of the hip height is left out before halving, so a hip height of 0.9 gives a thigh and a
    // shin of 0.4 each.
    const double half = (hh - 0.1) / 2;
    // The shin's tilt from the vertical is the sum of both angles, since the knee turns on top of
    // the hip. With hipX -14 and kneeX 28 the thigh tilts by -14 and the shin by 14, so at a hip
    // height of 0.9 the drop is 0.4 * (2 - 0.970 - 0.970), about 0.024. A knee of minus twice the
    // hip angle also keeps the foot straight below the hip, which is why many poses here use such
    // pairs.
    return half * (2 - std::cos(Rad(hipX)) - std::cos(Rad(kneeX + hipX)));
}

/// 0 at phase 0, 1 at phase 0.5: an open-close once a cycle.
double Open(double p) {
    // Unlike the |sin| used for bounces, which peaks twice a cycle, this peaks once and is flat at
    // both ends, so a pose eases in and out of its extremes. At phase 0.25 it is 0.5.
    return (1 - std::cos(2 * kPi * p)) / 2;
}

/// A held pose per beat, snapping to the next one over the last `snap` of the beat: keys at
/// the start and the end of each hold, linear between.
Json Snaps(const std::string& path, const std::string& property, double period,
           const std::vector<Row>& poses, double snap) {
    // Each row holds the time first, then the pose's values. Four poses over 1.6 with a snap of
    // 0.08 give a beat of 0.4 and nine keys: 0, 0.32, 0.4, 0.72, 0.8, 1.12, 1.2, 1.52 and 1.6.
    // There must be at least one pose, and the snap must be shorter than the beat, or the keys run
    // out of order.
    std::vector<Row> keys;
    const double beat = period / double(poses.size());
    // The loop goes one step past the last pose. The modulo brings that step back to the first
    // pose at the full period, so the last pose snaps into the start of the next round.
    for (size_t i = 0; i <= poses.size(); ++i) {
        const Row& pose = poses[i % poses.size()];
        Row start{beat * double(i)};
        start.insert(start.end(), pose.begin(), pose.end());
        keys.push_back(start);
        // The closing key has no hold after it, as its time is already the end of the clip.
        if (i < poses.size()) {
            Row end{beat * double(i + 1) - snap};
            end.insert(end.end(), pose.begin(), pose.end());
            keys.push_back(end);
        }
    }
    return Curve(path, property, keys, true);
}

/// The victory shuffle: side steps with alternating knee lifts and pumping fists.
Json ShuffleClip(double hh) {
    const double period = 0.8;
    // The sign of s picks the side: positive in the first half of the cycle, negative in the
    // second. |s| peaks at phases 0.25 and 0.75, once for each side.
    auto s = [](double p) { return std::sin(2 * kPi * p); };
    const int n = 16;
    Json curves = Json::array();
    curves.push_back(Cycle(kHips, "localPosition", period, n, [&](double p) {
        // The height runs from hh - 0.01 at phases 0 and 0.5 to hh + 0.03 at 0.25 and 0.75, the
        // moments when a knee is highest.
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
        // The max cuts off the negative half, so the left thigh goes from -10 to -45 and back in
        // the first half cycle and rests at -10 in the second. The right leg does the same with
        // -s, half a cycle later.
        return Row{-10 - 35 * std::max(0.0, s(p)), 0, -4};
    }));
    curves.push_back(Cycle(Hip("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{-10 - 35 * std::max(0.0, -s(p)), 0, 4};
    }));
    // The resting 20 is twice the thigh's 10, so the shin leans back as far as the thigh leans
    // forward. At a hip height of 0.9 that bend lowers the hips by about 0.012, close to the 0.01
    // taken off above.
    curves.push_back(Cycle(Knee("L"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{20 + 60 * std::max(0.0, s(p))}; }));
    curves.push_back(Cycle(Knee("R"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{20 + 60 * std::max(0.0, -s(p))}; }));
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, n, [&](double p) {
        // The left arm goes to -115 at phase 0.25, together with the left knee, while the right is
        // at -25; at 0.75 they have changed places.
        return Row{-70 - 45 * s(p), 0, -25};
    }));
    curves.push_back(Cycle(Shoulder("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{-70 + 45 * s(p), 0, 25};
    }));
    curves.push_back(
        Cycle(Elbow("L"), "localEulerAngles.x", period, n, [&](double) { return Row{-95}; }));
    curves.push_back(
        Cycle(Elbow("R"), "localEulerAngles.x", period, n, [&](double) { return Row{-95}; }));
    // FollowerWithDances skips this clip by its name, and dance_spin and dance_wave too, so a
    // rename here has to be made in kFollowerOwnDances as well.
    return Clip("dance", period, true, curves);
}

/// A spin on one heel, arms flung out, the other leg tucked.
Json SpinClip(double hh) {
    const double period = 1.2;
    auto s = [](double p) { return std::sin(2 * kPi * p); };
    Json curves = Json::array();
    // The turn doesn't come back to its starting value, so it is keyed directly and not as a
    // function of the phase. 360 faces the same way as 0, so the loop shows no jump, and linear
    // keys keep the speed steady at 300 degrees a second.
    curves.push_back(Curve(kHips, "localEulerAngles.y", {{0, 0}, {period, 360}}, true));
    curves.push_back(Cycle(kHips, "localPosition", period, 8, [&](double p) {
        // s(2 * p) bobs twice a turn. The added 0.015 keeps the height between hh and hh + 0.03,
        // so the hips don't sink below the standing leg's length.
        return Row{0, hh + 0.015 + 0.015 * s(2 * p), 0};
    }));
    curves.push_back(Cycle(kTorso, "localEulerAngles", period, 8, [&](double p) {
        return Row{-4, 0, 5 * s(p)};
    }));
    curves.push_back(Cycle(kHead, "localEulerAngles", period, 8, [&](double) {
        return Row{-10, 0, 0};
    }));
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, 8, [&](double p) {
        // The swing has opposite signs on the two sides because the arms are mirrored: at phase
        // 0.25 they stand at -82 and 82, so both move up and down together.
        return Row{-10, 0, -88 + 6 * s(p)};
    }));
    curves.push_back(Cycle(Shoulder("R"), "localEulerAngles", period, 8, [&](double p) {
        return Row{-10, 0, 88 - 6 * s(p)};
    }));
    curves.push_back(
        Cycle(Elbow("L"), "localEulerAngles.x", period, 8, [&](double) { return Row{-12}; }));
    curves.push_back(
        Cycle(Elbow("R"), "localEulerAngles.x", period, 8, [&](double) { return Row{-12}; }));
    // Only the right leg gets curves. The left one, on which the hero turns, has none in this
    // clip.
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
        // The hips are lowest at both ends of the sway, where the knees bend most. The numbers
        // follow the legs below only roughly: at a hip height of 0.9, SoleDrop would give about
        // 0.003 for the -5 and 10 bend and 0.021 for -13 and 26, against 0.005 and 0.025 here.
        return Row{0.09 * s(p), hh - 0.005 - 0.02 * std::abs(s(p)), 0};
    }));
    curves.push_back(Cycle(kHips, "localEulerAngles", period, n, [&](double p) {
        return Row{0, 0, 6 * s(p)};
    }));
    curves.push_back(Cycle(kTorso, "localEulerAngles", period, n, [&](double p) {
        // The torso leans against the hips and by more, 10 to their 6, and the head leans back
        // again, which bends the body in a curve instead of tipping it over in one piece.
        return Row{-3, 0, -10 * s(p)};
    }));
    curves.push_back(Cycle(kHead, "localEulerAngles", period, n, [&](double p) {
        return Row{-8, 0, 8 * s(p)};
    }));
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, n, [&](double p) {
        // Both shoulders add the same +22 * s, without the mirrored sign used in the other dances,
        // so the arms swing to the same side. At phase 0.25 they are at -128 and 172.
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
        // Both legs move alike, and the knee stays at minus twice the hip angle through the whole
        // cycle, so the feet keep below the hips.
        curves.push_back(Cycle(Hip(side), "localEulerAngles.x", period, n,
                               [&](double p) { return Row{-5 - 8 * std::abs(s(p))}; }));
        curves.push_back(Cycle(Knee(side), "localEulerAngles.x", period, n,
                               [&](double p) { return Row{10 + 16 * std::abs(s(p))}; }));
    }
    return Clip("dance_wave", period, true, curves);
}

/// Stiff, stepped arm poses that snap from beat to beat, the head ticking after them.
Json RobotClip(double hh) {
    // All the curves below share this period and snap and have four poses, so every joint changes
    // pose in the same 0.08 before a beat.
    const double period = 1.6, snap = 0.08;
    // The dip belongs to the -14 and 28 leg pose of the second and fourth beats below. If those
    // angles change, these must change too, or the soles leave the ground or sink into it.
    const double dip = SoleDrop(hh, -14, 28);
    Json curves = Json::array();
    curves.push_back(Snaps(kHips, "localPosition", period,
                           {{0, hh, 0}, {0, hh - dip, 0}, {0, hh, 0}, {0, hh - dip, 0}}, snap));
    // Torso and head turn to the same side on the first and third beats, the head's 30 coming on
    // top of the torso's 15.
    curves.push_back(Snaps(kTorso, "localEulerAngles", period,
                           {{0, 15, 0}, {0, 0, 0}, {0, -15, 0}, {0, 0, 0}}, snap));
    curves.push_back(Snaps(kHead, "localEulerAngles", period,
                           {{0, 30, 0}, {-6, 0, 0}, {0, -30, 0}, {6, 0, 0}}, snap));
    // One arm forward and folded up, then both out with the forearms up, then the other, then both
    // straight out in front.
    curves.push_back(Snaps(Shoulder("L"), "localEulerAngles", period,
                           {{-90, 0, -5}, {0, 0, -90}, {0, 0, -8}, {-90, 0, -8}}, snap));
    curves.push_back(Snaps(Shoulder("R"), "localEulerAngles", period,
                           {{0, 0, 8}, {0, 0, 90}, {-90, 0, 5}, {-90, 0, 8}}, snap));
    // The elbow bends about a different axis per beat to suit the shoulder: about x when the arm
    // points forward, about z when it is out to the side. Either way the forearm ends up pointing
    // upwards.
    curves.push_back(Snaps(Elbow("L"), "localEulerAngles", period,
                           {{-90, 0, 0}, {0, 0, -90}, {-5, 0, 0}, {-5, 0, 0}}, snap));
    curves.push_back(Snaps(Elbow("R"), "localEulerAngles", period,
                           {{-5, 0, 0}, {0, 0, 90}, {-90, 0, 0}, {-5, 0, 0}}, snap));
    for (const char* side : {"L", "R"}) {
        curves.push_back(
            Snaps(Hip(side), "localEulerAngles.x", period, {{0}, {-14}, {0}, {-14}}, snap));
        curves.push_back(
            Snaps(Knee(side), "localEulerAngles.x", period, {{0}, {28}, {0}, {28}}, snap));
    }
    return Clip("dance_robot", period, true, curves);
}

/// Jumping jacks: a hop out to legs apart and arms overhead, a hop back in.
Json JacksClip(double hh) {
    const double period = 0.9;
    const int n = 16;
    Json curves = Json::array();
    curves.push_back(Cycle(kHips, "localPosition", period, n, [&](double p) {
        // Two hops a cycle: the hips are back at hh at phases 0 and 0.5 and 0.12 higher at 0.25
        // and 0.75. Open is 0 and 1 at the two landings, so arms and legs travel while the hero is
        // in the air and arrive as it comes down.
        return Row{0, hh + 0.12 * std::abs(std::sin(2 * kPi * p)), 0};
    }));
    curves.push_back(Cycle(kHead, "localEulerAngles", period, n, [&](double p) {
        return Row{-6 * Open(p), 0, 0};
    }));
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, n, [&](double p) {
        // The arm goes from 12 degrees off the side to 162, nearly overhead, and passes 87 at the
        // top of the first hop.
        return Row{-6, 0, -12 - 150 * Open(p)};
    }));
    curves.push_back(Cycle(Shoulder("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{-6, 0, 12 + 150 * Open(p)};
    }));
    curves.push_back(Cycle(Hip("L"), "localEulerAngles", period, n, [&](double p) {
        return Row{0, 0, -3 - 16 * Open(p)};
    }));
    curves.push_back(Cycle(Hip("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{0, 0, 3 + 16 * Open(p)};
    }));
    for (const char* side : {"L", "R"}) {
        curves.push_back(Cycle(Elbow(side), "localEulerAngles.x", period, n,
                               [&](double p) { return Row{-25 + 15 * Open(p)}; }));
        // The knees follow the hop and not Open, as they bend in both hops: 8 at each landing, 22
        // at the top.
        curves.push_back(Cycle(Knee(side), "localEulerAngles.x", period, n, [&](double p) {
            return Row{8 + 14 * std::abs(std::sin(2 * kPi * p))};
        }));
    }
    return Clip("dance_jacks", period, true, curves);
}

/// One hand on the hip, the other pointing up and out, then down across the body, the hips
/// swaying with it.
Json DiscoClip(double hh) {
    const double period = 1.0;
    const int n = 16;
    auto s = [](double p) { return std::sin(2 * kPi * p); };
    // Worked out once for the deepest bend. Hips and legs are both scaled by |s| below, so they
    // match exactly when the legs are straight and when they are fully bent. At a hip height of
    // 0.9 the dip is about 0.017.
    const double dip = SoleDrop(hh, -12, 24);
    Json curves = Json::array();
    curves.push_back(Cycle(kHips, "localPosition", period, n, [&](double p) {
        return Row{0.07 * s(p), hh - dip * std::abs(s(p)), 0};
    }));
    curves.push_back(Cycle(kHips, "localEulerAngles", period, n, [&](double p) {
        return Row{0, -10 * s(p), 7 * s(p)};
    }));
    curves.push_back(Cycle(kTorso, "localEulerAngles", period, n, [&](double p) {
        return Row{-3, 0, -4 + 10 * Open(p)};
    }));
    curves.push_back(Cycle(kHead, "localEulerAngles", period, n, [&](double p) {
        // The head goes by Open, like the pointing arm, so it tilts up at phase 0 with the arm
        // raised and down at 0.5 with the arm low.
        return Row{-14 + 22 * Open(p), 0, -8 + 10 * Open(p)};
    }));
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, n, [&](double) {
        // This arm holds still: the shoulder takes the upper arm out from the body and the elbow's
        // 95 about z, with the opposite sign, brings the forearm back in to the hip.
        return Row{10, 0, -38};
    }));
    curves.push_back(Cycle(Elbow("L"), "localEulerAngles", period, n, [&](double) {
        return Row{-20, 0, 95};
    }));
    curves.push_back(Cycle(Shoulder("R"), "localEulerAngles", period, n, [&](double p) {
        // About z the arm runs from 145, up and out, through 60 at phase 0.25 to -25, past the
        // hanging position and across the body. The growing x angle carries it forward, in front
        // of the chest, on the way down.
        return Row{-25 - 20 * Open(p), 0, 145 - 170 * Open(p)};
    }));
    curves.push_back(Cycle(Elbow("R"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{-8 - 10 * Open(p)}; }));
    for (const char* side : {"L", "R"}) {
        curves.push_back(Cycle(Hip(side), "localEulerAngles.x", period, n,
                               [&](double p) { return Row{-12 * std::abs(s(p))}; }));
        curves.push_back(Cycle(Knee(side), "localEulerAngles.x", period, n,
                               [&](double p) { return Row{24 * std::abs(s(p))}; }));
    }
    return Clip("dance_disco", period, true, curves);
}

/// Claps high over the head and low in front, bouncing at the knees on every clap.
Json ClapClip(double hh) {
    const double period = 0.8;
    const int n = 16;
    auto s = [](double p) { return std::sin(2 * kPi * p); };
    // The same -15 and 30 are the legs' deepest bend in the loop below, so the three numbers go
    // together.
    const double dip = SoleDrop(hh, -15, 30);
    Json curves = Json::array();
    // The hands meet at phases 0 (high) and 0.5 (low); the knees give on each.
    auto apart = [&](double p) { return std::abs(s(p)); };
    curves.push_back(Cycle(kHips, "localPosition", period, n, [&](double p) {
        // The bend is 1 - apart, so the hips are lowest when the hands meet and back at hh halfway
        // between two claps.
        return Row{0, hh - dip * (1 - apart(p)), 0};
    }));
    curves.push_back(Cycle(kTorso, "localEulerAngles", period, n, [&](double p) {
        return Row{-6 + 14 * Open(p), 0, 0};
    }));
    curves.push_back(Cycle(kHead, "localEulerAngles", period, n, [&](double p) {
        return Row{-16 + 20 * Open(p), 0, 0};
    }));
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, n, [&](double p) {
        // Two motions are put together here: Open takes the arms from high (-160) to low (-65)
        // once a cycle, while apart spreads them and closes them twice. At phase 0.25 the arm is
        // halfway down, at -112.5, and at its widest, 56 to the side.
        return Row{-160 + 95 * Open(p), 0, -6 - 50 * apart(p)};
    }));
    curves.push_back(Cycle(Shoulder("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{-160 + 95 * Open(p), 0, 6 + 50 * apart(p)};
    }));
    for (const char* side : {"L", "R"}) {
        curves.push_back(Cycle(Elbow(side), "localEulerAngles.x", period, n,
                               [&](double p) { return Row{-15 - 30 * apart(p)}; }));
        curves.push_back(Cycle(Hip(side), "localEulerAngles.x", period, n,
                               [&](double p) { return Row{-15 * (1 - apart(p))}; }));
        curves.push_back(Cycle(Knee(side), "localEulerAngles.x", period, n,
                               [&](double p) { return Row{30 * (1 - apart(p))}; }));
    }
    return Clip("dance_clap", period, true, curves);
}

/// The twist: knees bent, the hips swivel one way while the shoulders go the other, arms
/// bent at the sides.
Json TwistClip(double hh) {
    const double period = 0.7;
    const int n = 16;
    auto s = [](double p) { return std::sin(2 * kPi * p); };
    // The legs hold the -24 and 48 bend for the whole clip, so the drop is a constant offset,
    // about 0.069 at a hip height of 0.9. It has to be kept in step with the hip and knee angles
    // in the loop below.
    const double dip = SoleDrop(hh, -24, 48);
    Json curves = Json::array();
    curves.push_back(Cycle(kHips, "localPosition", period, n, [&](double p) {
        return Row{0, hh - dip - 0.02 * std::abs(s(p)), 0.03};
    }));
    curves.push_back(Cycle(kHips, "localEulerAngles", period, n, [&](double p) {
        return Row{0, 35 * s(p), 0};
    }));
    curves.push_back(Cycle(kTorso, "localEulerAngles", period, n, [&](double p) {
        // The torso hangs from the hips and turns with them, so it has to turn back by more than
        // they turn: 35 - 55 leaves the shoulders about 20 the other way.
        return Row{14, -55 * s(p), 0};
    }));
    curves.push_back(Cycle(kHead, "localEulerAngles", period, n, [&](double p) {
        // The -14 undoes the torso's forward lean, and the 12 takes back part of its turn, so the
        // face stays roughly to the front.
        return Row{-14, 12 * s(p), 0};
    }));
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, n, [&](double p) {
        return Row{-40 + 25 * s(p), 0, -50};
    }));
    curves.push_back(Cycle(Shoulder("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{-40 - 25 * s(p), 0, 50};
    }));
    for (const char* side : {"L", "R"}) {
        curves.push_back(
            Cycle(Elbow(side), "localEulerAngles.x", period, n, [&](double) { return Row{-85}; }));
        curves.push_back(
            Cycle(Hip(side), "localEulerAngles.x", period, n, [&](double) { return Row{-24}; }));
        curves.push_back(
            Cycle(Knee(side), "localEulerAngles.x", period, n, [&](double) { return Row{48}; }));
    }
    return Clip("dance_twist", period, true, curves);
}

/// Marching on the spot: high knees, straight arms swinging against them, chest up.
Json MarchClip(double hh) {
    const double period = 1.0;
    const int n = 16;
    auto s = [](double p) { return std::sin(2 * kPi * p); };
    Json curves = Json::array();
    curves.push_back(Cycle(kHips, "localPosition", period, n, [&](double p) {
        return Row{0, hh + 0.03 * std::abs(s(p)), 0};
    }));
    curves.push_back(Cycle(kHips, "localEulerAngles", period, n, [&](double p) {
        return Row{0, 6 * s(p), 0};
    }));
    curves.push_back(Cycle(kTorso, "localEulerAngles", period, n, [&](double p) {
        // The torso's turn cancels that of the hips, so the chest keeps facing forward while the
        // hips swing with the steps.
        return Row{-5, -6 * s(p), 0};
    }));
    curves.push_back(Cycle(kHead, "localEulerAngles", period, n, [&](double) {
        return Row{-6, 0, 0};
    }));
    // The left leg lifts in the first half of the cycle and the right in the second, each staying
    // straight while the other is up. At the top the thigh is at -75 and the knee at 95, so the
    // shin hangs 20 behind the vertical.
    curves.push_back(Cycle(Hip("L"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{-75 * std::max(0.0, s(p))}; }));
    curves.push_back(Cycle(Hip("R"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{-75 * std::max(0.0, -s(p))}; }));
    curves.push_back(Cycle(Knee("L"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{95 * std::max(0.0, s(p))}; }));
    curves.push_back(Cycle(Knee("R"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{95 * std::max(0.0, -s(p))}; }));
    // A positive angle swings the arm back. The left arm therefore goes back while the left knee
    // comes up, and the right arm comes forward with it.
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, n, [&](double p) {
        return Row{55 * s(p), 0, -6};
    }));
    curves.push_back(Cycle(Shoulder("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{-55 * s(p), 0, 6};
    }));
    for (const char* side : {"L", "R"}) {
        curves.push_back(
            Cycle(Elbow(side), "localEulerAngles.x", period, n, [&](double) { return Row{-12}; }));
    }
    return Clip("dance_march", period, true, curves);
}

/// A backflip: crouch with the arms back, spring, tuck and turn over, land soft, then both
/// arms up.
Json FlipClip(double hh) {
    const double period = 1.8;
    // Matches the -55 and 100 of the legs at 0.35. At a hip height of 0.9 it is about 0.29.
    const double crouch = SoleDrop(hh, -55, 100);
    // Each row below is a time followed by the values. As the clip loops, each curve ends at 1.8
    // on the pose it had at 0, apart from the turn, which ends a full circle away. The hero lands
    // 0.3 behind its start and slides back to it by 1.8 for the same reason.
    Json curves = Json::array();
    // Times: crouch 0.35, take-off 0.5, peak 0.75, landing 1.0, up again 1.25, held to 1.8.
    curves.push_back(Curve(kHips, "localPosition",
                           {{0, 0, hh, 0},
                            {0.35, 0, hh - crouch, 0.05},
                            {0.5, 0, hh + 0.1, 0},
                            {0.75, 0, hh + 0.6, -0.15},
                            {1.0, 0, hh - crouch * 0.8, -0.3},
                            {1.25, 0, hh, -0.3},
                            {1.55, 0, hh, -0.15},
                            {1.8, 0, hh, 0}}));
    // The whole turn happens between take-off and landing: 360 degrees in 0.5, upside down at the
    // peak at 0.75. It is then held at -360, since going back to 0 within the clip would play the
    // flip in reverse.
    curves.push_back(Curve(kHips, "localEulerAngles.x",
                           {{0, 0}, {0.35, 20}, {0.5, 0}, {1.0, -360}, {1.8, -360}}, true));
    curves.push_back(Curve(kTorso, "localEulerAngles",
                           {{0, 0, 0, 0},
                            {0.35, 28, 0, 0},
                            {0.5, -12, 0, 0},
                            {0.75, 30, 0, 0},
                            {1.0, 25, 0, 0},
                            {1.25, -8, 0, 0},
                            {1.8, 0, 0, 0}}));
    curves.push_back(Curve(
        kHead, "localEulerAngles",
        {{0, 0, 0, 0}, {0.35, -15, 0, 0}, {0.75, 20, 0, 0}, {1.25, -15, 0, 0}, {1.8, 0, 0, 0}}));
    for (const char* side : {"L", "R"}) {
        // Only the angle about z is mirrored between the arms. The std::string makes this a
        // comparison of text; two plain pointers would be compared by address.
        const double x = std::string(side) == "L" ? -1 : 1;
        curves.push_back(Curve(Shoulder(side), "localEulerAngles",
                               {{0, 0, 0, x * 8},
                                {0.35, 45, 0, x * 12},
                                {0.5, -170, 0, x * 10},
                                {0.75, -60, 0, x * 20},
                                {1.0, -80, 0, x * 30},
                                {1.25, -10, 0, x * 150},
                                {1.55, -10, 0, x * 150},
                                {1.8, 0, 0, x * 8}}));
        curves.push_back(Curve(
            Elbow(side), "localEulerAngles.x",
            {{0, -10}, {0.35, -20}, {0.5, -5}, {0.75, -60}, {1.0, -30}, {1.25, -5}, {1.8, -10}}));
        curves.push_back(
            Curve(Hip(side), "localEulerAngles.x",
                  {{0, 0}, {0.35, -55}, {0.5, 0}, {0.75, -95}, {1.0, -45}, {1.25, 0}, {1.8, 0}}));
        // The knees are bent most at 0.75, together with the hips' highest point, so the tuck
        // falls in the middle of the turn.
        curves.push_back(
            Curve(Knee(side), "localEulerAngles.x",
                  {{0, 0}, {0.35, 100}, {0.5, 5}, {0.75, 120}, {1.0, 80}, {1.25, 0}, {1.8, 0}}));
    }
    return Clip("dance_flip", period, true, curves);
}

}  // namespace

// The hip height enters only the hips' position curves, directly and through SoleDrop; the joint
// angles are the same for any height. The order here is also the order in which FollowerWithDances
// adds new states.
std::vector<Json> DanceClips(double hipHeight) {
    return {ShuffleClip(hipHeight), SpinClip(hipHeight),  WaveClip(hipHeight), RobotClip(hipHeight),
            JacksClip(hipHeight),   DiscoClip(hipHeight), ClapClip(hipHeight), TwistClip(hipHeight),
            MarchClip(hipHeight),   FlipClip(hipHeight)};
}

namespace {

// The follower's own, hand-made takes on the first three dances; it gets the rest from here.
const char* const kFollowerOwnDances[] = {"dance", "dance_spin", "dance_wave"};

/// A hero joint path on the follower's joints: the same layout under other names.
std::string FollowerPath(const std::string& path) {
    // Parts of the path are looked up whole, so "Hips" isn't touched by the entry for "HipL". A
    // path "Hips/HipL/KneeL" becomes "Hips/ThighL/ShinL"; parts without an entry stay as they are.
    static const std::map<std::string, std::string> names = {
        {"ShoulderL", "UpperArmL"}, {"ShoulderR", "UpperArmR"}, {"ElbowL", "ForearmL"},
        {"ElbowR", "ForearmR"},     {"HipL", "ThighL"},         {"HipR", "ThighR"},
        {"KneeL", "ShinL"},         {"KneeR", "ShinR"}};
    std::string out;
    size_t start = 0;
    // For the last part no slash is found, so min gives the path's length and start ends up one
    // past it, which stops the loop. An empty path runs once and comes back empty.
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        const auto it = names.find(part);
        out += (out.empty() ? "" : "/") + (it != names.end() ? it->second : part);
        start = slash + 1;
    }
    return out;
}

}  // namespace

// Reads the hip height from the follower itself, builds the dances for it, renames their joints
// and puts each into the animator as a state. The text passed in stays unchanged and the new text
// is returned. Text that isn't valid JSON makes the parse throw.
std::string FollowerWithDances(const std::string& followerText) {
    Json follower = Json::parse(followerText);
    // Points into the parsed tree, so nothing may be added to the arrays above it while it is in
    // use. If the model has several Animators, the last one is taken.
    Json* animator = nullptr;
    double hipHeight = 0;
    for (Json& child : follower["children"]) {
        if (child["name"] != "Model") {
            continue;
        }
        for (Json& c : child["components"]) {
            if (c["type"] == "Animator") {
                animator = &c;
            }
        }
        for (const Json& joint : child["children"]) {
            if (joint["name"] == "Hips") {
                // Only direct children of Model are searched. Index 1 is the height, and a
                // hipHeight left at 0 counts as not found in the check below.
                hipHeight = joint["transform"]["position"][1].get<double>();
            }
        }
    }
    if (animator == nullptr || hipHeight <= 0) {
        throw std::runtime_error("the follower has no Model with an Animator and Hips");
    }
    // If the animator has no states yet, this creates an empty entry, and the first push_back
    // turns it into an array.
    Json& states = (*animator)["m_States"];
    // The clip is taken by value because its paths are rewritten and it is then moved into the
    // state.
    for (Json clip : DanceClips(hipHeight)) {
        // A copy of the name, as it is still needed for the search below after the clip has been
        // moved away.
        const std::string name = clip["name"];
        if (std::find(std::begin(kFollowerOwnDances), std::end(kFollowerOwnDances), name) !=
            std::end(kFollowerOwnDances)) {
            continue;
        }
        for (Json& curve : clip["curves"]) {
            curve["path"] = FollowerPath(curve["path"]);
        }
        Json state;
        state["name"] = name;
        state["clip"] = std::move(clip);
        // A state of the same name is replaced as a whole, so running this on its own output adds
        // no duplicates, but other fields set by hand on such a state are lost.
        auto same = std::find_if(states.begin(), states.end(),
                                 [&](const Json& s) { return s["name"] == name; });
        if (same != states.end()) {
            *same = std::move(state);
        } else {
            states.push_back(std::move(state));
        }
    }
    return Format(follower);
}

}  // namespace HeroTool
